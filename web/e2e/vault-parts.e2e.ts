// The vault stored in parts, through the real engine, Web Crypto and
// IndexedDB: older stored forms open and are converted by the next save, a
// small change stores only a few parts and removes the ones it replaced, a
// part that is altered, missing, moved or from an older save keeps the vault
// shut, and a conflicting save leaves every key as it was.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { manyTodos, todoRecord } from './todos-page-vault';

declare global {
  interface Window {
    parts: {
      lifecycle: import('../src/vault/lifecycle').VaultLifecycle;
      container: import('../src/ops/backend').BackendContainer;
      conflicts: string[];
    } | null;
    writes: { puts: string[]; deletes: string[] };
  }
}

const UNLOCK_FAILED = 'Could not unlock. Check your passphrase or restore a valid backup.';
const CONFLICT = 'Another window changed this vault. Reload the saved version to continue.';

/** Loads the lab page and opens the stored vault with the device key; the open's error text when it fails. */
async function startUp(page: Page, origin: string): Promise<{ opened: boolean; error: string | null }> {
  await page.goto(`${origin}/`);
  await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
  return page.evaluate(async () => {
    const { lifecycle, backend, loadEngine } = window.lab;
    // Every put and delete on the vault's object store, by key.
    window.writes = { puts: [], deletes: [] };
    const put = IDBObjectStore.prototype.put;
    const remove = IDBObjectStore.prototype.delete;
    IDBObjectStore.prototype.put = function (value: unknown, key?: IDBValidKey) {
      window.writes.puts.push(String(key));
      return put.call(this, value, key);
    };
    IDBObjectStore.prototype.delete = function (key: IDBValidKey | IDBKeyRange) {
      window.writes.deletes.push(key instanceof IDBKeyRange ? `range ${String(key.lower)}` : String(key));
      return remove.call(this, key);
    };
    const engine = await loadEngine();
    const conflicts: string[] = [];
    const vault = new lifecycle.VaultLifecycle(engine, { hidden: () => false, onConflict: (message) => conflicts.push(message) });
    await vault.start();
    window.parts = null;
    try {
      const opened = await vault.open({ auto: true });
      if (opened === null) return { opened: false, error: 'overtaken' };
      window.parts = { lifecycle: vault, container: backend.createLocalBackend(opened.session, vault.save), conflicts };
      return { opened: true, error: null };
    } catch (error) {
      return { opened: false, error: (error as Error).message };
    }
  });
}

/** What the store holds: the form of `current`, its index's part ids (in parts) and every stored part key. */
async function storeState(page: Page): Promise<{ form: string; listed: string[]; stored: string[]; identity: string }> {
  return page.evaluate(async () => {
    const { store, crypto } = window.lab;
    const handle = await store.openStore();
    const read = await store.readVault(handle);
    // Every part key in the store, whatever `current` holds.
    const keys = await new Promise<IDBValidKey[]>((resolve, reject) => {
      const request = handle.db
        .transaction('vault', 'readonly')
        .objectStore('vault')
        .getAllKeys(IDBKeyRange.bound('part:', 'part;', false, true));
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(new Error('cannot read'));
    });
    handle.db.close();
    const value = read.value;
    const form = typeof value === 'string' ? 'text' : crypto.isSealed(value) ? 'sealed' : crypto.isParted(value) ? 'parts' : 'other';
    let listed: string[] = [];
    if (crypto.isParted(value)) {
      const access = await store.readDeviceAccess(await store.openStore());
      listed = (await crypto.openIndex(value, access!.key)).parts.map((part) => part.id);
    }
    const identity = value === null ? 'none' : store.stampMark(value);
    return { form, listed, stored: keys.map((key) => String(key).slice('part:'.length)).sort(), identity };
  });
}

/** Saves the open document with `count` todos added, then reopens it. */
async function saveTodos(page: Page, origin: string, count: number): Promise<void> {
  const records = manyTodos(count).map((todo) => todoRecord(todo));
  await page.evaluate(async (records) => {
    const { lifecycle, container } = window.parts!;
    const document = container.snapshot() as { recs: unknown[] };
    document.recs.push(...records);
    await lifecycle.save(new TextEncoder().encode(JSON.stringify(document)));
  }, records);
  await page.reload();
  expect(await startUp(page, origin)).toEqual({ opened: true, error: null });
}

/** Plans one todo through the backend; resolves with the outcome's status or the error's text. */
function planTodo(page: Page, id: string, day: string): Promise<string> {
  return page.evaluate(
    async ([id, day]) => {
      const outcome = await window.parts!.container.backend.submit({
        opId: `plan-${day}`,
        op: 'todo.plan',
        args: { id, day },
        at: '2026-03-10T09:00:00',
        actor: { who: 'mervo', device: 'lab' },
      });
      if (outcome.status === 'applied') return 'applied';
      const error = (outcome as { error?: { message?: string } }).error;
      return `${outcome.status}: ${error?.message ?? ''} ${JSON.stringify(error)}`;
    },
    [id, day] as const,
  );
}

function dayOf(page: Page, id: string): Promise<unknown> {
  return page.evaluate((id) => {
    const snapshot = window.parts!.container.snapshot() as { recs: { id: string; task?: { day?: string } }[] };
    return snapshot.recs.find((record) => record.id === id)?.task?.day ?? null;
  }, id);
}

describe('vault in parts', () => {
  const suite = browserSuite();

  it('stores a one-todo change as a few new parts, removes the parts it replaced and reopens with it', async () => {
    const context = await suite.context();
    const page = await context.newPage();
    expect(await startUp(page, suite.lab)).toEqual({ opened: true, error: null });
    await saveTodos(page, suite.lab, 3000);
    const converted = await storeState(page);
    expect(converted.form).toBe('parts');
    expect(converted.listed.length).toBeGreaterThan(7);
    expect(converted.stored).toEqual([...converted.listed].sort());
    await page.evaluate(() => {
      window.writes = { puts: [], deletes: [] };
    });
    expect(await planTodo(page, 'todo:seed1500', '2026-03-12')).toBe('applied');
    const writes = await page.evaluate(() => window.writes);
    const after = await storeState(page);
    const putParts = writes.puts.filter((key) => key.startsWith('part:'));
    // A few parts around the changed record and the appended activity, not the vault.
    expect(putParts.length).toBeGreaterThan(0);
    expect(putParts.length).toBeLessThanOrEqual(4);
    expect(writes.puts.filter((key) => key === 'current')).toHaveLength(1);
    // Every part the new index no longer lists is gone; every listed one is there.
    expect(after.stored).toEqual([...new Set(after.listed)].sort());
    const kept = after.listed.filter((id) => converted.listed.includes(id));
    expect(kept.length).toBeGreaterThanOrEqual(after.listed.length - putParts.length);
    expect(writes.deletes.filter((key) => key.startsWith('part:')).sort()).toEqual(
      converted.listed.filter((id) => !after.listed.includes(id)).map((id) => `part:${id}`).sort(),
    );

    await page.reload();
    expect(await startUp(page, suite.lab)).toEqual({ opened: true, error: null });
    expect(await dayOf(page, 'todo:seed1500')).toBe('2026-03-12');
    expect(await dayOf(page, 'todo:seed2999')).toBeNull();
  });

  it.each(['text', 'sealed'] as const)('opens a vault stored as %s and converts it to parts on its next save', async (form) => {
    const context = await suite.context();
    const page = await context.newPage();
    expect(await startUp(page, suite.lab)).toEqual({ opened: true, error: null });
    await saveTodos(page, suite.lab, 400);
    // The same document stored in the older form, with parts of a save before left behind.
    await page.evaluate(async (form) => {
      const { store, crypto } = window.lab;
      const document = window.parts!.container.snapshot();
      const handle = await store.openStore();
      const access = (await store.readDeviceAccess(handle))!;
      const sealed = await crypto.sealDocument(new TextEncoder().encode(JSON.stringify(document)), access.key, access.salt);
      const value = form === 'text' ? crypto.sealedText(sealed) : sealed;
      await new Promise<void>((resolve, reject) => {
        const transaction = handle.db.transaction('vault', 'readwrite');
        transaction.objectStore('vault').put(value, 'current');
        transaction.objectStore('vault').delete('current-stamp');
        transaction.oncomplete = () => resolve();
        transaction.onabort = () => reject(new Error('raw write failed'));
      });
      handle.db.close();
    }, form);
    const leftover = (await storeState(page)).stored;
    expect(leftover.length).toBeGreaterThan(0);

    await page.reload();
    expect(await startUp(page, suite.lab)).toEqual({ opened: true, error: null });
    expect((await storeState(page)).form).toBe(form);
    expect(await planTodo(page, 'todo:seed100', '2026-03-13')).toBe('applied');
    const converted = await storeState(page);
    expect(converted.form).toBe('parts');
    expect(converted.stored).toEqual([...new Set(converted.listed)].sort());
    expect(converted.stored.some((id) => leftover.includes(id))).toBe(false);

    await page.reload();
    expect(await startUp(page, suite.lab)).toEqual({ opened: true, error: null });
    expect(await dayOf(page, 'todo:seed100')).toBe('2026-03-13');
  });

  it.each([
    ['a part altered', 'altered'],
    ['a part missing', 'dropped'],
    ['two parts swapped', 'swapped'],
    ['a part put back from an older save', 'stale part'],
    ['the index put back from an older save', 'stale index'],
  ])('keeps the vault shut with %s', async (_name, fault) => {
    const context = await suite.context();
    const page = await context.newPage();
    expect(await startUp(page, suite.lab)).toEqual({ opened: true, error: null });
    await saveTodos(page, suite.lab, 600);
    // The store as it was, then after a change in the middle of the document.
    const before = await page.evaluate(async () => {
      const { store } = window.lab;
      const handle = await store.openStore();
      const read = await store.readVault(handle);
      handle.db.close();
      return { index: read.value, parts: [...read.parts!.entries()] };
    });
    expect(await planTodo(page, 'todo:seed300', '2026-03-14')).toBe('applied');
    const after = await storeState(page);
    expect(after.listed.length).toBeGreaterThan(3);

    await page.evaluate(
      async ({ fault, before, listed }) => {
        const { store } = window.lab;
        const handle = await store.openStore();
        const read = await store.readVault(handle);
        const parts = read.parts!;
        const fresh = listed.find((id) => !before.parts.some(([old]) => old === id))!;
        const replaced = before.parts.find(([old]) => !listed.includes(old))!;
        const key = (id: string) => `part:${id}`;
        await new Promise<void>((resolve, reject) => {
          const transaction = handle.db.transaction('vault', 'readwrite');
          const vault = transaction.objectStore('vault');
          if (fault === 'altered') {
            const bytes = parts.get(listed[1]!)!.slice();
            bytes[10] = bytes[10]! ^ 1;
            vault.put(bytes, key(listed[1]!));
          } else if (fault === 'dropped') {
            vault.delete(key(listed[2]!));
          } else if (fault === 'swapped') {
            vault.put(parts.get(listed[0]!)!, key(listed[1]!));
            vault.put(parts.get(listed[1]!)!, key(listed[0]!));
          } else if (fault === 'stale part') {
            vault.put(replaced[1], key(fresh));
          } else if (fault === 'stale index') {
            vault.put(before.index, 'current');
            vault.delete('current-stamp');
          }
          transaction.oncomplete = () => resolve();
          transaction.onabort = () => reject(new Error('raw write failed'));
        });
        handle.db.close();
      },
      { fault, before, listed: after.listed },
    );

    await page.reload();
    expect(await startUp(page, suite.lab)).toEqual({ opened: false, error: UNLOCK_FAILED });
  });

  it('refuses a save from a window that read the vault before another saved, and leaves every key as it was', async () => {
    const context = await suite.context();
    const first = await context.newPage();
    await startUp(first, suite.lab);
    await saveTodos(first, suite.lab, 600);
    const second = await context.newPage();
    expect(await startUp(second, suite.lab)).toEqual({ opened: true, error: null });

    expect(await planTodo(first, 'todo:seed010', '2026-03-15')).toBe('applied');
    const saved = await storeState(first);
    expect(await planTodo(second, 'todo:seed020', '2026-03-16')).toContain(CONFLICT);
    expect(await second.evaluate(() => window.parts!.conflicts)).toEqual([CONFLICT]);
    expect(await storeState(first)).toEqual(saved);

    await second.reload();
    expect(await startUp(second, suite.lab)).toEqual({ opened: true, error: null });
    expect(await dayOf(second, 'todo:seed010')).toBe('2026-03-15');
    expect(await dayOf(second, 'todo:seed020')).toBeNull();
  });

  it('exports and re-keys a vault in parts as the whole envelope, and stores in parts again under the new key', async () => {
    const context = await suite.context();
    const page = await context.newPage();
    await startUp(page, suite.lab);
    await saveTodos(page, suite.lab, 600);
    const backup = await page.evaluate(async () => {
      const { lifecycle } = window.parts!;
      const text = (await lifecycle.reencrypted('a backup passphrase here'))!;
      const checked = await lifecycle.checkBackup(text, 'a backup passphrase here');
      return { keys: Object.keys(JSON.parse(text) as object), checked: checked.text === text };
    });
    expect(backup).toEqual({ keys: ['version', 'app', 'kdf', 'iterations', 'salt', 'iv', 'ciphertext'], checked: true });

    await page.evaluate(() => window.parts!.lifecycle.rekey('a new long passphrase'));
    expect(await storeState(page)).toMatchObject({ form: 'sealed', stored: [] });
    const stored = await page.evaluate(async () => {
      const text = (await window.parts!.lifecycle.storedText())!;
      return Object.keys(JSON.parse(text) as object);
    });
    expect(stored).toEqual(['version', 'app', 'kdf', 'iterations', 'salt', 'iv', 'ciphertext']);
    expect(await planTodo(page, 'todo:seed050', '2026-03-17')).toBe('applied');
    const state = await page.evaluate(async () => {
      const { store, crypto } = window.lab;
      const handle = await store.openStore();
      const read = await store.readVault(handle);
      handle.db.close();
      return { parts: crypto.isParted(read.value), count: read.parts?.size ?? 0 };
    });
    expect(state.parts).toBe(true);
    expect(state.count).toBeGreaterThan(3);
    // The protected vault's backup is the whole envelope of the stored document.
    const reopened = await page.evaluate(async () => {
      const { lifecycle } = window.parts!;
      const text = (await lifecycle.storedText())!;
      lifecycle.lock();
      const opened = await lifecycle.open({ auto: false, passphrase: 'a new long passphrase' });
      const checked = await lifecycle.checkBackup(text, 'a new long passphrase');
      return { opened: opened !== null, checked: checked.text === text };
    });
    expect(reopened).toEqual({ opened: true, checked: true });
  });
});
