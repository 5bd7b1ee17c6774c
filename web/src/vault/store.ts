// The local object store of the vault: one IndexedDB database per application
// kind with one object store `vault` and three keys. Every write is one
// read-write transaction that compares `current` with what the writer last saw.
import { APP_KIND, VaultError } from './crypto';

export const STORE_NAME = 'vault';
export const CURRENT = 'current';
export const LEGACY_COPY = 'before-zarn-extraction';
export const DEVICE_ACCESS = 'device-access';

export interface DeviceAccess {
  key: CryptoKey;
  salt: string;
}

export interface VaultStore {
  db: IDBDatabase;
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

export function openStore(kind: string = APP_KIND): Promise<VaultStore> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(databaseName(kind), 1);
    } catch {
      reject(new VaultError('Cannot open local storage'));
      return;
    }
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(STORE_NAME)) request.result.createObjectStore(STORE_NAME);
    };
    request.onblocked = () => reject(new VaultError('Close other app windows and try again'));
    request.onerror = () => reject(new VaultError('Cannot open local storage'));
    request.onsuccess = () => resolve({ db: request.result });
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

export function readCurrent(store: VaultStore): Promise<string | null> {
  return readKey<string>(store, CURRENT, 'Cannot read local storage');
}

export function readDeviceAccess(store: VaultStore): Promise<DeviceAccess | null> {
  return readKey<DeviceAccess>(store, DEVICE_ACCESS, 'Cannot read device access');
}

/**
 * Runs `body` in one read-write transaction after checking that `current`
 * still equals `expected`. A mismatch aborts with `mismatch()`; any other
 * abort with `failure`. Nothing is written unless everything is.
 */
function swap(
  store: VaultStore,
  expected: string | null,
  mismatch: () => Error,
  failure: string,
  body: (vault: IDBObjectStore) => void,
): Promise<void> {
  return new Promise((resolve, reject) => {
    let refused: Error | null = null;
    let transaction: IDBTransaction;
    try {
      transaction = store.db.transaction(STORE_NAME, 'readwrite');
    } catch {
      reject(new VaultError(failure));
      return;
    }
    const vault = transaction.objectStore(STORE_NAME);
    const read = vault.get(CURRENT);
    read.onsuccess = () => {
      const current = (read.result as string | undefined) ?? null;
      if (current !== expected) {
        refused = mismatch();
        transaction.abort();
        return;
      }
      try {
        body(vault);
      } catch {
        transaction.abort();
      }
    };
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(refused ?? new VaultError(failure));
    transaction.onerror = (event) => event.preventDefault();
  });
}

/**
 * Replaces the stored envelope when `current` is still `expected` (null: no
 * vault yet). `legacyText` is kept once under `before-zarn-extraction`;
 * `deviceAccess` stores (value), deletes (null) or leaves (undefined) the key.
 */
export function writeVault(
  store: VaultStore,
  expected: string | null,
  next: string,
  legacyText?: string | null,
  deviceAccess?: DeviceAccess | null,
): Promise<void> {
  return swap(
    store,
    expected,
    () => new VaultConflictError(),
    'Save failed. Check free space and export a backup.',
    (vault) => {
      if (legacyText != null) {
        const copy = vault.get(LEGACY_COPY);
        copy.onsuccess = () => {
          if (copy.result === undefined) vault.put(legacyText, LEGACY_COPY);
        };
      }
      vault.put(next, CURRENT);
      if (deviceAccess === null) vault.delete(DEVICE_ACCESS);
      else if (deviceAccess !== undefined) vault.put(deviceAccess, DEVICE_ACCESS);
    },
  );
}

export function setDeviceAccess(store: VaultStore, expected: string | null, value: DeviceAccess | null): Promise<void> {
  return swap(
    store,
    expected,
    () => new VaultError('The vault changed. Reopen it and try again.'),
    'The vault changed. Reopen it and try again.',
    (vault) => {
      if (value === null) vault.delete(DEVICE_ACCESS);
      else vault.put(value, DEVICE_ACCESS);
    },
  );
}
