// The write path with a scripted engine session: ordering, failures and
// publishing. The real engine and storage run in the end-to-end tests.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { appState, publishState } from './app-state';
import { createLocalBackend, type SaveFunction } from './backend';
import { createDispatcher } from './dispatcher';
import type { EngineSession, Prepared, PreparedBatch } from './engine-session';
import { flush } from './flush';
import { reserveLiveEdit } from './live-edit';
import { createPrefStore } from './prefs';
import { manualTimers } from './manual-timers.test-helper';
import { createToastQueue } from './toasts';
import type { Call, RunResult, StateHandle } from './types';
import { UndoStack } from './undo-stack';
import { VaultConflictError } from '../vault/store';

/** An engine whose state is a counter; `add` changes it, `noop` does not. */
class ScriptedSession implements EngineSession {
  serial = 1;
  value = 0;
  prepared: { value: number } | null = null;
  seenByPrepare: number[] = [];
  journalEntries = new Map<string, RunResult>();

  prepare(call: Call): Prepared {
    this.seenByPrepare.push(this.value);
    if (call.op === 'fail') throw new Error('body exploded');
    const changed = call.op === 'add';
    this.prepared = { value: changed ? this.value + 1 : this.value };
    const result: RunResult = {
      txId: call.opId,
      op: call.op,
      actor: call.actor,
      at: call.at,
      changes: changed ? [{ kind: 'rec', id: 'item:x', before: this.value, after: this.value + 1 }] : [],
      undoable: changed,
      activity: [],
      ...(changed && { toast: { text: 'Added', undo: true } }),
    };
    this.journalEntries.set(call.opId, result);
    return { result, document: changed ? new TextEncoder().encode(String(this.prepared.value)) : null };
  }
  prepareBatch(calls: Call[]): PreparedBatch {
    const start = this.value;
    const steps = calls.map((call) => {
      const { result } = this.prepare(call);
      this.value = this.prepared!.value;
      return { result };
    });
    const end = this.value;
    this.value = start;
    this.prepared = { value: end };
    return { steps, document: end !== start ? new TextEncoder().encode(String(end)) : null };
  }
  preparePrefs(): Uint8Array {
    this.prepared = { value: this.value };
    return new Uint8Array([1]);
  }
  adopt(): StateHandle {
    if (this.prepared && this.prepared.value !== this.value) {
      this.value = this.prepared.value;
      this.serial++;
    }
    this.prepared = null;
    return this.current();
  }
  discard(): void {
    this.prepared = null;
  }
  current(): StateHandle {
    return { serial: this.serial, rev: this.value };
  }
  journal(txId: string) {
    return this.journalEntries.get(txId) ?? null;
  }
  loadBody() {
    return '';
  }
  activity() {
    return [];
  }
  snapshot() {
    return { value: this.value };
  }
  opDef(name: string) {
    return ['add', 'noop', 'fail', 'undo', 'redo'].includes(name)
      ? { name, label: name, mode: 'offline' as const, undoable: name === 'add' }
      : null;
  }
  makeId(ms: number) {
    return `id-${ms}-${Math.random()}`;
  }
  withIds(_op: string, args: Record<string, unknown>) {
    return args;
  }
  undoLocation() {
    return null;
  }
  close() {}
}

function deferred() {
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(save: SaveFunction) {
  const session = new ScriptedSession();
  const container = createLocalBackend(session, save);
  publishState(container.backend.init().state);
  const toasts = createToastQueue(manualTimers());
  const undoStack = new UndoStack();
  const dispatcher = createDispatcher({
    backend: () => container,
    toasts,
    undoStack,
    navigate: () => {},
    currentRoute: () => '#/todos',
    deviceName: () => 'desk',
  });
  return { session, container, toasts, undoStack, dispatcher };
}

describe('write path', () => {
  beforeEach(() => {
    appState.set({ ...appState.get(), state: null, version: 0 });
  });

  it('runs an operation submitted during a save against the state that save produced', async () => {
    const gate = deferred();
    let saves = 0;
    const { session, dispatcher } = setup(async () => {
      saves++;
      if (saves === 1) await gate.promise;
    });
    const first = dispatcher.dispatch('add');
    const second = dispatcher.dispatch('add');
    await Promise.resolve();
    expect(session.seenByPrepare).toEqual([0]);
    gate.resolve();
    await Promise.all([first, second]);
    expect(session.seenByPrepare).toEqual([0, 1]);
    expect(session.value).toBe(2);
  });

  it.each([
    ['waits for the frame that draws the change before it', false, [0]],
    ['goes on at once on a hidden page', true, [0, 1]],
  ])('a rule call queued behind a change %s', async (_name, hidden, preparedBeforeFrame) => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (run: FrameRequestCallback) => frames.push(run));
    vi.stubGlobal('document', { hidden });
    try {
      const gate = deferred();
      let saves = 0;
      const { session, dispatcher } = setup(async () => {
        saves++;
        if (saves === 1) await gate.promise;
      });
      const user = dispatcher.dispatch('add');
      const rule = dispatcher.dispatch('add', {}, { rule: true, quiet: true });
      gate.resolve();
      await user;
      await new Promise((done) => setTimeout(done, 0));
      expect(session.seenByPrepare).toEqual(preparedBeforeFrame);
      // The frame is drawn: the rule call runs on the state the change produced.
      for (const run of frames.splice(0)) run(0);
      await rule;
      expect(session.seenByPrepare).toEqual([0, 1]);
      expect(session.value).toBe(2);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('publishes nothing before the document is stored, and nothing when storing fails', async () => {
    const gate = deferred();
    const { dispatcher, toasts } = setup(() => gate.promise);
    const versionBefore = appState.get().version;
    const pending = dispatcher.dispatch('add');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(appState.get().version).toBe(versionBefore);
    gate.reject(new Error('Save failed. Check free space and export a backup.'));
    expect(await pending).toBeUndefined();
    expect(appState.get().version).toBe(versionBefore);
    expect(toasts.toasts.get().map((t) => [t.text, t.tone])).toEqual([
      ['Save failed. Check free space and export a backup.', 'error'],
    ]);
  });

  it('keeps failing after a conflict and never adopts the refused change', async () => {
    const { session, dispatcher, toasts, undoStack } = setup(() => Promise.reject(new VaultConflictError()));
    const versionBefore = appState.get().version;
    expect(await dispatcher.dispatch('add')).toBeUndefined();
    expect(await dispatcher.dispatch('add')).toBeUndefined();
    expect(session.value).toBe(0);
    expect(session.prepared).toBeNull();
    expect(appState.get().version).toBe(versionBefore);
    expect(undoStack.top()).toBeUndefined();
    const message = 'Another window changed this vault. Reload the saved version to continue.';
    expect(toasts.toasts.get().map((t) => t.text)).toEqual([message, message]);
  });

  it('writes nothing for an operation that changes nothing, but journals it', async () => {
    let saves = 0;
    const { container, dispatcher } = setup(async () => {
      saves++;
    });
    const result = await dispatcher.dispatch('noop');
    expect(saves).toBe(0);
    expect(result?.undoable).toBe(false);
    expect(container.backend.journal(result!.txId)).toEqual(result);
  });

  it('turns a failing body into an invalid error with its message', async () => {
    const errors: string[] = [];
    const { dispatcher } = setup(async () => {});
    await dispatcher.dispatch('fail', {}, { onError: (error) => errors.push(`${error.code}: ${error.message}`) });
    await dispatcher.dispatch('missing', {}, { onError: (error) => errors.push(`${error.code}: ${error.message}`) });
    expect(errors).toEqual(['invalid: body exploded', 'invalid: Unknown action missing']);
  });

  it('refuses every call once closed', async () => {
    const { container, dispatcher } = setup(async () => {});
    container.close();
    const errors: string[] = [];
    await dispatcher.dispatch('add', {}, { onError: (error) => errors.push(`${error.code}: ${error.message}`) });
    expect(errors).toEqual(['locked: Vault is locked']);
  });

  it('offers Undo only for undoable results and says when there is nothing to undo or redo', async () => {
    const { dispatcher, toasts, undoStack } = setup(async () => {});
    await dispatcher.undo();
    await dispatcher.redo();
    const result = await dispatcher.dispatch('add');
    expect(undoStack.top()).toBe(result!.txId);
    expect(toasts.toasts.get().map((t) => [t.text, t.undoTx])).toEqual([
      ['Nothing to undo', undefined],
      ['Nothing to redo', undefined],
      ['Added', result!.txId],
    ]);
  });
});

describe('flush', () => {
  const context = (failure: () => string | null = () => null) => ({ idle: () => Promise.resolve(), failure });

  it('fails when a live edit is refused while the flush waits for it', async () => {
    const edit = reserveLiveEdit(() => false);
    const flushing = flush(context());
    await edit.run(() => 'saved');
    await expect(flushing).rejects.toThrow('An edit could not be saved. Return to your draft.');
  });

  it('waits for a live edit that saves', async () => {
    const edit = reserveLiveEdit(() => true);
    const flushing = flush(context());
    await edit.run(async () => 'saved');
    await expect(flushing).resolves.toBeUndefined();
  });

  it('fails every later flush after a preference save failed', async () => {
    const prefs = createPrefStore({}, () => Promise.reject(new Error('Save failed. Check free space and export a backup.')));
    await prefs.setPref('theme', 'light');
    expect(prefs.getPref('theme')).toBe('light');
    for (let i = 0; i < 2; i++) {
      await expect(flush(context(prefs.failure))).rejects.toThrow('Save failed. Check free space and export a backup.');
    }
  });
});
