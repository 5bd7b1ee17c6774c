import { describe, expect, it } from 'vitest';
import type { EngineClient } from '../../../core/engine';
import { prefetchRowFacts, rowFactsOf } from './row-facts';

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
});
