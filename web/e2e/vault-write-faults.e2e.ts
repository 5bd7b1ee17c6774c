// The vault's writes against a failing store, in Chromium's real IndexedDB:
// a failure at any request of a write is reported as a failed save and leaves
// every key as it was; protection changes are all or nothing; a writer that
// does not know the stamp cannot open the database; stores of the earlier
// database version open and upgrade.
import { describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { armStoreFault, disarmStoreFault, installStoreFaults } from './fault-injection';

const SAVE_FAILED = 'Save failed. Check free space and export a backup.';
const CONFLICT = 'Another window changed this vault. Reload the saved version to continue.';
const PASSPHRASE = 'correct horse battery staple';
const POLL = { timeout: 20000 };

declare global {
  interface Window {
    faultVault: {
      lifecycle: import('../src/vault/lifecycle').VaultLifecycle;
      container: import('../src/ops/backend').BackendContainer;
      conflicts: string[];
    } | null;
  }
}

/** Loads the lab page and opens the vault as the root view does on start-up (device protection). */
async function startUp(page: Page, origin: string): Promise<{ prefs: unknown }> {
  await page.goto(`${origin}/`);
  await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
  return page.evaluate(async () => {
    const { lifecycle, backend, loadEngine } = window.lab;
    const engine = await loadEngine();
    const conflicts: string[] = [];
    const vault = new lifecycle.VaultLifecycle(engine, { hidden: () => false, onConflict: (m) => conflicts.push(m) });
    const started = await vault.start();
    if (!started.openSilently) throw new Error('the vault asks for a passphrase');
    const opened = await vault.open({ auto: true });
    if (opened === null) throw new Error('open was overtaken');
    window.faultVault = { lifecycle: vault, container: backend.createLocalBackend(opened.session, vault.save), conflicts };
    return { prefs: opened.prefs };
  });
}

describe('vault writes against a failing store', () => {
  const suite = browserSuite();

  async function newPage(context?: BrowserContext): Promise<Page> {
    const page = await (context ?? (await suite.context())).newPage();
    await installStoreFaults(page);
    return page;
  }

  // Each write as the vault makes it, started from a vault with a legacy copy
  // and device access; the failure goes to every request in turn until the
  // write has no request left to fail, and then it must succeed.
  const writes = [
    { name: 'a save answered by the stamp', op: 'save', expect: 'held' },
    { name: 'a save that compares the whole text', op: 'save', expect: 'text' },
    { name: 'a save that keeps the legacy copy', op: 'legacy', expect: 'held' },
    { name: 'a re-key that removes device access', op: 'rekey', expect: 'held' },
    { name: 'a restore that stores device access', op: 'restore', expect: 'text' },
    { name: 'turning device access off', op: 'access-off', expect: 'held' },
    { name: 'turning device access on', op: 'access-on', expect: 'held' },
  ];

  it.each(writes)('fails $name at every request and changes nothing', async ({ op, expect: expected }) => {
    const page = await newPage();
    await page.goto(`${suite.lab}/`);
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
    const attempts = await page.evaluate(
      async ({ op, expected }) => {
        const { crypto, store } = window.lab;
        const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
        const other = await crypto.newKey(crypto.devicePassphrase());
        const read = (handle: { db: IDBDatabase }) =>
          new Promise<Record<string, unknown>>((resolve, reject) => {
            const transaction = handle.db.transaction('vault', 'readonly');
            const vault = transaction.objectStore('vault');
            const keys = ['current', 'current-stamp', 'before-zarn-extraction', 'device-access'];
            const requests = keys.map((k) => vault.get(k));
            transaction.oncomplete = () =>
              resolve(
                Object.fromEntries(
                  keys.map((k, i) => {
                    const value = requests[i]!.result as unknown;
                    if (k === 'device-access') return [k, (value as { salt?: string } | undefined)?.salt ?? null];
                    if (k === 'current-stamp') return [k, (value as { token?: string } | undefined)?.token ?? null];
                    return [k, value ?? null];
                  }),
                ),
              );
            transaction.onabort = () => reject(new Error('cannot read'));
          });
        const outcomes: Array<{ at: number; fired: boolean; outcome: string; unchanged: boolean; retry: string }> = [];
        for (let at = 1; at < 20; at++) {
          await new Promise<void>((resolve, reject) => {
            const request = indexedDB.deleteDatabase('nuvra-todo-v1');
            request.onsuccess = () => resolve();
            request.onerror = () => reject(new Error('cannot delete'));
          });
          const handle = await store.openStore();
          const first = await store.writeVault(handle, null, 'first', 'legacy text', op === 'access-on' ? null : { key, salt });
          const held = expected === 'held' ? first : 'first';
          const before = await read(handle);
          const run = () => {
            switch (op) {
              case 'save':
                return store.writeVault(handle, held, 'second');
              case 'legacy':
                return store.writeVault(handle, held, 'second', 'newer legacy');
              case 'rekey':
                return store.writeVault(handle, held, 'second', 'newer legacy', null);
              case 'restore':
                return store.writeVault(handle, held, 'second', null, other);
              case 'access-off':
                return store.setDeviceAccess(handle, held, null);
              default:
                return store.setDeviceAccess(handle, held, { key, salt });
            }
          };
          window.storeFault.at = at;
          window.storeFault.seen = 0;
          window.storeFault.fired = false;
          const outcome = await run().then(
            () => 'stored',
            (error: Error) => error.message,
          );
          window.storeFault.at = 0;
          const fired = window.storeFault.fired;
          const unchanged = JSON.stringify(await read(handle)) === JSON.stringify(before);
          // No false conflict afterwards: the same expected value still writes.
          const retry = fired
            ? await run().then(
                () => 'stored',
                (error: Error) => error.message,
              )
            : 'not needed';
          handle.db.close();
          outcomes.push({ at, fired, outcome, unchanged, retry });
          if (!fired) break;
        }
        return outcomes;
      },
      { op, expected },
    );
    const failed = attempts.filter((attempt) => attempt.fired);
    expect(failed.length).toBeGreaterThanOrEqual(2);
    for (const attempt of failed) {
      expect(attempt).toEqual({ at: attempt.at, fired: true, outcome: SAVE_FAILED, unchanged: true, retry: 'stored' });
    }
    expect(attempts.at(-1)).toMatchObject({ fired: false, outcome: 'stored', unchanged: false });
  });

  it('reports a save that failed at any request as failed, keeps the last stored state and saves the next change', async () => {
    const page = await newPage();
    await startUp(page, suite.lab);
    const attempts: Array<{ at: number; outcome: string; prefs: unknown }> = [];
    for (let at = 1; at < 20; at++) {
      await armStoreFault(page, at);
      const outcome = await page.evaluate(async (at) => {
        const { container } = window.faultVault!;
        return container.savePrefs({ attempt: at }).then(
          () => 'stored',
          (error: Error) => error.message,
        );
      }, at);
      const fired = await disarmStoreFault(page);
      const prefs = await page.evaluate(() => (window.faultVault!.container.snapshot() as { prefs: unknown }).prefs);
      if (!fired) {
        expect(outcome).toBe('stored');
        break;
      }
      attempts.push({ at, outcome, prefs });
      // The next change, without a failure, is stored and is no false conflict.
      const next = await page.evaluate(async (at) => {
        const { container, conflicts } = window.faultVault!;
        return container.savePrefs({ saved: at }).then(
          () => ({ outcome: 'stored', conflicts }),
          (error: Error) => ({ outcome: error.message, conflicts }),
        );
      }, at);
      expect(next).toEqual({ outcome: 'stored', conflicts: [] });
    }
    expect(attempts.length).toBeGreaterThanOrEqual(2);
    for (const attempt of attempts) {
      expect(attempt).toEqual({ at: attempt.at, outcome: SAVE_FAILED, prefs: { saved: attempt.at - 1 || undefined } });
    }

    await page.reload();
    expect((await startUp(page, suite.lab)).prefs).toEqual({ attempt: attempts.length + 1 });
  });

  it('a window that holds the vault never has its change overwritten by a writer that knows no stamp', async () => {
    const page = await newPage();
    await startUp(page, suite.lab);
    const before = await page.evaluate(async () => (await window.faultVault!.lifecycle.storedText())!);
    // A build from before the stamp: it opens the database at version 1 and
    // writes `current` alone.
    const plain = await page.evaluate(
      (text) =>
        new Promise<string>((resolve) => {
          const request = indexedDB.open('nuvra-todo-v1', 1);
          request.onerror = () => resolve(`refused: ${request.error?.name}`);
          request.onsuccess = () => {
            const transaction = request.result.transaction('vault', 'readwrite');
            transaction.objectStore('vault').put(text, 'current');
            transaction.oncomplete = () => {
              request.result.close();
              resolve('written');
            };
            transaction.onabort = () => resolve('aborted');
          };
        }),
      before.replace('"version":1', '"version": 1'),
    );
    const held = await page.evaluate(async () => {
      const { container, conflicts } = window.faultVault!;
      const outcome = await container.savePrefs({ theme: 'dark' }).then(
        () => 'stored',
        (error: Error) => error.message,
      );
      return { outcome, conflicts };
    });
    // Either the plain write never happened, or the held window learns of it.
    expect([plain, held.outcome]).toSatisfy(
      ([p, h]: string[]) => (p !== 'written' && h === 'stored') || (p === 'written' && h === CONFLICT),
    );
    expect(plain).toBe('refused: VersionError');
  });

  it('opens and upgrades a vault stored by the earlier database version, dropping its stamp', async () => {
    const page = await newPage();
    await page.goto(`${suite.lab}/`);
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
    const stored = await page.evaluate(async () => {
      const { crypto, loadEngine } = window.lab;
      const engine = await loadEngine();
      const document = engine.call<Record<string, unknown>>('vault.defaultDocument');
      document.prefs = { theme: 'dark' };
      const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
      const text = crypto.envelopeText(await crypto.encryptDocument(new TextEncoder().encode(JSON.stringify(document)), key, salt));
      // Version 1 with a stamp that still marks the stored text, as a build
      // with the stamp but at the earlier version left it.
      await new Promise<void>((resolve, reject) => {
        const request = indexedDB.open('nuvra-todo-v1', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('vault');
        request.onerror = () => reject(new Error('cannot open'));
        request.onsuccess = () => {
          const transaction = request.result.transaction('vault', 'readwrite');
          const vault = transaction.objectStore('vault');
          vault.put(text, 'current');
          vault.put({ token: 'f'.repeat(32), mark: window.lab.store.stampMark(text) }, 'current-stamp');
          vault.put({ key, salt }, 'device-access');
          vault.put('legacy envelope', 'before-zarn-extraction');
          transaction.oncomplete = () => {
            request.result.close();
            resolve();
          };
          transaction.onabort = () => reject(new Error('cannot write'));
        };
      });
      engine.dispose();
      return text;
    });

    expect((await startUp(page, suite.lab)).prefs).toEqual({ theme: 'dark' });
    const upgraded = await page.evaluate(async () => {
      const handle = await window.lab.store.openStore();
      const get = (key: string) =>
        new Promise<unknown>((resolve) => {
          const request = handle.db.transaction('vault').objectStore('vault').get(key);
          request.onsuccess = () => resolve(request.result ?? null);
        });
      const result = {
        version: handle.db.version,
        current: await get('current'),
        stamp: await get('current-stamp'),
        legacy: await get('before-zarn-extraction'),
      };
      handle.db.close();
      const saved = await window.faultVault!.container.savePrefs({ theme: 'light' }).then(
        () => 'stored',
        (error: Error) => error.message,
      );
      return { ...result, saved };
    });
    expect(upgraded).toEqual({ version: 4, current: stored, stamp: null, legacy: 'legacy envelope', saved: 'stored' });

    await page.reload();
    expect((await startUp(page, suite.lab)).prefs).toEqual({ theme: 'light' });
  });

  it('lets a newer database version open and then refuses this window’s writes with a clear message', async () => {
    const page = await newPage();
    await startUp(page, suite.lab);
    const outcome = await page.evaluate(async () => {
      const newer = await new Promise<string>((resolve) => {
        const request = indexedDB.open('nuvra-todo-v1', window.lab.store.DATABASE_VERSION + 1);
        request.onblocked = () => resolve('blocked');
        request.onerror = () => resolve('failed');
        request.onsuccess = () => {
          request.result.close();
          resolve('opened');
        };
      });
      const saved = await window.faultVault!.container.savePrefs({ theme: 'dark' }).then(
        () => 'stored',
        (error: Error) => error.message,
      );
      return { newer, saved };
    });
    expect(outcome).toEqual({
      newer: 'opened',
      saved: 'A newer version of the app opened this vault. Reload this window to continue.',
    });
  });

  // Device protection to passphrase and back through the settings switch,
  // with the failure at every request of the protection change: each failure
  // is shown, the switch keeps the mode, and the vault still opens as before.
  it('turns protection on and off all or nothing, with a failure at every request', async () => {
    const context = await suite.context();
    const page = await newPage(context);
    const protection = page.getByRole('switch', { name: 'Password protection' });
    await page.goto(`${suite.lab}/root.html`);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();

    let failures = 0;
    for (let at = 1; ; at++) {
      expect(at).toBeLessThan(20);
      const before = await readRaw(page);
      await armStoreFault(page, at);
      await protection.click();
      const prompt = page.getByRole('dialog', { name: 'Turn on password protection' });
      await prompt.getByLabel('New passphrase').fill(PASSPHRASE);
      await prompt.getByLabel('Repeat passphrase').fill(PASSPHRASE);
      await prompt.getByRole('button', { name: 'Continue' }).click();
      const settled = await Promise.race([
        page.getByText(SAVE_FAILED).first().waitFor(POLL).then(() => 'failed'),
        page.getByRole('button', { name: 'Unlock your space' }).waitFor(POLL).then(() => 'locked'),
      ]);
      if (settled === 'locked') break;
      expect(await disarmStoreFault(page)).toBe(true);
      failures++;
      expect(await protection.isChecked()).toBe(false);
      expect(await readRaw(page)).toEqual(before);
      // Device protection still opens the vault without a passphrase.
      await page.reload();
      await page.getByRole('heading', { name: 'Settings' }).waitFor();
      expect(await protection.isChecked()).toBe(false);
    }
    expect(failures).toBeGreaterThanOrEqual(3);
    await page.getByLabel('Passphrase').fill(PASSPHRASE);
    await page.getByRole('button', { name: 'Unlock your space' }).click();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    expect(await protection.isChecked()).toBe(true);
    expect((await readRaw(page)).access).toBeNull();

    failures = 0;
    for (let at = 1; ; at++) {
      expect(at).toBeLessThan(20);
      const before = await readRaw(page);
      await armStoreFault(page, at);
      await protection.click();
      const settled = await Promise.race([
        page.getByText(SAVE_FAILED).first().waitFor(POLL).then(() => 'failed'),
        // The switch moves as soon as it is pressed; the change is done once it is enabled again.
        page.locator('input[role="switch"]:not(:checked):enabled').waitFor(POLL).then(() => 'off'),
      ]);
      const fired = await disarmStoreFault(page);
      if (settled === 'off' && !fired) break;
      expect(fired).toBe(true);
      failures++;
      expect(await protection.isChecked()).toBe(true);
      expect(await readRaw(page)).toEqual(before);
      // Still protected: the passphrase opens it, nothing else does.
      await page.reload();
      await page.getByLabel('Passphrase').fill(PASSPHRASE);
      await page.getByRole('button', { name: 'Unlock your space' }).click();
      await page.getByRole('heading', { name: 'Settings' }).waitFor();
      expect(await protection.isChecked()).toBe(true);
    }
    expect(failures).toBeGreaterThanOrEqual(1);
    await page.reload();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    expect(await protection.isChecked()).toBe(false);
  });
});

/** `current` and the salt of `device-access`, read straight from the page's IndexedDB. */
function readRaw(page: Page): Promise<{ current: string | null; access: string | null }> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('nuvra-todo-v1');
        open.onerror = () => reject(new Error('cannot open'));
        open.onsuccess = () => {
          const transaction = open.result.transaction('vault', 'readonly');
          const vault = transaction.objectStore('vault');
          const current = vault.get('current');
          const access = vault.get('device-access');
          transaction.oncomplete = () => {
            open.result.close();
            resolve({
              current: (current.result as string | undefined) ?? null,
              access: (access.result as { salt?: string } | undefined)?.salt ?? null,
            });
          };
        };
      }),
  );
}
