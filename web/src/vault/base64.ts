// Base64 in the standard alphabet with padding, as stored in envelopes. The
// platform's btoa/atob do the work; text is checked before decoding.
const CHUNK = 0x8000;

export function encodeBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let at = 0; at < bytes.length; at += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK));
  }
  return btoa(binary);
}

const valid = /^[A-Za-z0-9+/]*={0,2}$/;

/** Decodes standard Base64; returns null for text that is not Base64. */
export function decodeBase64(text: string): Uint8Array | null {
  if (!valid.test(text)) return null;
  const body = text.replace(/=+$/, '');
  if (body.length % 4 === 1) return null;
  // Padding may only complete the last group of four.
  if (body.length !== text.length && text.length % 4 !== 0) return null;
  const binary = atob(body);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}
