// Key derivation and the AES-GCM envelope of the vault. Keys are
// non-extractable platform key objects usable only to encrypt and decrypt.
import { decodeBase64, encodeBase64 } from './base64';

export const APP_KIND = 'todo';
export const KDF = 'PBKDF2-SHA256';
export const KDF_ITERATIONS = 600000;
export const MAX_DOCUMENT_BYTES = 5242880;

export interface Envelope {
  version: 1;
  app: string;
  kdf: typeof KDF;
  iterations: typeof KDF_ITERATIONS;
  salt: string;
  iv: string;
  ciphertext: string;
}

export interface DerivedKey {
  key: CryptoKey;
  salt: string;
}

/** A failure the user sees as it is. */
export class VaultError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'VaultError';
  }
}

const encoder = new TextEncoder();

function randomBytes(length: number): Uint8Array<ArrayBuffer> {
  return crypto.getRandomValues(new Uint8Array(length));
}

function additionalData(app: string, salt: string): Uint8Array<ArrayBuffer> {
  return encoder.encode(`nuvra:v1:${app}:${KDF}:${KDF_ITERATIONS}:${salt}`);
}

function decoded(text: string, what: string): Uint8Array<ArrayBuffer> {
  const bytes = decodeBase64(text);
  if (bytes === null) throw new VaultError(`Invalid encrypted vault (${what})`);
  return new Uint8Array(bytes);
}

export async function deriveKey(passphrase: string, salt: string): Promise<CryptoKey> {
  const material = await crypto.subtle.importKey('raw', encoder.encode(passphrase), 'PBKDF2', false, ['deriveKey']);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt: decoded(salt, 'salt'), iterations: KDF_ITERATIONS },
    material,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

export function checkPassphrase(passphrase: string): void {
  if (passphrase.length < 14 || passphrase.length > 1024) {
    throw new VaultError('Use a passphrase of 14–1024 characters');
  }
}

/** Checks the passphrase, draws a fresh 16-byte salt and derives the key. */
export async function newKey(passphrase: string): Promise<DerivedKey> {
  checkPassphrase(passphrase);
  const salt = encodeBase64(randomBytes(16));
  return { key: await deriveKey(passphrase, salt), salt };
}

/** The passphrase of device protection: 64 hex digits from 32 random bytes, never shown. */
export function devicePassphrase(): string {
  return Array.from(randomBytes(32), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/**
 * An envelope with its ciphertext as bytes: the binary form the local store
 * keeps (a quarter smaller than Base64 text, and never encoded or decoded on
 * a save or an open). Its text form, `sealedText`, is the envelope text.
 */
export interface SealedEnvelope extends Omit<Envelope, 'ciphertext'> {
  ciphertext: Uint8Array;
}

const ENVELOPE_KEYS = ['app', 'ciphertext', 'iterations', 'iv', 'kdf', 'salt', 'version'];

/**
 * Whether a stored value has exactly `keys`, the envelope head of `app` and,
 * under `bytesKey`, bytes at least an AES-GCM tag long.
 */
function isStoredForm(value: unknown, app: string, keys: readonly string[], bytesKey: 'ciphertext' | 'index'): boolean {
  if (typeof value !== 'object' || value === null) return false;
  const form = value as Record<string, unknown>;
  const bytes = form[bytesKey];
  return (
    Object.keys(form).sort().join() === keys.join() &&
    form.version === 1 &&
    form.app === app &&
    form.kdf === KDF &&
    form.iterations === KDF_ITERATIONS &&
    typeof form.salt === 'string' &&
    typeof form.iv === 'string' &&
    bytes instanceof Uint8Array &&
    bytes.byteLength >= 16
  );
}

/** Whether a stored value is a sealed envelope of `app`: exactly its keys, each of its type. */
export function isSealed(value: unknown, app: string = APP_KIND): value is SealedEnvelope {
  return isStoredForm(value, app, ENVELOPE_KEYS, 'ciphertext');
}

/** Encrypts the plaintext of an already checked document under a fresh IV, keeping the ciphertext as bytes. */
export async function sealDocument(
  plaintext: Uint8Array,
  key: CryptoKey,
  salt: string,
  app: string = APP_KIND,
): Promise<SealedEnvelope> {
  if (plaintext.byteLength > MAX_DOCUMENT_BYTES) {
    throw new VaultError('Vault is full. Export a backup before removing items.');
  }
  const iv = randomBytes(12);
  // Web Crypto copies its input when called; only a view of shared memory,
  // which it refuses, is copied here first.
  const input = plaintext.buffer instanceof ArrayBuffer ? (plaintext as Uint8Array<ArrayBuffer>) : new Uint8Array(plaintext);
  const ciphertext = await crypto.subtle.encrypt({ name: 'AES-GCM', iv, additionalData: additionalData(app, salt) }, key, input);
  return { version: 1, app, kdf: KDF, iterations: KDF_ITERATIONS, salt, iv: encodeBase64(iv), ciphertext: new Uint8Array(ciphertext) };
}

/** Envelopes made here, with the Base64 ciphertext they were made with. */
const encodedHere = new WeakMap<Envelope, string>();

function envelopeOf(sealed: SealedEnvelope): Envelope {
  const { version, app, kdf, iterations, salt, iv } = sealed;
  const envelope: Envelope = { version, app, kdf, iterations, salt, iv, ciphertext: encodeBase64(sealed.ciphertext) };
  encodedHere.set(envelope, envelope.ciphertext);
  return envelope;
}

/** Encrypts the plaintext of an already checked document under a fresh IV. */
export async function encryptDocument(
  plaintext: Uint8Array,
  key: CryptoKey,
  salt: string,
  app: string = APP_KIND,
): Promise<Envelope> {
  return envelopeOf(await sealDocument(plaintext, key, salt, app));
}

/** The envelope text of a sealed envelope: what a backup file holds. */
export function sealedText(sealed: SealedEnvelope): string {
  return envelopeText(envelopeOf(sealed));
}

/** Decrypts an envelope to its plaintext bytes; a wrong key or any altered field fails. */
export function decryptEnvelope(envelope: Envelope, key: CryptoKey): Promise<Uint8Array> {
  let ciphertext: Uint8Array<ArrayBuffer>;
  try {
    ciphertext = decoded(envelope.ciphertext, 'ciphertext');
  } catch (error) {
    return Promise.reject(error as Error);
  }
  return decryptCiphertext(envelope, ciphertext, key);
}

/**
 * Decrypts an envelope whose ciphertext is already decoded (as the engine
 * hands it over when it checks the envelope text).
 */
export async function decryptCiphertext(
  head: Pick<Envelope, 'app' | 'salt' | 'iv'>,
  ciphertext: Uint8Array,
  key: CryptoKey,
): Promise<Uint8Array<ArrayBuffer>> {
  try {
    const input = ciphertext.buffer instanceof ArrayBuffer ? (ciphertext as Uint8Array<ArrayBuffer>) : new Uint8Array(ciphertext);
    const plaintext = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: decoded(head.iv, 'iv'), additionalData: additionalData(head.app, head.salt) },
      key,
      input,
    );
    return new Uint8Array(plaintext);
  } catch (error) {
    if (error instanceof VaultError) throw error;
    throw new VaultError('Could not decrypt the vault');
  }
}

/**
 * The envelope as stored: compact JSON with the keys in their fixed order.
 * Base64 needs no escaping in JSON, so the ciphertext of an envelope made by
 * `encryptDocument` (about 7 MB near the document limit) is joined to the
 * short head as it is instead of being scanned and copied by JSON.stringify;
 * the text is the same either way.
 */
export function envelopeText(envelope: Envelope): string {
  const { version, app, kdf, iterations, salt, iv, ciphertext } = envelope;
  if (encodedHere.get(envelope) !== ciphertext) {
    return JSON.stringify({ version, app, kdf, iterations, salt, iv, ciphertext });
  }
  const head = JSON.stringify({ version, app, kdf, iterations, salt, iv, ciphertext: '' });
  return `${head.slice(0, -2)}${ciphertext}"}`;
}

/**
 * The stored form of a vault in parts: the envelope's head with, in place of
 * the ciphertext, its index encrypted under the vault key. The index lists
 * the parts in order, each with its id, IV, AES-GCM tag and length; each part
 * is the AES-GCM ciphertext of a range of the document's plaintext, stored
 * under its own key. A part is bound to the index by its IV and tag (and to
 * its id by the additional data), so no part can be altered, dropped, moved
 * or replaced by an older one without the open failing.
 */
export interface PartedEnvelope extends Omit<Envelope, 'ciphertext'> {
  index: Uint8Array;
}

/** One part as the index lists it. */
export interface PartRef {
  id: string;
  iv: string;
  tag: string;
  length: number;
}

/** The decrypted index: the plaintext's length and its parts in order. */
export interface PartIndex {
  length: number;
  parts: PartRef[];
}

const PARTED_KEYS = ['app', 'index', 'iterations', 'iv', 'kdf', 'salt', 'version'];
const TAG_BYTES = 16;

/** Whether a stored value is a vault in parts of `app`: exactly its keys, each of its type. */
export function isParted(value: unknown, app: string = APP_KIND): value is PartedEnvelope {
  return isStoredForm(value, app, PARTED_KEYS, 'index');
}

function indexData(app: string, salt: string): Uint8Array<ArrayBuffer> {
  return encoder.encode(`nuvra:v1:${app}:${KDF}:${KDF_ITERATIONS}:${salt}:index`);
}

function partData(app: string, salt: string, id: string): Uint8Array<ArrayBuffer> {
  return encoder.encode(`nuvra:v1:${app}:${KDF}:${KDF_ITERATIONS}:${salt}:part:${id}`);
}

function ownBuffer(bytes: Uint8Array): Uint8Array<ArrayBuffer> {
  return bytes.buffer instanceof ArrayBuffer ? (bytes as Uint8Array<ArrayBuffer>) : new Uint8Array(bytes);
}

/** A fresh random part id: 24 hex digits. */
export function newPartId(): string {
  return Array.from(randomBytes(12), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** Encrypts one part of the plaintext under a fresh IV. */
export async function sealPart(
  bytes: Uint8Array,
  key: CryptoKey,
  salt: string,
  id: string,
  app: string = APP_KIND,
): Promise<{ ref: PartRef; ciphertext: Uint8Array }> {
  const iv = randomBytes(12);
  const ciphertext = new Uint8Array(
    await crypto.subtle.encrypt({ name: 'AES-GCM', iv, additionalData: partData(app, salt, id) }, key, ownBuffer(bytes)),
  );
  const tag = encodeBase64(ciphertext.subarray(ciphertext.length - TAG_BYTES));
  return { ref: { id, iv: encodeBase64(iv), tag, length: bytes.length }, ciphertext };
}

/** Encrypts the index of a vault in parts under a fresh IV. */
export async function sealIndex(index: PartIndex, key: CryptoKey, salt: string, app: string = APP_KIND): Promise<PartedEnvelope> {
  if (index.length > MAX_DOCUMENT_BYTES) throw new VaultError('Vault is full. Export a backup before removing items.');
  const iv = randomBytes(12);
  const text = JSON.stringify({ length: index.length, parts: index.parts.map((part) => [part.id, part.iv, part.tag, part.length]) });
  const sealed = await crypto.subtle.encrypt({ name: 'AES-GCM', iv, additionalData: indexData(app, salt) }, key, encoder.encode(text));
  return { version: 1, app, kdf: KDF, iterations: KDF_ITERATIONS, salt, iv: encodeBase64(iv), index: new Uint8Array(sealed) };
}

const unreadable = () => new VaultError('Could not decrypt the vault');

function isPartRow(row: unknown): row is [string, string, string, number] {
  return (
    Array.isArray(row) &&
    row.length === 4 &&
    typeof row[0] === 'string' &&
    /^[0-9a-f]{24}$/.test(row[0]) &&
    typeof row[1] === 'string' &&
    typeof row[2] === 'string' &&
    Number.isInteger(row[3]) &&
    (row[3] as number) > 0
  );
}

/** Decrypts and checks the index of a vault in parts. */
export async function openIndex(parted: PartedEnvelope, key: CryptoKey): Promise<PartIndex> {
  let value: { length?: unknown; parts?: unknown };
  try {
    const plain = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: decoded(parted.iv, 'iv'), additionalData: indexData(parted.app, parted.salt) },
      key,
      ownBuffer(parted.index),
    );
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(plain)) as typeof value;
  } catch {
    throw unreadable();
  }
  if (typeof value !== 'object' || value === null || !Number.isInteger(value.length) || !Array.isArray(value.parts) || !value.parts.every(isPartRow)) throw unreadable();
  const parts = (value.parts as [string, string, string, number][]).map(([id, iv, tag, length]) => ({ id, iv, tag, length }));
  if (parts.reduce((sum, part) => sum + part.length, 0) !== value.length) throw unreadable();
  return { length: value.length as number, parts };
}

/**
 * The plaintext of a vault in parts: every part the index lists, checked
 * against its IV and tag there and decrypted, joined in order. A part that is
 * missing, altered, of another length or not the one the index names fails
 * the whole open; nothing partial comes back.
 */
export async function openParts(
  parted: PartedEnvelope,
  index: PartIndex,
  stored: (id: string) => Uint8Array | undefined,
  key: CryptoKey,
): Promise<Uint8Array<ArrayBuffer>> {
  const plaintexts = await Promise.all(
    index.parts.map(async (part) => {
      const ciphertext = stored(part.id);
      if (!(ciphertext instanceof Uint8Array) || ciphertext.length !== part.length + TAG_BYTES) throw unreadable();
      if (encodeBase64(ciphertext.subarray(ciphertext.length - TAG_BYTES)) !== part.tag) throw unreadable();
      try {
        const plain = await crypto.subtle.decrypt(
          { name: 'AES-GCM', iv: decoded(part.iv, 'iv'), additionalData: partData(parted.app, parted.salt, part.id) },
          key,
          ownBuffer(ciphertext),
        );
        return new Uint8Array(plain);
      } catch {
        throw unreadable();
      }
    }),
  );
  const whole = new Uint8Array(index.length);
  let at = 0;
  for (const plain of plaintexts) {
    if (at + plain.length > whole.length) throw unreadable();
    whole.set(plain, at);
    at += plain.length;
  }
  if (at !== whole.length) throw unreadable();
  return whole;
}
