// Base64 in the standard alphabet with padding, as stored in envelopes. The
// envelope of a full vault holds about 7 MB of Base64, so both directions
// work on byte arrays (the platform's own codec where it has one) instead of
// building binary strings a character at a time.
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const PAD = 61; // '='
const encodeTable = Uint8Array.from(ALPHABET, (char) => char.charCodeAt(0));
const decodeTable = new Int16Array(128).fill(-1);
for (let i = 0; i < ALPHABET.length; i++) decodeTable[ALPHABET.charCodeAt(i)] = i;

const ascii = new TextDecoder();
const encoder = new TextEncoder();

interface PlatformBase64 {
  toBase64?: () => string;
}
interface PlatformBase64Constructor {
  fromBase64?: (text: string) => Uint8Array;
}

/** The codec written here; exported so tests cover it where the platform has its own. */
export function encodeBase64Portable(bytes: Uint8Array): string {
  const out = new Uint8Array(Math.ceil(bytes.length / 3) * 4);
  const whole = bytes.length - (bytes.length % 3);
  let o = 0;
  for (let i = 0; i < whole; i += 3) {
    const n = (bytes[i]! << 16) | (bytes[i + 1]! << 8) | bytes[i + 2]!;
    out[o++] = encodeTable[n >> 18]!;
    out[o++] = encodeTable[(n >> 12) & 63]!;
    out[o++] = encodeTable[(n >> 6) & 63]!;
    out[o++] = encodeTable[n & 63]!;
  }
  const rest = bytes.length - whole;
  if (rest > 0) {
    const n = (bytes[whole]! << 16) | (rest === 2 ? bytes[whole + 1]! << 8 : 0);
    out[o++] = encodeTable[n >> 18]!;
    out[o++] = encodeTable[(n >> 12) & 63]!;
    out[o++] = rest === 2 ? encodeTable[(n >> 6) & 63]! : PAD;
    out[o++] = PAD;
  }
  return ascii.decode(out);
}

export function encodeBase64(bytes: Uint8Array): string {
  const platform = bytes as Uint8Array & PlatformBase64;
  return typeof platform.toBase64 === 'function' ? platform.toBase64() : encodeBase64Portable(bytes);
}

/**
 * Decodes strict standard Base64: only the alphabet, padding only to complete
 * the last group of four, no white space. Returns null for anything else.
 */
export function decodeBase64Portable(text: string): Uint8Array | null {
  const chars = encoder.encode(text);
  let end = chars.length;
  while (end > 0 && chars[end - 1] === PAD) end--;
  const padding = chars.length - end;
  if (padding > 2 || end % 4 === 1) return null;
  if (padding > 0 && chars.length % 4 !== 0) return null;
  const out = new Uint8Array(Math.floor((end * 3) / 4));
  let o = 0;
  let buffer = 0;
  let bits = 0;
  for (let i = 0; i < end; i++) {
    const c = chars[i]!;
    const value = c < 128 ? decodeTable[c]! : -1;
    if (value < 0) return null;
    buffer = ((buffer << 6) | value) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[o++] = (buffer >> bits) & 0xff;
    }
  }
  return out;
}

export function decodeBase64(text: string): Uint8Array | null {
  const platform = Uint8Array as unknown as PlatformBase64Constructor;
  if (typeof platform.fromBase64 !== 'function') return decodeBase64Portable(text);
  // The platform decoder is lenient about white space and missing padding in
  // places; run the strict shape check first so both paths refuse the same.
  if (!strictShape(text)) return null;
  try {
    return platform.fromBase64(text);
  } catch {
    return null;
  }
}

const shape = /^[A-Za-z0-9+/]*={0,2}$/;

function strictShape(text: string): boolean {
  if (!shape.test(text)) return false;
  const body = text.length - (text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0);
  if (body % 4 === 1) return false;
  return body === text.length || text.length % 4 === 0;
}
