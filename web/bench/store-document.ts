// What the page benchmarks run inside the page to put a generated vault in
// place of the stored one: the text of an async function of the document
// text that seals it under the stored device key, the way every save stores
// a vault (the ciphertext as bytes), and drops the stamp so the page reads
// it as written elsewhere.
export const STORE_DOCUMENT = `async (documentText) => {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('nuvra-todo-v1');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const get = (key) => new Promise((resolve, reject) => {
    const request = db.transaction('vault', 'readonly').objectStore('vault').get(key);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const access = await get('device-access');
  const stored = await get('current');
  const envelope = typeof stored === 'string' ? JSON.parse(stored) : stored;
  const encode = (bytes) => { let t = ''; for (let i = 0; i < bytes.length; i += 0x8000) t += String.fromCharCode(...bytes.subarray(i, i + 0x8000)); return btoa(t); };
  const additionalData = new TextEncoder().encode('nuvra:v1:' + envelope.app + ':' + envelope.kdf + ':' + envelope.iterations + ':' + envelope.salt);
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const ciphertext = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv, additionalData }, access.key, new TextEncoder().encode(documentText)));
  const next = { version: envelope.version, app: envelope.app, kdf: envelope.kdf, iterations: envelope.iterations, salt: envelope.salt, iv: encode(iv), ciphertext };
  await new Promise((resolve, reject) => {
    const tx = db.transaction('vault', 'readwrite');
    tx.objectStore('vault').put(next, 'current');
    tx.objectStore('vault').delete('current-stamp');
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
  });
  db.close();
  return true;
}`;

// Statements, run before the page's scripts, that keep the engine's linear
// memory in sight as `window.__wasmMemory`, to read its size later.
export const KEEP_WASM_MEMORY = `
  const keep = (result) => {
    const instance = result && (result.instance || result);
    for (const value of Object.values((instance && instance.exports) || {})) {
      if (value instanceof WebAssembly.Memory) window.__wasmMemory = value;
    }
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    if (original) WebAssembly[name] = (...args) => original.apply(WebAssembly, args).then(keep);
  }`;
