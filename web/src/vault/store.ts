// The local object store of the vault: one IndexedDB database per application
// kind with one object store `vault`, four fixed keys and the vault's parts. Every write is one
// read-write transaction that compares `current` with what the writer last saw.
// Any failed request inside a write aborts the whole transaction, and a write
// is reported stored only when the transaction completed with its own puts
// done: nothing is written unless everything is.
//
// `current` holds the vault in one of three forms: the envelope text (what a
// backup file holds; how earlier builds stored every vault, and how a restored
// backup is stored), the sealed envelope (the same fields with the ciphertext
// as bytes; how earlier builds saved, and how a re-keyed vault is stored), or,
// as every save writes it, the vault in parts: the envelope's head with an
// encrypted index of parts, each part the ciphertext of a range of the
// document under its own key `part:<id>` (see parts.ts and crypto.ts). A save
// then stores only the parts a change touched instead of the whole 5 MB
// ciphertext. All three open; a vault in an older form is converted by its
// next save. Every write of `current` removes the parts the new value no
// longer lists, in the same transaction: all of them when the new value is
// not in parts. Two stored values are the same vault when their envelopes
// (or indexes) are (`sameEnvelope`).
//
// Reading `current` back inside every write is what a save would mostly spend
// its time on. Every write of `current` therefore also puts `current-stamp`: a
// fresh random token with a short mark of the value it was written with. A
// writer that knows the token it last read or wrote, and finds that token
// with the mark of the value it expects, knows `current` is unchanged without
// reading it. An absent, stale or different stamp falls back to comparing
// the whole value.
//
// The shortcut holds only if every writer of `current` also writes the
// stamp. Builds from before the stamp did not, so the stamp came with
// database version 2, the sealed form with version 3 and the parts with
// version 4: a build that asks for an older version cannot open the database
// any more (so none misreads a newer form or writes without the stamp, nor
// leaves parts behind), and the upgrade from version
// 1 drops whatever stamp an older build may have left, so the first write
// after it compares in full.
import { APP_KIND, isParted, isSealed, sealedText, VaultError, type PartedEnvelope, type SealedEnvelope } from './crypto';

export const STORE_NAME = 'vault';
export const CURRENT = 'current';
export const CURRENT_STAMP = 'current-stamp';
export const LEGACY_COPY = 'before-zarn-extraction';
export const DEVICE_ACCESS = 'device-access';
/** The keys of a vault's parts are `part:` and the part's id. */
export const PART_PREFIX = 'part:';

/** Every key of a part: `part:` up to, not including, `part;`. */
function partRange(): IDBKeyRange {
  return IDBKeyRange.bound(PART_PREFIX, 'part;', false, true);
}

export interface DeviceAccess {
  key: CryptoKey;
  salt: string;
}

export interface VaultStore {
  db: IDBDatabase;
  /** Set when a newer build upgraded the database; this connection is closed then. */
  superseded?: boolean;
}

/** The value under `current-stamp`: who wrote `current` last, and a mark of what. */
export interface StoredStamp {
  token: string;
  mark: string;
}

/** What `current` holds: the envelope text, the sealed envelope, or the index of a vault in parts. */
export type StoredEnvelope = string | SealedEnvelope | PartedEnvelope;

/** The parts a write of a vault in parts stores, and those it removes (all: every part). */
export interface PartWrites {
  put: ReadonlyArray<readonly [id: string, ciphertext: Uint8Array]>;
  drop: readonly string[] | 'all';
}

/**
 * `current` as a window last read or wrote it. `stamp` is the token that was
 * stored with that value, or null when there was none to trust; a write then
 * compares the whole value.
 */
export interface StoredVault {
  value: StoredEnvelope | null;
  stamp: string | null;
}

/** `current` as read at an open: with the stored parts (by id) when it is a vault in parts. */
export interface ReadVault extends StoredVault {
  parts?: Map<string, Uint8Array>;
}

function hexTail(bytes: Uint8Array, count: number): string {
  return Array.from(bytes.subarray(Math.max(0, bytes.length - count)), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

/**
 * A short mark of a stored envelope: its length, its head (salt and IV) and
 * its tail (the end of the ciphertext with the AES-GCM tag). It tells whether
 * a stamp belongs to the value next to it; it never stands in for comparing.
 */
export function stampMark(value: StoredEnvelope): string {
  if (typeof value === 'string') return `${value.length}:${value.slice(0, 160)}:${value.slice(-48)}`;
  if (isParted(value, value.app)) {
    return `parts:${value.index.length}:${value.app}:${value.salt}:${value.iv}:${hexTail(value.index, 36)}`;
  }
  if (!isSealed(value, value.app)) return 'unreadable';
  return `sealed:${value.ciphertext.length}:${value.app}:${value.salt}:${value.iv}:${hexTail(value.ciphertext, 36)}`;
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** Whether two stored envelopes have the same head: format, key derivation, salt and IV. */
function sameHead(a: SealedEnvelope | PartedEnvelope, b: SealedEnvelope | PartedEnvelope): boolean {
  return (
    a.version === b.version &&
    a.app === b.app &&
    a.kdf === b.kdf &&
    a.iterations === b.iterations &&
    a.salt === b.salt &&
    a.iv === b.iv
  );
}

/** The text of a stored envelope: itself, or a sealed envelope's text. */
export function envelopeTextOf(value: string | SealedEnvelope): string {
  return typeof value === 'string' ? value : sealedText(value);
}

/**
 * Whether two stored values hold the same envelope: equal texts, equal sealed
 * envelopes, equal indexes of a vault in parts, or a sealed envelope whose
 * text is the other's text.
 */
export function sameEnvelope(a: StoredEnvelope | null, b: StoredEnvelope | null): boolean {
  if (a === null || b === null) return a === b;
  if (typeof a === 'string' && typeof b === 'string') return a === b;
  // A vault in parts is only ever the same as itself: its index has an IV of its own.
  if (typeof a !== 'string' && typeof b !== 'string' && isParted(a, a.app) && isParted(b, b.app)) {
    return sameHead(a, b) && sameBytes(a.index, b.index);
  }
  // A value of no other form this build writes is the same as nothing else.
  if (typeof a !== 'string' && !isSealed(a, a.app)) return false;
  if (typeof b !== 'string' && !isSealed(b, b.app)) return false;
  if (typeof a !== 'string' && typeof b !== 'string') return sameHead(a, b) && sameBytes(a.ciphertext, b.ciphertext);
  return envelopeTextOf(a) === envelopeTextOf(b);
}

/**
 * A value read from `current`. Anything but a string or a sealed envelope is
 * kept as it is: it opens as an unreadable vault and equals nothing, so a
 * write that expects something else is refused.
 */
function storedEnvelope(value: unknown): StoredEnvelope | null {
  return value === undefined || value === null ? null : (value as StoredEnvelope);
}

function newToken(): string {
  return Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

function isStamp(value: unknown): value is StoredStamp {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as StoredStamp).token === 'string' &&
    typeof (value as StoredStamp).mark === 'string'
  );
}

/** The token a reader may keep: only a stamp whose mark fits the value read with it. */
function trustedToken(value: StoredEnvelope | null, stamp: unknown): string | null {
  return value !== null && isStamp(stamp) && stamp.mark === stampMark(value) ? stamp.token : null;
}

function isStoredVault(value: unknown): value is StoredVault {
  return typeof value === 'object' && value !== null && 'value' in value && 'stamp' in value;
}

function expectedVault(expected: StoredEnvelope | null | StoredVault): StoredVault {
  return isStoredVault(expected) ? expected : { value: expected, stamp: null };
}

/** Another window saved the vault since this one read it. */
export class VaultConflictError extends VaultError {
  constructor() {
    super('Another window changed this vault. Reload the saved version to continue.');
    this.name = 'VaultConflictError';
  }
}

export function databaseName(kind: string = APP_KIND): string {
  return `nuvra-${kind}-v1`;
}

/**
 * The database version: 2 since `current-stamp` came in, 3 since `current`
 * may hold a sealed envelope, 4 since it may hold a vault in parts. A build
 * that asks for an older version cannot open the database, so every writer
 * knows the stamp and the parts, and every reader every form.
 */
export const DATABASE_VERSION = 4;

const SUPERSEDED = 'A newer version of the app opened this vault. Reload this window to continue.';

export function openStore(kind: string = APP_KIND): Promise<VaultStore> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    let settled = false;
    const fail = (message: string) => {
      settled = true;
      reject(new VaultError(message));
    };
    try {
      request = indexedDB.open(databaseName(kind), DATABASE_VERSION);
    } catch {
      fail('Cannot open local storage');
      return;
    }
    request.onupgradeneeded = (event) => {
      const db = request.result;
      if (!db.objectStoreNames.contains(STORE_NAME)) {
        db.createObjectStore(STORE_NAME);
      } else if (event.oldVersion < 2) {
        // A stamp from before the upgrade may sit beside a `current` that a
        // build without the stamp replaced; trust none of them.
        request.transaction?.objectStore(STORE_NAME).delete(CURRENT_STAMP);
      }
    };
    request.onblocked = () => fail('Close other app windows and try again');
    request.onerror = () => fail('Cannot open local storage');
    request.onsuccess = () => {
      const db = request.result;
      if (settled) {
        // Opened after the caller was told to close other windows: nobody holds it.
        db.close();
        return;
      }
      settled = true;
      const store: VaultStore = { db };
      // A newer build upgrading the database must not wait for this window;
      // this window's later writes fail with a clear message instead.
      db.onversionchange = () => {
        store.superseded = true;
        db.close();
      };
      resolve(store);
    };
  });
}

function readKey<T>(store: VaultStore, key: string, failure: string): Promise<T | null> {
  return new Promise((resolve, reject) => {
    try {
      const transaction = store.db.transaction(STORE_NAME, 'readonly');
      const request = transaction.objectStore(STORE_NAME).get(key);
      transaction.oncomplete = () => resolve((request.result as T | undefined) ?? null);
      transaction.onerror = () => reject(new VaultError(failure));
      transaction.onabort = () => reject(new VaultError(failure));
    } catch {
      reject(new VaultError(failure));
    }
  });
}

export async function readCurrent(store: VaultStore): Promise<StoredEnvelope | null> {
  return storedEnvelope(await readKey<unknown>(store, CURRENT, 'Cannot read local storage'));
}

/**
 * Reads `current` and its stamp in one transaction, so the token belongs to
 * the value, and with a vault in parts every stored part, so the parts belong
 * to the index.
 */
export function readVault(store: VaultStore): Promise<ReadVault> {
  const failure = 'Cannot read local storage';
  return new Promise((resolve, reject) => {
    try {
      const transaction = store.db.transaction(STORE_NAME, 'readonly');
      const vault = transaction.objectStore(STORE_NAME);
      const current = vault.get(CURRENT);
      const stamp = vault.get(CURRENT_STAMP);
      let keys: IDBRequest<IDBValidKey[]> | null = null;
      let values: IDBRequest<unknown[]> | null = null;
      current.onsuccess = () => {
        const value = current.result as unknown;
        if (typeof value !== 'object' || value === null || !isParted(value, (value as PartedEnvelope).app)) return;
        keys = vault.getAllKeys(partRange());
        values = vault.getAll(partRange());
      };
      transaction.oncomplete = () => {
        const value = storedEnvelope(current.result);
        const read: ReadVault = { value, stamp: trustedToken(value, stamp.result) };
        if (keys !== null && values !== null) {
          const found = values.result;
          read.parts = new Map();
          keys.result.forEach((key, i) => {
            if (typeof key === 'string' && found[i] instanceof Uint8Array) read.parts!.set(key.slice(PART_PREFIX.length), found[i]);
          });
        }
        resolve(read);
      };
      transaction.onerror = () => reject(new VaultError(failure));
      transaction.onabort = () => reject(new VaultError(failure));
    } catch {
      reject(new VaultError(failure));
    }
  });
}

export function readDeviceAccess(store: VaultStore): Promise<DeviceAccess | null> {
  return readKey<DeviceAccess>(store, DEVICE_ACCESS, 'Cannot read device access');
}

/**
 * Runs `body` in one read-write transaction after checking that `current`
 * still holds `expected`. The stamp answers first: the expected token with
 * the mark of the expected value means no write happened since. Otherwise the
 * whole stored value is read and compared. A mismatch aborts with
 * `mismatch()`; any other abort with `failure`. Nothing is written unless
 * everything is.
 */
function swap(
  store: VaultStore,
  expected: StoredEnvelope | null | StoredVault,
  mismatch: () => Error,
  failure: string,
  body: (vault: IDBObjectStore) => IDBRequest[],
): Promise<void> {
  const { value: text, stamp } = expectedVault(expected);
  return new Promise((resolve, reject) => {
    if (store.superseded) {
      reject(new VaultError(SUPERSEDED));
      return;
    }
    let refused: Error | null = null;
    // The writes the caller asked for; the swap resolves only when each succeeded.
    let writes: IDBRequest[] | null = null;
    let transaction: IDBTransaction;
    try {
      transaction = store.db.transaction(STORE_NAME, 'readwrite');
    } catch {
      reject(new VaultError(store.superseded ? SUPERSEDED : failure));
      return;
    }
    const abort = () => {
      try {
        transaction.abort();
      } catch {
        // Already finishing: onabort or oncomplete reports it.
      }
    };
    const vault = transaction.objectStore(STORE_NAME);
    const proceed = () => {
      try {
        writes = body(vault);
      } catch {
        abort();
      }
    };
    const compareWhole = () => {
      const read = vault.get(CURRENT);
      read.onsuccess = () => {
        if (!sameEnvelope(storedEnvelope(read.result), text)) {
          refused = mismatch();
          abort();
          return;
        }
        proceed();
      };
    };
    try {
      if (stamp === null || text === null) {
        compareWhole();
      } else {
        const read = vault.get(CURRENT_STAMP);
        read.onsuccess = () => {
          const stored = read.result as unknown;
          if (isStamp(stored) && stored.token === stamp && stored.mark === stampMark(text)) proceed();
          else compareWhole();
        };
      }
    } catch {
      abort();
    }
    transaction.oncomplete = () => {
      // A commit without the caller's writes (a read that failed without
      // aborting, say) stored nothing the caller asked for: not a save.
      const stored = writes !== null && writes.every((request) => request.readyState === 'done' && !request.error);
      if (stored) resolve();
      else reject(refused ?? new VaultError(failure));
    };
    transaction.onabort = () => reject(refused ?? new VaultError(store.superseded ? SUPERSEDED : failure));
    // A failed request is left to abort the transaction: nothing it did is kept.
  });
}

/**
 * Replaces the stored envelope when `current` is still `expected` (null: no
 * vault yet; a bare value: compared in full). `next` is stored in the form
 * given. `legacyText` is kept once under `before-zarn-extraction`;
 * `deviceAccess` stores (value), deletes (null) or leaves (undefined) the
 * key. With a vault in parts `parts` names the parts to store and those to
 * remove; any other form removes every stored part. Resolves with what is
 * stored now, its new stamp included.
 */
export async function writeVault(
  store: VaultStore,
  expected: StoredEnvelope | null | StoredVault,
  next: StoredEnvelope,
  legacyText?: string | null,
  deviceAccess?: DeviceAccess | null,
  parts?: PartWrites,
): Promise<StoredVault> {
  const partWrites: PartWrites = typeof next !== 'string' && isParted(next, next.app) && parts ? parts : { put: [], drop: 'all' };
  const stamp: StoredStamp = { token: newToken(), mark: stampMark(next) };
  await swap(
    store,
    expected,
    () => new VaultConflictError(),
    'Save failed. Check free space and export a backup.',
    (vault) => {
      const writes: IDBRequest[] = [];
      if (legacyText != null) {
        const copy = vault.get(LEGACY_COPY);
        copy.onsuccess = () => {
          if (copy.result === undefined) vault.put(legacyText, LEGACY_COPY);
        };
        writes.push(copy);
      }
      // Removals first: a part put below is never one removed.
      if (partWrites.drop === 'all') writes.push(vault.delete(partRange()));
      else for (const id of partWrites.drop) writes.push(vault.delete(PART_PREFIX + id));
      for (const [id, ciphertext] of partWrites.put) writes.push(vault.put(ciphertext, PART_PREFIX + id));
      writes.push(vault.put(next, CURRENT), vault.put(stamp, CURRENT_STAMP));
      if (deviceAccess === null) writes.push(vault.delete(DEVICE_ACCESS));
      else if (deviceAccess !== undefined) writes.push(vault.put(deviceAccess, DEVICE_ACCESS));
      return writes;
    },
  );
  return { value: next, stamp: stamp.token };
}

export function setDeviceAccess(
  store: VaultStore,
  expected: StoredEnvelope | null | StoredVault,
  value: DeviceAccess | null,
): Promise<void> {
  return swap(
    store,
    expected,
    () => new VaultError('The vault changed. Reopen it and try again.'),
    'Save failed. Check free space and export a backup.',
    (vault) => [value === null ? vault.delete(DEVICE_ACCESS) : vault.put(value, DEVICE_ACCESS)],
  );
}
