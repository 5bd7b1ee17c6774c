import { describe, expect, it } from 'vitest';
import { decodeBase64, encodeBase64 } from './base64';

describe('base64', () => {
  it.each([
    [[], ''],
    [[0], 'AA=='],
    [[0xff, 0xfe], '//4='],
    [[1, 2, 3], 'AQID'],
    [[0xfb, 0xff, 0xbf, 0x10], '+/+/EA=='],
  ])('encodes %j as %s and back', (bytes, text) => {
    expect(encodeBase64(new Uint8Array(bytes))).toBe(text);
    expect(Array.from(decodeBase64(text) ?? [])).toEqual(bytes);
  });

  it('matches the platform encoder on random bytes', () => {
    const bytes = crypto.getRandomValues(new Uint8Array(1000));
    for (let length = 0; length < 40; length++) {
      const slice = bytes.subarray(0, length);
      expect(encodeBase64(slice)).toBe(Buffer.from(slice).toString('base64'));
    }
  });

  it.each(['A', 'AB=C', 'AAA===', 'AA-_', 'A A=', 'AAA=A', 'AA='])('refuses %s', (text) => {
    expect(decodeBase64(text)).toBeNull();
  });
});
