// Reminders that fall due together fire as one batch with one save, through
// the real engine, backend, dispatcher and firing loop; the save function is
// scripted so that it can fail or be held.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { EngineClient } from '../core/engine';
import { loadEngineForNode } from '../core/load-engine.node';
import { appState, publishState } from '../ops/app-state';
import { createLocalBackend, type BackendContainer } from '../ops/backend';
import { createDispatcher } from '../ops/dispatcher';
import { manualTimers } from '../ops/manual-timers.test-helper';
import { createToastQueue } from '../ops/toasts';
import type { Call } from '../ops/types';
import { UndoStack } from '../ops/undo-stack';
import { openSession } from '../ops/wasm-session';
import { FiringLoop, RETRY_MS, type Announcement } from './firing-loop';
import { engineReads } from './reminder-reads';

type Rec = Record<string, unknown>;
interface Doc {
  recs: Array<{ id: string; title?: string; reminders?: Array<Rec> }>;
  activity: Array<{ subject?: string; text?: string; kind?: string }>;
  meta: Rec;
}

const NOW = '2026-03-10T09:00:00';
const CLOCK = new Date(2026, 2, 10, 9, 0, 0);
const decoder = new TextDecoder();

/** Owners and their reminder keys; every entry fell due at 08:00. */
const OWNERS: Array<[string, string[]]> = [
  ['item:water', ['r1']],
  ['item:call', ['r1', 'r2']],
  ['item:post', ['r1']],
  ['item:bake', ['r1']],
];

function run(engine: EngineClient, op: string, args: Rec, n: number): void {
  const call = { opId: `setup-${n}`, op, args, at: '2026-03-09T12:00:00', actor: { who: 'mervo', device: 'desk' } };
  engine.call('engine.prepare', { call, nowMs: n * 1000 });
  engine.call('engine.adopt');
}

/** A document whose first `count` reminder entries (in OWNERS order) are due. */
function documentWith(engine: EngineClient, count: number): string {
  engine.call('engine.open', { document: engine.call('vault.defaultDocument') });
  let n = 0;
  let left = count;
  for (const [id, keys] of OWNERS) {
    run(engine, 'todo.add', { id, text: `Todo ${id.slice(5)}` }, ++n);
    for (const key of keys) {
      const at = left-- > 0 ? '2026-03-10T08:00:00' : '2026-03-12T08:00:00';
      run(engine, 'reminder.add', { id, key, entry: { at } }, ++n);
    }
  }
  return JSON.stringify(engine.call('engine.snapshot'));
}

function deferred() {
  let resolve!: () => void;
  const promise = new Promise<void>((res) => (resolve = res));
  return { promise, resolve };
}

interface Bench {
  engine: EngineClient;
  container: BackendContainer;
  dispatcher: ReturnType<typeof createDispatcher>;
  saved: string[];
  /** Set to make the next saves fail, or to hold them until resolved. */
  failing: boolean;
  hold: Promise<void> | null;
  prepares: number;
  announced: Announcement[];
  loop: FiringLoop;
  wall: number;
}

async function bench(engine: EngineClient, documentText: string): Promise<Bench> {
  const { session } = openSession(engine, documentText, 0);
  const counted = { ...session };
  const b = {} as Bench;
  counted.prepare = (call) => (b.prepares++, session.prepare(call));
  counted.prepareBatch = (calls) => (b.prepares++, session.prepareBatch(calls));
  const container = createLocalBackend(counted, async (plaintext) => {
    if (b.hold) await b.hold;
    if (b.failing) throw new Error('Save failed. Check free space and export a backup.');
    b.saved.push(decoder.decode(plaintext));
  });
  publishState(container.backend.init().state);
  const dispatcher = createDispatcher({
    backend: () => container,
    toasts: createToastQueue(manualTimers()),
    undoStack: new UndoStack(),
    navigate: () => {},
    currentRoute: () => '#/todos',
    deviceName: () => 'desk',
    clock: () => CLOCK,
  });
  const reads = engineReads(engine);
  Object.assign(b, { engine, container, dispatcher, saved: [], failing: false, hold: null, prepares: 0, announced: [], wall: CLOCK.getTime() });
  b.loop = new FiringLoop({
    reads,
    stateKey: () => appState.get().version,
    now: () => NOW,
    wall: () => b.wall,
    fireRules: (op, list) => dispatcher.dispatchRules(list.map((args) => ({ op, args }))),
    visible: () => true,
    notify: () => {},
    showBanner: (announcement) => b.announced.push(announcement),
  });
  return b;
}

const snapshot = (b: Bench) => b.container.snapshot() as Doc;
const firedHandles = (doc: Doc) =>
  doc.recs.flatMap((rec) => (Array.isArray(rec.reminders) ? rec.reminders : []).filter((entry) => entry.fired === NOW).map((entry) => `${rec.id}#${String(entry.key)}`));
const firedLines = (doc: Doc) => doc.activity.filter((line) => line.text === 'Reminder fired at 09:00').map((line) => line.subject);
/** The handles of the first `count` entries, sorted. */
const allDue = (count: number) =>
  OWNERS.flatMap(([id, keys]) => keys.map((key) => `${id}#${key}`))
    .slice(0, count)
    .sort();

describe('reminders that fall due together', () => {
  let engine: EngineClient;
  beforeEach(async () => {
    engine = await loadEngineForNode();
    appState.set({ ...appState.get(), state: null, version: 0 });
  });
  afterEach(() => engine.dispose());

  it.each([
    { name: 'one due', due: 1, failFirst: false, userCall: false },
    { name: 'many due', due: 5, failFirst: false, userCall: false },
    { name: 'a failed save keeps all pending', due: 5, failFirst: true, userCall: false },
    { name: 'a user call in between', due: 4, failFirst: false, userCall: true },
  ])('$name', async ({ due, failFirst, userCall }) => {
    const b = await bench(engine, documentWith(engine, due));
    const before = snapshot(b);
    const expected = allDue(due);

    b.failing = failFirst;
    const gate = deferred();
    if (userCall) b.hold = gate.promise;
    const tick = b.loop.tick();
    let user: Promise<unknown> = Promise.resolve();
    if (userCall) {
      // Queued while the batch's save is held: it runs after it, on its state.
      await expect.poll(() => b.prepares).toBe(1);
      user = b.dispatcher.dispatch('todo.add', { id: 'item:typed', text: 'Typed meanwhile' });
      b.hold = null;
      gate.resolve();
    }
    await tick;
    await user;

    if (failFirst) {
      // Nothing fired, nothing announced, the store holds what it held.
      expect(b.saved).toEqual([]);
      expect(snapshot(b)).toEqual(before);
      expect(b.engine.preparedDocument()).toBeNull();
      expect(b.announced).toEqual([]);
      // Each entry is tried again after the wait, all in one save.
      b.failing = false;
      await b.loop.tick();
      expect(b.saved).toEqual([]);
      b.wall += RETRY_MS;
      await b.loop.tick();
    }
    const doc = snapshot(b);
    expect(firedHandles(doc).sort()).toEqual(expected);
    expect(firedLines(doc).sort()).toEqual(expected.map((handle) => handle.split('#')[0]));
    expect(b.announced.map((a) => `${a.owner}#${a.key}`).sort()).toEqual(expected);
    // One save for the whole batch, plus the user's own.
    expect(b.saved).toHaveLength(userCall ? 2 : 1);
    expect(JSON.parse(b.saved.at(-1)!)).toEqual(doc);
    if (userCall) {
      // The user's change was prepared on the fired state and lost nothing.
      const firstSave = JSON.parse(b.saved[0]!) as Doc;
      expect(firstSave.recs.some((rec) => rec.id === 'item:typed')).toBe(false);
      expect(firedHandles(firstSave).sort()).toEqual(expected);
      expect(doc.recs.some((rec) => rec.id === 'item:typed')).toBe(true);
    }
    // The next tick finds nothing due and saves nothing.
    const saves = b.saved.length;
    await b.loop.tick();
    expect(b.saved).toHaveLength(saves);
  });

  it('keeps each call its own transaction: the same document as firing one at a time', async () => {
    const text = documentWith(engine, 5);
    const b = await bench(engine, text);
    const calls: Call[] = allDue(5).map((handle, index) => {
      const [id, key] = handle.split('#');
      return { opId: `fire-${index}`, op: 'reminder.fire', args: { id, key, at: NOW }, at: NOW, actor: { who: 'rule' } };
    });
    // A refused call in the middle is skipped; the others still run.
    calls.splice(2, 0, { ...calls[0]!, opId: 'fire-missing', args: { id: 'item:water', key: 'r9', at: NOW } });
    const outcome = await b.container.backend.submitBatch(calls);
    expect(outcome.status).toBe('applied');
    if (outcome.status !== 'applied') return;
    expect(outcome.steps.map((step) => step.error?.message ?? step.result?.txId)).toEqual([
      'fire-0',
      'fire-1',
      'Reminder not found',
      'fire-2',
      'fire-3',
      'fire-4',
    ]);
    for (const call of calls) {
      expect(b.container.backend.journal(call.opId)?.op ?? null).toBe(call.opId === 'fire-missing' ? null : 'reminder.fire');
    }
    const batched = snapshot(b);

    const single = await loadEngineForNode();
    try {
      single.call('engine.open', { documentText: text });
      for (const call of calls) {
        try {
          single.call('engine.prepare', { call, nowMs: 0 });
        } catch {
          continue;
        }
        single.call('engine.adopt');
      }
      const oneByOne = single.call<Doc>('engine.snapshot');
      // Only the count of writes differs: five saves against one.
      expect(oneByOne.meta.writes).toBe(Number(batched.meta.writes) + 4);
      expect({ ...batched, meta: { ...batched.meta, writes: 0 } }).toEqual({ ...oneByOne, meta: { ...oneByOne.meta, writes: 0 } });
    } finally {
      single.dispose();
    }
  });
});
