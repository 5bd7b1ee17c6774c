// Vault crypto and storage against the browser's real Web Crypto and IndexedDB.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { labDir, launchChromium, openWatchedPage, serveDist, type StaticServer, type WatchedPage } from './harness';

describe('vault storage', () => {
  let server: StaticServer;
  let browser: Browser;
  let watched: WatchedPage;
  let page: Page;

  beforeAll(async () => {
    server = await serveDist(labDir);
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  beforeEach(async () => {
    watched = await openWatchedPage(browser);
    page = watched.page;
    await page.goto(`${server.origin}/`);
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
  });
  afterEach(async () => {
    expect(watched.problems).toEqual([]);
    await watched.context.close();
  });

  it('keeps a document byte for byte through encrypt, store, reload, read and decrypt', async () => {
    const stored = await page.evaluate(async () => {
      const { crypto, store } = window.lab;
      const plaintext = new TextEncoder().encode(JSON.stringify({ version: 2, title: 'Čaj ob 5h — naročilo ✓ 𝄞' }));
      const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
      const envelope = await crypto.encryptDocument(plaintext, key, salt);
      const text = crypto.envelopeText(envelope);
      const handle = await store.openStore();
      await store.writeVault(handle, null, text, null, { key, salt });
      handle.db.close();
      return { text, plaintext: Array.from(plaintext) };
    });
    expect(Object.keys(JSON.parse(stored.text))).toEqual(['version', 'app', 'kdf', 'iterations', 'salt', 'iv', 'ciphertext']);

    await page.reload();
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
    const reopened = await page.evaluate(async () => {
      const { crypto, store } = window.lab;
      const handle = await store.openStore();
      const text = await store.readCurrent(handle);
      const access = await store.readDeviceAccess(handle);
      if (text === null || access === null) throw new Error('nothing stored');
      const plaintext = await crypto.decryptEnvelope(JSON.parse(text), access.key);
      const exportable = await globalThis.crypto.subtle.exportKey('raw', access.key).then(
        () => true,
        () => false,
      );
      return { text, plaintext: Array.from(plaintext), exportable, usages: access.key.usages.sort() };
    });
    expect(reopened.text).toBe(stored.text);
    expect(reopened.plaintext).toEqual(stored.plaintext);
    expect(reopened.exportable).toBe(false);
    expect(reopened.usages).toEqual(['decrypt', 'encrypt']);
  });

  it('fails decryption when the salt, IV, app or ciphertext was altered', async () => {
    const results = await page.evaluate(async () => {
      const { crypto, base64 } = window.lab;
      const { key, salt } = await crypto.newKey('correct horse battery');
      const envelope = await crypto.encryptDocument(new TextEncoder().encode('{"version":2}'), key, salt);
      const flip = (text: string) => {
        const bytes = base64.decodeBase64(text)!;
        bytes[0]! ^= 1;
        return base64.encodeBase64(bytes);
      };
      const attempt = (changed: object) =>
        crypto.decryptEnvelope({ ...envelope, ...changed }, key).then(
          () => 'decrypted',
          (error: Error) => error.message,
        );
      return {
        untouched: await attempt({}),
        salt: await attempt({ salt: flip(envelope.salt) }),
        iv: await attempt({ iv: flip(envelope.iv) }),
        app: await attempt({ app: 'notes' }),
        ciphertext: await attempt({ ciphertext: flip(envelope.ciphertext) }),
      };
    });
    expect(results).toEqual({
      untouched: 'decrypted',
      salt: 'Could not decrypt the vault',
      iv: 'Could not decrypt the vault',
      app: 'Could not decrypt the vault',
      ciphertext: 'Could not decrypt the vault',
    });
  });

  it('refuses a stale writer with VaultConflictError and leaves all three keys as they were', async () => {
    const outcome = await page.evaluate(async () => {
      const { crypto, store } = window.lab;
      const handle = await store.openStore();
      const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
      await store.writeVault(handle, null, 'first', 'legacy text', { key, salt });
      await store.writeVault(handle, 'first', 'second', 'newer legacy text');
      const error = await store.writeVault(handle, 'first', 'third', 'other legacy', null).then(
        () => null,
        (e: Error) => ({ name: e.name, message: e.message, conflict: e instanceof store.VaultConflictError }),
      );
      const read = (k: string) =>
        new Promise((resolve) => {
          const request = handle.db.transaction('vault').objectStore('vault').get(k);
          request.onsuccess = () => resolve(request.result);
        });
      const access = (await read('device-access')) as { salt: string } | undefined;
      return {
        error,
        current: await read('current'),
        legacy: await read('before-zarn-extraction'),
        accessSalt: access?.salt === salt,
      };
    });
    expect(outcome.error).toEqual({
      name: 'VaultConflictError',
      message: 'Another window changed this vault. Reload the saved version to continue.',
      conflict: true,
    });
    expect(outcome.current).toBe('second');
    expect(outcome.legacy).toBe('legacy text');
    expect(outcome.accessSalt).toBe(true);
  });

  it('changes device access only while the vault is unchanged', async () => {
    const outcome = await page.evaluate(async () => {
      const { store } = window.lab;
      const handle = await store.openStore();
      await store.writeVault(handle, null, 'v1');
      const stale = await store.setDeviceAccess(handle, 'v0', null).then(
        () => 'done',
        (e: Error) => e.message,
      );
      const fresh = await store.setDeviceAccess(handle, 'v1', null).then(
        () => 'done',
        (e: Error) => e.message,
      );
      return { stale, fresh, access: await store.readDeviceAccess(handle) };
    });
    expect(outcome).toEqual({ stale: 'The vault changed. Reopen it and try again.', fresh: 'done', access: null });
  });

  it('accepts passphrases of 14 to 1024 characters only', async () => {
    const results = await page.evaluate(async () => {
      const { crypto } = window.lab;
      const attempt = (passphrase: string) =>
        crypto.newKey(passphrase).then(
          () => 'accepted',
          (e: Error) => e.message,
        );
      return [
        await attempt('a'.repeat(13)),
        await attempt('a'.repeat(14)),
        await attempt(crypto.devicePassphrase()),
        await attempt('a'.repeat(1025)),
      ];
    });
    expect(results).toEqual([
      'Use a passphrase of 14–1024 characters',
      'accepted',
      'accepted',
      'Use a passphrase of 14–1024 characters',
    ]);
  });

  it('refuses to encrypt a document over 5242880 bytes', async () => {
    const message = await page.evaluate(async () => {
      const { crypto } = window.lab;
      const { key, salt } = await crypto.newKey('correct horse battery');
      return crypto.encryptDocument(new Uint8Array(5242881), key, salt).then(
        () => 'encrypted',
        (e: Error) => e.message,
      );
    });
    expect(message).toBe('Vault is full. Export a backup before removing items.');
  });
});
