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
        const before = window.opened!.lifecycle.stored!;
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
});
