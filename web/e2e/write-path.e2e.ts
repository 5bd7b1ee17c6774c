// The write path through the real engine, Web Crypto and IndexedDB: the
// dispatcher submits, the backend prepares, the vault encrypts and stores,
// and only then does the published state move.
import { beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';

declare global {
  interface Window {
    app: {
      dispatch: (op: string, args: Record<string, unknown>) => Promise<unknown>;
      version: () => number;
      stored: () => Promise<string | null>;
      overwriteStored: (text: string) => Promise<void>;
      title: (id: string) => string | null;
      errors: string[];
      undo: () => Promise<void>;
    };
  }
}

describe('write path', () => {
  const suite = browserSuite();
  let page: Page;

  beforeEach(async () => {
    page = await suite.page();
    await page.goto(`${suite.lab}/`);
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
    await page.evaluate(async () => {
      const { lifecycle, backend, dispatcher, appState, toasts, UndoStack, store, loadEngine } = window.lab;
      const engine = await loadEngine();
      const vault = new lifecycle.VaultLifecycle(engine, { hidden: () => false, onConflict: () => {} });
      await vault.start();
      const opened = await vault.open({ auto: true });
      if (opened === null) throw new Error('open was overtaken');
      const container = backend.createLocalBackend(opened.session, vault.save);
      appState.publishState(container.backend.init().state);
      const errors: string[] = [];
      const queue = toasts.createToastQueue();
      queue.toasts.subscribe((list) => {
        for (const toast of list) if (toast.tone === 'error' && !errors.includes(toast.text)) errors.push(toast.text);
      });
      const undoStack = new UndoStack();
      const ui = dispatcher.createDispatcher({
        backend: () => container,
        toasts: queue,
        undoStack,
        navigate: () => {},
        currentRoute: () => '#/inbox',
        deviceName: () => 'lab',
      });
      const db = await store.openStore();
      window.app = {
        dispatch: (op, args) => ui.dispatch(op, args),
        version: () => appState.appState.get().version,
        stored: async () => {
          const value = await store.readCurrent(db);
          return value === null ? null : typeof value === 'string' ? value : store.stampMark(value);
        },
        overwriteStored: async (text) => {
          await store.writeVault(db, await store.readCurrent(db), text);
        },
        title: (id) => {
          const snapshot = container.snapshot() as { recs: { id: string; title?: string }[] };
          return snapshot.recs.find((record) => record.id === id)?.title ?? null;
        },
        errors,
        undo: () => ui.undo(),
      };
    });
  });

  const todo = (id: string, title: string) => ({ id, title, facets: { task: { status: 'todo', done: null } } });

  it('runs an operation submitted during a save against the state that save produced', async () => {
    const outcome = await page.evaluate(async (args) => {
      const before = window.app.version();
      const created = window.app.dispatch('item.create', args.todo);
      const renamed = window.app.dispatch('item.rename', { id: 'todo:lab1', title: 'Call Ana today' });
      const results = await Promise.all([created, renamed]);
      return { ok: results.every(Boolean), moved: window.app.version() - before, title: window.app.title('todo:lab1'), errors: window.app.errors };
    }, { todo: todo('todo:lab1', 'Call Ana') });
    expect(outcome).toEqual({ ok: true, moved: 2, title: 'Call Ana today', errors: [] });
  });

  it('writes nothing for an operation that changes nothing', async () => {
    const outcome = await page.evaluate(async (args) => {
      await window.app.dispatch('item.create', args.todo);
      const stored = await window.app.stored();
      const version = window.app.version();
      const result = await window.app.dispatch('item.rename', { id: 'todo:lab2', title: 'Water plants' });
      return { ok: Boolean(result), same: (await window.app.stored()) === stored, moved: window.app.version() - version };
    }, { todo: todo('todo:lab2', 'Water plants') });
    expect(outcome).toEqual({ ok: true, same: true, moved: 0 });
  });

  it('keeps the screen state when another window changed the vault, and keeps failing the same way', async () => {
    const outcome = await page.evaluate(async (args) => {
      await window.app.dispatch('item.create', args.todo);
      const theirs = (await window.app.stored())!.replace('"version":1', '"version": 1');
      await window.app.overwriteStored(theirs);
      const version = window.app.version();
      const first = await window.app.dispatch('item.rename', { id: 'todo:lab3', title: 'Mine' });
      const second = await window.app.dispatch('item.rename', { id: 'todo:lab3', title: 'Mine again' });
      return {
        results: [first ?? null, second ?? null],
        moved: window.app.version() - version,
        title: window.app.title('todo:lab3'),
        errors: window.app.errors,
        theirsKept: (await window.app.stored()) === theirs,
      };
    }, { todo: todo('todo:lab3', 'Theirs') });
    expect(outcome).toEqual({
      results: [null, null],
      moved: 0,
      title: 'Theirs',
      errors: ['Another window changed this vault. Reload the saved version to continue.'],
      theirsKept: true,
    });
  });

  it('publishes nothing when the encrypted write fails', async () => {
    const outcome = await page.evaluate(async () => {
      // Notes of 490000 characters each: the eleventh takes the document over
      // its size limit, so encryption refuses it and nothing may be published.
      const text = 'x'.repeat(490_000);
      for (let i = 1; i <= 10; i++) {
        await window.app.dispatch('page.create', { type: 'note', id: `note:big${i}`, title: `Big ${i}` });
        if (!(await window.app.dispatch('body.set', { id: `note:big${i}`, body: text }))) return { early: i, errors: window.app.errors };
      }
      await window.app.dispatch('page.create', { type: 'note', id: 'note:big11', title: 'Big 11' });
      const stored = await window.app.stored();
      const version = window.app.version();
      const result = await window.app.dispatch('body.set', { id: 'note:big11', body: text });
      return {
        result: result ?? null,
        moved: window.app.version() - version,
        same: (await window.app.stored()) === stored,
        errors: window.app.errors,
      };
    });
    expect(outcome).toEqual({
      result: null,
      moved: 0,
      same: true,
      errors: ['Vault is full. Export a backup before removing items.'],
    });
  });
});
