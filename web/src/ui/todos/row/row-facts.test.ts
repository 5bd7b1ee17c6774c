import { describe, expect, it } from 'vitest';
import type { EngineClient } from '../../../core/engine';
import { prefetchRowFacts, rowFactsOf, sameFacts } from './row-facts';
import type { RowFacts } from './row-model';

function fakeEngine(answer: (ids: string[]) => Record<string, unknown>) {
  const calls: { method: string; params: Record<string, unknown> }[] = [];
  const engine: EngineClient = {
    call<T>(method: string, params: Record<string, unknown> = {}): T {
      calls.push({ method, params });
      return answer(params.ids as string[]) as T;
    },
    preparedDocument: () => null,
    readEnvelope: () => {
      throw new Error('not read here');
    },
    openDocument: () => {
      throw new Error('not opened here');
    },
    dispose: () => {},
  };
  return { engine, calls };
}

describe('row facts cache', () => {
  it('reads a list in one call and serves its rows from it until the state, day or minute moves', () => {
    const { engine, calls } = fakeEngine((ids) => Object.fromEntries(ids.map((id) => [id, { note: id === 'item:b' }])));
    prefetchRowFacts(engine, ['item:a', 'item:b'], 1, '2026-03-10', '2026-03-10T09:00:00');
    expect(rowFactsOf(engine, 'item:b', 1, '2026-03-10', '2026-03-10T09:00:45')).toEqual({ note: true });
    expect(calls).toHaveLength(1);
    expect(calls[0]).toEqual({
      method: 'todos.rowFacts',
      params: { ids: ['item:a', 'item:b'], today: '2026-03-10', now: '2026-03-10T09:00:00' },
    });
    for (const [version, today, now] of [
      [2, '2026-03-10', '2026-03-10T09:00:50'],
      [2, '2026-03-10', '2026-03-10T09:01:00'],
      [2, '2026-03-11', '2026-03-11T09:01:00'],
    ] as const) {
      const before = calls.length;
      rowFactsOf(engine, 'item:a', version, today, now);
      expect(calls.length, `${version} ${now}`).toBe(before + 1);
    }
  });

  it('asks only for rows not read yet and reads an unknown or refused answer as no facts', () => {
    let refuse = false;
    const { engine, calls } = fakeEngine(() => {
      if (refuse) throw new Error('Vault is locked');
      return {};
    });
    prefetchRowFacts(engine, ['item:a'], 7, '2026-03-10', '2026-03-10T09:00:00');
    prefetchRowFacts(engine, ['item:a', 'item:b'], 7, '2026-03-10', '2026-03-10T09:00:00');
    expect(calls.map((call) => call.params.ids)).toEqual([['item:a'], ['item:b']]);
    expect(rowFactsOf(engine, 'item:a', 7, '2026-03-10', '2026-03-10T09:00:00')).toEqual({});
    refuse = true;
    expect(rowFactsOf(engine, 'item:c', 7, '2026-03-10', '2026-03-10T09:00:00')).toEqual({});
  });

  it('keeps the object of facts that did not change across a change, and hands over new facts', () => {
    let day = '12 Mar';
    const { engine } = fakeEngine((ids) =>
      Object.fromEntries(ids.map((id) => [id, id === 'item:a' ? { dayLabel: day, subtasks: { done: 1, total: 3 } } : { note: true }])),
    );
    const a1 = rowFactsOf(engine, 'item:a', 1, '2026-03-10', '2026-03-10T09:00:00');
    const b1 = rowFactsOf(engine, 'item:b', 1, '2026-03-10', '2026-03-10T09:00:00');
    expect(rowFactsOf(engine, 'item:a', 2, '2026-03-10', '2026-03-10T09:00:00')).toBe(a1);
    day = '13 Mar';
    const a3 = rowFactsOf(engine, 'item:a', 3, '2026-03-10', '2026-03-10T09:00:00');
    expect(a3).not.toBe(a1);
    expect(a3).toEqual({ dayLabel: '13 Mar', subtasks: { done: 1, total: 3 } });
    // item:b was not read under version 2, so its old object is not at hand.
    expect(rowFactsOf(engine, 'item:b', 3, '2026-03-10', '2026-03-10T09:00:00')).toEqual(b1);
  });

  it('compares facts by what they say', () => {
    const cases: [RowFacts, RowFacts, boolean][] = [
      [{}, {}, true],
      [{ note: true, dayLabel: 'Today' }, { dayLabel: 'Today', note: true }, true],
      [{ subtasks: { done: 1, total: 2 } }, { subtasks: { done: 1, total: 2 } }, true],
      [{ subtasks: { done: 1, total: 2 } }, { subtasks: { done: 2, total: 2 } }, false],
      [{ note: true }, {}, false],
      [{}, { note: true }, false],
      [{ note: true }, { blocked: 1 }, false],
      [{ context: { id: 'p', kind: 'project', name: 'A', route: '#/p' } }, { context: { id: 'p', kind: 'project', name: 'A', route: '#/p', color: 'red' } }, false],
      [{ parent: { id: 'x', title: 'A' } }, { parent: { id: 'x', title: 'B' } }, false],
      [{ reminderFired: false }, { reminderFired: undefined }, false],
    ];
    for (const [a, b, same] of cases) expect(sameFacts(a, b), `${JSON.stringify(a)} ${JSON.stringify(b)}`).toBe(same);
  });
});
