import { describe, expect, it } from 'vitest';
import { decodeBase64, decodeBase64Portable, encodeBase64, encodeBase64Portable } from './base64';

const codecs = [
  ['exported', encodeBase64, decodeBase64],
  ['portable', encodeBase64Portable, decodeBase64Portable],
] as const;

describe.each(codecs)('base64 (%s)', (_name, encode, decode) => {
  it.each([
    [[], ''],
    [[0], 'AA=='],
    [[0xff, 0xfe], '//4='],
    [[1, 2, 3], 'AQID'],
    [[0xfb, 0xff, 0xbf, 0x10], '+/+/EA=='],
  ])('encodes %j as %s and back', (bytes, text) => {
    expect(encode(new Uint8Array(bytes))).toBe(text);
    expect(Array.from(decode(text) ?? [])).toEqual(bytes);
  });

  it('matches the platform encoder on random bytes of every length', () => {
    const bytes = crypto.getRandomValues(new Uint8Array(1000));
    for (let length = 0; length < 40; length++) {
      const slice = bytes.subarray(0, length);
      const text = Buffer.from(slice).toString('base64');
      expect(encode(slice)).toBe(text);
      expect(Array.from(decode(text) ?? [])).toEqual(Array.from(slice));
    }
  });

  it('round-trips a large buffer', () => {
    const bytes = new Uint8Array(300001);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7919) & 0xff;
    const text = encode(bytes);
    expect(text).toBe(Buffer.from(bytes).toString('base64'));
    expect(Buffer.from(decode(text)!).equals(Buffer.from(bytes))).toBe(true);
  });

  it.each(['A', 'AB=C', 'AAA===', 'AA-_', 'A A=', 'AAA=A', 'AA=', 'AAAA\n', 'AAé=', '=AAA'])('refuses %j', (text) => {
    expect(decode(text)).toBeNull();
  });
});
