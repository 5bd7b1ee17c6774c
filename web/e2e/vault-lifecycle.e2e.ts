// Creating, opening and saving the vault through the real engine, Web Crypto
// and IndexedDB: the first start, a silent reopen, saves and conflicts.
import { describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { browserSuite } from './fixture';

declare global {
  interface Window {
    opened: {
      lifecycle: import('../src/vault/lifecycle').VaultLifecycle;
      container: import('../src/ops/backend').BackendContainer;
      conflicts: string[];
      protected: boolean;
      prefs: Record<string, unknown>;
    } | null;
  }
}

/** Loads the lab page and opens the vault the way the root view does on start-up. */
async function startUp(page: Page, origin: string): Promise<{ hadVault: boolean; silent: boolean; protected: boolean; prefs: unknown }> {
  await page.goto(`${origin}/`);
  await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
  return page.evaluate(async () => {
    const { lifecycle, backend, loadEngine } = window.lab;
    const engine = await loadEngine();
    const conflicts: string[] = [];
    const vault = new lifecycle.VaultLifecycle(engine, {
      hidden: () => false,
      onConflict: (message) => conflicts.push(message),
    });
    const started = await vault.start();
    window.opened = null;
    if (!started.openSilently) return { hadVault: started.hasVault, silent: false, protected: true, prefs: null };
    const opened = await vault.open({ auto: true });
    if (opened === null) throw new Error('open was overtaken');
    const container = backend.createLocalBackend(opened.session, vault.save);
    window.opened = { lifecycle: vault, container, conflicts, protected: opened.protected, prefs: opened.prefs };
    return { hadVault: started.hasVault, silent: true, protected: opened.protected, prefs: opened.prefs };
  });
}

describe('vault lifecycle', () => {
  const suite = browserSuite();
  let context: BrowserContext;

  function newPage(): Promise<Page> {
    return context.newPage();
  }

  it('creates a device-protected vault on the first start and reopens it silently with what was saved', async () => {
    context = await suite.context();
    const page = await newPage();
    expect(await startUp(page, suite.lab)).toEqual({ hadVault: false, silent: true, protected: false, prefs: {} });
    await page.evaluate(() => window.opened!.container.savePrefs({ theme: 'dark' }));

    await page.reload();
    expect(await startUp(page, suite.lab)).toEqual({
      hadVault: true,
      silent: true,
      protected: false,
      prefs: { theme: 'dark' },
    });
  });

  it('gives the second writer of two windows a conflict and keeps the first writer’s data', async () => {
    context = await suite.context();
    const first = await newPage();
    await startUp(first, suite.lab);
    const second = await newPage();
    await startUp(second, suite.lab);

    await first.evaluate(() => window.opened!.container.savePrefs({ theme: 'dark' }));
    const refused = await second.evaluate(async () => {
      const { container, conflicts } = window.opened!;
      const attempts: string[] = [];
      for (const theme of ['light', 'light']) {
        await container.savePrefs({ theme }).then(
          () => attempts.push('saved'),
          (error: Error) => attempts.push(error.message),
        );
      }
      return { attempts, conflicts, prefs: (container.snapshot() as { prefs: unknown }).prefs };
    });
    const message = 'Another window changed this vault. Reload the saved version to continue.';
    expect(refused).toEqual({ attempts: [message, message], conflicts: [message, message], prefs: {} });

    await second.reload();
    expect((await startUp(second, suite.lab)).prefs).toEqual({ theme: 'dark' });
  });

  // Stores written before the stamp, or by a writer that left it behind: the
  // first window reads the vault, the stamp goes (or goes stale), a second
  // window opens and saves, and the first window's save must still conflict.
  it.each([
    ['without a stamp', 'delete'],
    ['with a stamp that belongs to an older text', 'stale'],
  ])('opens and saves a vault stored %s, and the window that read it before gets a conflict', async (_name, change) => {
    context = await suite.context();
    const first = await newPage();
    await startUp(first, suite.lab);
    await first.evaluate(async (change) => {
      const { store } = window.lab;
      const handle = await store.openStore();
      const raw = (body: (vault: IDBObjectStore) => void) =>
        new Promise<void>((resolve, reject) => {
          const transaction = handle.db.transaction('vault', 'readwrite');
          body(transaction.objectStore('vault'));
          transaction.oncomplete = () => resolve();
          transaction.onabort = () => reject(new Error('raw write failed'));
        });
      if (change === 'delete') {
        await raw((vault) => vault.delete('current-stamp'));
      } else {
        // The stored text as the first window read it, put back as a build
        // without the stamp would, after a stamped save moved the stamp on.
        const before = (await window.opened!.lifecycle.storedText())!;
        await store.writeVault(handle, await store.readVault(handle), before.replace('"version":1', '"version": 1'));
        await raw((vault) => vault.put(before, 'current'));
      }
      handle.db.close();
    }, change);

    const second = await newPage();
    await startUp(second, suite.lab);
    await second.evaluate(() => window.opened!.container.savePrefs({ theme: 'dark' }));
    const refused = await first.evaluate(async () => {
      const { container, conflicts } = window.opened!;
      const outcome = await container.savePrefs({ theme: 'light' }).then(
        () => 'saved',
        (error: Error) => error.message,
      );
      return { outcome, conflicts };
    });
    const message = 'Another window changed this vault. Reload the saved version to continue.';
    expect(refused).toEqual({ outcome: message, conflicts: [message] });

    await first.reload();
    expect((await startUp(first, suite.lab)).prefs).toEqual({ theme: 'dark' });
  });

  // A vault stored by the build before the sealed form: database version 2,
  // `current` the envelope text with its stamp. It opens as it is, its next
  // save stores the sealed envelope (ciphertext as bytes), the backup text is
  // still the envelope text, it reopens with what was saved, and a build that
  // asks for version 2 can no longer open the database.
  it('opens a vault stored as envelope text by the earlier build, converts it on the next save, and reopens it', async () => {
    context = await suite.context();
    const page = await newPage();
    await page.goto(`${suite.lab}/`);
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
    await page.evaluate(async () => {
      const { crypto, loadEngine } = window.lab;
      const engine = await loadEngine();
      const document = engine.call<{ prefs: Record<string, unknown> }>('vault.defaultDocument');
      document.prefs = { theme: 'dark' };
      const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
      const text = crypto.envelopeText(await crypto.encryptDocument(new TextEncoder().encode(JSON.stringify(document)), key, salt));
      // The earlier build's store, as it wrote it.
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open('nuvra-todo-v1', 2);
        request.onupgradeneeded = () => request.result.createObjectStore('vault');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      await new Promise<void>((resolve, reject) => {
        const transaction = db.transaction('vault', 'readwrite');
        const vault = transaction.objectStore('vault');
        vault.put(text, 'current');
        vault.put({ token: 'a'.repeat(32), mark: `${text.length}:${text.slice(0, 160)}:${text.slice(-48)}` }, 'current-stamp');
        vault.put({ key, salt }, 'device-access');
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
      });
      db.close();
      engine.dispose();
    });

    expect(await startUp(page, suite.lab)).toMatchObject({ hadVault: true, silent: true, protected: false, prefs: { theme: 'dark' } });
    const raw = () =>
      page.evaluate(async () => {
        const { store } = window.lab;
        const handle = await store.openStore();
        const value = await store.readCurrent(handle);
        handle.db.close();
        return typeof value === 'string' ? 'text' : window.lab.crypto.isSealed(value) ? 'sealed' : window.lab.crypto.isParted(value) ? 'parts' : 'other';
      });
    expect(await raw()).toBe('text');

    const backup = await page.evaluate(async () => {
      const { lifecycle, container } = window.opened!;
      await container.savePrefs({ theme: 'light' });
      const text = (await lifecycle.storedText())!;
      const engine = await window.lab.loadEngine();
      const envelope = engine.call<Record<string, unknown>>('vault.parseEnvelope', { text, kind: 'todo' });
      const access = await window.lab.store.readDeviceAccess(await window.lab.store.openStore());
      const plaintext = await window.lab.crypto.decryptEnvelope(envelope as never, access!.key);
      engine.dispose();
      return { keys: Object.keys(JSON.parse(text) as object), prefs: (JSON.parse(new TextDecoder().decode(plaintext)) as { prefs: unknown }).prefs };
    });
    expect(await raw()).toBe('parts');
    expect(backup).toEqual({ keys: ['version', 'app', 'kdf', 'iterations', 'salt', 'iv', 'ciphertext'], prefs: { theme: 'light' } });

    await page.reload();
    expect((await startUp(page, suite.lab)).prefs).toEqual({ theme: 'light' });
    // Builds that know no sealed form (2) or no parts (3) cannot open the database.
    const older = await page.evaluate(() =>
      Promise.all(
        [2, 3].map(
          (version) =>
            new Promise<string>((resolve) => {
              const request = indexedDB.open('nuvra-todo-v1', version);
              request.onsuccess = () => {
                request.result.close();
                resolve('opened');
              };
              request.onerror = () => resolve(request.error?.name ?? 'failed');
            }),
        ),
      ),
    );
    expect(older).toEqual(['VersionError', 'VersionError']);
  });
});
