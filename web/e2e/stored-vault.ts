// Reading the stored vault of the page's origin from a test, in any form the
// store keeps it: envelope text, sealed envelope (ciphertext as bytes) or the
// vault in parts (an encrypted index beside its parts under `part:<id>`).
// STORED_VAULT is the source of one self-contained async page function, so it
// runs alike through Playwright and through WebDriver scripts:
//   want 'identity': a text that is the same exactly when the stored value is
//     (the envelope text, or the stored object with its bytes in Base64);
//   want 'document': the decrypted document text;
//   want 'backup': the document sealed afresh as envelope text under the
//     stored salt (what an export of a protected vault holds).
// The key is the stored device key, or one derived from `passphrase`.
import type { Page } from 'playwright-core';

export const STORED_VAULT = `async ({ want, passphrase }) => {
  if (!(await indexedDB.databases()).some((database) => database.name === 'nuvra-todo-v1')) return null;
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('nuvra-todo-v1');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  if (!db.objectStoreNames.contains('vault')) { db.close(); return null; }
  const read = await new Promise((resolve, reject) => {
    const transaction = db.transaction('vault', 'readonly');
    const vault = transaction.objectStore('vault');
    const range = IDBKeyRange.bound('part:', 'part;', false, true);
    const current = vault.get('current');
    const access = vault.get('device-access');
    const keys = vault.getAllKeys(range);
    const values = vault.getAll(range);
    transaction.oncomplete = () => resolve({ current: current.result, access: access.result, keys: keys.result, values: values.result });
    transaction.onerror = () => reject(transaction.error);
  });
  db.close();
  const stored = read.current;
  if (stored === undefined) return null;
  const encode = (bytes) => { let text = ''; for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000)); return btoa(text); };
  const decode = (text) => Uint8Array.from(atob(text), (char) => char.charCodeAt(0));
  if (want === 'identity') {
    if (typeof stored === 'string') return stored;
    return JSON.stringify('index' in stored ? { ...stored, index: encode(stored.index) } : { ...stored, ciphertext: encode(stored.ciphertext) });
  }
  const head = typeof stored === 'string' ? JSON.parse(stored) : stored;
  const base = 'nuvra:v1:' + head.app + ':' + head.kdf + ':' + head.iterations + ':' + head.salt;
  const data = (suffix) => new TextEncoder().encode(base + suffix);
  let key = read.access ? read.access.key : null;
  if (passphrase !== undefined) {
    const material = await crypto.subtle.importKey('raw', new TextEncoder().encode(passphrase), 'PBKDF2', false, ['deriveKey']);
    key = await crypto.subtle.deriveKey({ name: 'PBKDF2', hash: 'SHA-256', salt: decode(head.salt), iterations: head.iterations }, material, { name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
  }
  const open = async (iv, additionalData, bytes) => new Uint8Array(await crypto.subtle.decrypt({ name: 'AES-GCM', iv: decode(iv), additionalData }, key, bytes));
  let plaintext;
  if (typeof stored === 'string') plaintext = await open(head.iv, data(''), decode(head.ciphertext));
  else if ('ciphertext' in stored) plaintext = await open(head.iv, data(''), stored.ciphertext);
  else {
    const index = JSON.parse(new TextDecoder().decode(await open(head.iv, data(':index'), stored.index)));
    plaintext = new Uint8Array(index.length);
    let at = 0;
    for (const [id, iv, , length] of index.parts) {
      const part = read.values[read.keys.indexOf('part:' + id)];
      plaintext.set(await open(iv, data(':part:' + id), part), at);
      at += length;
    }
  }
  if (want === 'document') return new TextDecoder().decode(plaintext);
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const ciphertext = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv, additionalData: data('') }, key, plaintext));
  return JSON.stringify({ version: head.version, app: head.app, kdf: head.kdf, iterations: head.iterations, salt: head.salt, iv: encode(iv), ciphertext: encode(ciphertext) });
}`;

export type StoredVaultWant = 'identity' | 'document' | 'backup';

/** The stored vault of the page's origin as `want` asks (null without a vault). */
export function readStoredVault(page: Page, want: StoredVaultWant, passphrase?: string): Promise<string | null> {
  return page.evaluate(`(${STORED_VAULT})(${JSON.stringify({ want, passphrase })})`);
}
