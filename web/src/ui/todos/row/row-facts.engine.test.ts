// `todos.rowFacts` as the page's engine answers it: subtasks, parent,
// prerequisites, context, note, labels and reminder state of real records.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { EngineClient } from '../../../core/engine';
import { loadEngineForNode } from '../../../core/load-engine.node';

type Rec = Record<string, unknown>;

function todo(id: string, title: string, task: Rec, extra: Rec = {}): Rec {
  return {
    id,
    type: 'item',
    slug: id.slice(5),
    title,
    aliases: [],
    archived: null,
    created: '2026-03-01T09:00:00',
    createdBy: 'manual',
    updated: '2026-03-01T09:00:00',
    updatedBy: 'manual',
    task: { status: task.done ? 'done' : 'todo', done: null, ...task },
    ...extra,
  };
}

function run(engine: EngineClient, op: string, given: Rec) {
  const args = engine.call('ops.withIds', { op, args: given, nowMs: 0 });
  const call = { opId: `op-${op}`, op, args, at: '2026-03-01T09:00:00', actor: { who: 'mervo', device: 'mac' } };
  engine.call('engine.prepare', { call, nowMs: 0 });
  engine.call('engine.adopt');
}

describe('row facts from the engine', () => {
  let engine: EngineClient;
  beforeAll(async () => {
    engine = await loadEngineForNode();
    engine.call('engine.open', { document: engine.call('vault.defaultDocument') });
    run(engine, 'page.create', { id: 'place:home', type: 'place', title: 'Home' });
    const document = engine.call<{ recs: Rec[]; bodies: unknown[] }>('engine.snapshot');
    document.recs.push(
      todo('item:parent', 'Plant beds', { rank: 'a0', day: '2026-03-09' }),
      todo('item:kid1', 'Dig', { rank: 'a1', parentTask: 'item:parent', done: '2026-03-09T10:00:00' }),
      todo('item:kid2', 'Sow', { rank: 'a2', parentTask: 'item:parent', blockedBy: ['item:kid1', 'item:gone'] }),
      todo('item:gone', 'Old', { rank: 'a3' }),
      todo('item:home', 'Fix tap', { rank: 'a4', deadline: '2026-03-11' }, {
        links: { place: 'place:home' },
        time: { start: '2026-03-10T18:00', end: '2026-03-10T18:30', allDay: false, source: 'zarn' },
        reminders: [{ key: 'r1', offset: -30, fired: '2026-03-10T17:31:00' }],
      }),
      todo('item:noted', 'Read', { rank: 'a5' }, { body: { folder: 'folder:notes-inbox' } }),
    );
    document.bodies.push(['item:noted', '# Read\n\nChapter three first.']);
    engine.call('engine.close');
    engine.call('engine.open', { document });
  });
  afterAll(() => engine.dispose());

  it.each<[string, Rec]>([
    ['item:parent', { subtasks: { done: 1, total: 2 }, dayLabel: 'Mon 9. 3.' }],
    ['item:kid1', { parent: { id: 'item:parent', title: 'Plant beds' } }],
    ['item:kid2', { parent: { id: 'item:parent', title: 'Plant beds' }, blocked: 1 }],
    [
      'item:home',
      {
        context: { id: 'place:home', kind: 'place', name: 'Home', color: 'blue', route: '#/todos/at/home' },
        dayLabel: 'Today 18:00',
        deadlineLabel: 'Tomorrow',
        reminderTime: '17:30',
        reminderFired: true,
      },
    ],
    ['item:noted', { note: true }],
  ])('%s', (id, facts) => {
    const answer = engine.call<Record<string, Rec>>('todos.rowFacts', { ids: [id], today: '2026-03-10', now: '2026-03-10T17:45:00' });
    expect(answer[id]).toEqual(facts);
  });
});
