// The catalog as the shell reads it from the page's engine (`todos.catalog`)
// is the catalog of the whole saved document.
import { beforeAll, describe, expect, it } from 'vitest';
import type { EngineClient } from '../../core/engine';
import { loadEngineForNode } from '../../core/load-engine.node';
import { catalogOf } from './catalog';

type Rec = Record<string, unknown>;

function run(engine: EngineClient, op: string, given: Rec, n: number) {
  const args = engine.call('ops.withIds', { op, args: given, nowMs: n * 1000 });
  const call = { opId: `op-${n}`, op, args, at: '2026-03-01T09:00:00', actor: { who: 'mervo', device: 'mac' } };
  engine.call('engine.prepare', { call, nowMs: n * 1000 });
  engine.call('engine.adopt');
}

describe('catalog from the engine', () => {
  let engine: EngineClient;
  const compare = (a: string, b: string) => a.localeCompare(b, 'sl');
  const color = (id: string) => engine.call<string>('todos.color', { key: id });
  beforeAll(async () => {
    engine = await loadEngineForNode();
    engine.call('engine.open', { document: engine.call('vault.defaultDocument') });
    let n = 0;
    run(engine, 'page.create', { id: 'place:home', type: 'place', title: 'Home' }, ++n);
    run(engine, 'page.create', { id: 'project:garden', type: 'project', title: 'Garden' }, ++n);
    run(engine, 'todo.add', { id: 'item:open', text: 'Still to do' }, ++n);
    run(engine, 'todo.add', { id: 'item:closed', text: 'Finished' }, ++n);
    run(engine, 'todo.toggle', { id: 'item:closed' }, ++n);
  });

  it('matches the catalog of the saved document', () => {
    const doneOf = (id: string) => engine.call<boolean | null>('todos.done', { id }) ?? undefined;
    const fromAnswer = catalogOf(engine.call('todos.catalog'), compare, color, doneOf);
    const fromDocument = catalogOf(engine.call('engine.snapshot'), compare, color);
    expect(fromAnswer.projects).toEqual(fromDocument.projects);
    expect(fromAnswer.places).toEqual(fromDocument.places);
    expect(fromAnswer.projects.map((p) => p.title)).toContain('Garden');
    expect(fromAnswer.places.map((p) => p.title)).toContain('Home');
    for (const id of ['item:closed', 'item:open', 'item:nowhere', 'project:garden']) {
      expect(fromAnswer.todoDone(id)).toBe(fromDocument.todoDone(id));
    }
    expect(fromAnswer.todoDone('item:closed')).toBe(true);
    expect(fromAnswer.todoDone('item:open')).toBe(false);
    expect(fromAnswer.todoDone('item:nowhere')).toBeUndefined();
  });
});
