import { describe, expect, it } from 'vitest';
import { decryptEnvelope, encryptDocument, envelopeText, type Envelope } from './crypto';

/** The stored text as it has always been written: JSON.stringify with the keys in order. */
function storedForm(envelope: Envelope): string {
  const { version, app, kdf, iterations, salt, iv, ciphertext } = envelope;
  return JSON.stringify({ version, app, kdf, iterations, salt, iv, ciphertext });
}

async function testKey(): Promise<CryptoKey> {
  return crypto.subtle.importKey('raw', new Uint8Array(32).fill(7), 'AES-GCM', false, ['encrypt', 'decrypt']);
}

describe('envelope text', () => {
  it.each([0, 1, 2, 3, 4, 15, 16, 17, 1000, 65537, 300001])(
    'is the stored JSON form of a %i-byte document and decrypts back',
    async (length) => {
      const key = await testKey();
      const plaintext = new Uint8Array(length);
      for (let offset = 0; offset < length; offset += 65536) {
        crypto.getRandomValues(plaintext.subarray(offset, Math.min(length, offset + 65536)));
      }
      const envelope = await encryptDocument(plaintext, key, 'c2FsdHNhbHRzYWx0c2FsdA==');
      const text = envelopeText(envelope);
      expect(text).toBe(storedForm(envelope));
      const parsed = JSON.parse(text) as Envelope;
      expect(Object.keys(parsed)).toEqual(['version', 'app', 'kdf', 'iterations', 'salt', 'iv', 'ciphertext']);
      expect(Array.from(await decryptEnvelope(parsed, key))).toEqual(Array.from(plaintext));
    },
  );

  it.each([
    ['a copy with another ciphertext', (envelope: Envelope) => ({ ...envelope, ciphertext: 'QUJD"\\\u2028' })],
    ['the same object with its ciphertext replaced', (envelope: Envelope) => Object.assign(envelope, { ciphertext: 'a"b\\c\n' })],
    ['an envelope parsed from text', (envelope: Envelope) => JSON.parse(storedForm(envelope)) as Envelope],
    ['another app name', (envelope: Envelope) => ({ ...envelope, app: 'to"do\u0001' })],
  ])('escapes like JSON.stringify for %s', async (_name, change) => {
    const envelope = change(await encryptDocument(new Uint8Array([1, 2, 3]), await testKey(), 'c2FsdA=='));
    expect(envelopeText(envelope)).toBe(storedForm(envelope));
  });

  it('encrypts a view into a larger buffer as the bytes of the view only', async () => {
    const key = await testKey();
    const buffer = new Uint8Array([9, 9, 1, 2, 3, 4, 9, 9]);
    const envelope = await encryptDocument(buffer.subarray(2, 6), key, 'c2FsdA==');
    expect(Array.from(await decryptEnvelope(envelope, key))).toEqual([1, 2, 3, 4]);
  });
});
