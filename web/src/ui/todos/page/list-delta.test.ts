import { describe, expect, it } from 'vitest';
import { DeltaMismatch, expandList, ListReader, type DeltaGroup, type ListAnswer } from './list-delta';
import type { ListGroup, ListResult, TodoItem } from './list-types';

const todo = (id: string, text = id): TodoItem => ({ id, text });
const group = (key: string, rows: TodoItem[]): ListGroup => ({ key, label: key, drop: `keep:${key}`, count: rows.length, rows });

function result(groups: ListGroup[], answer: number): ListResult & { answer: number } {
  return {
    view: { key: 'all', kind: 'all', label: 'All', route: '#/todos' },
    layout: 'list',
    group: 'project',
    groupLabel: 'Project',
    sort: 'manual',
    groups,
    count: groups.reduce((sum, entry) => sum + entry.rows.length, 0),
    total: groups.reduce((sum, entry) => sum + entry.rows.length, 0),
    filter: { text: '', tooLong: false, known: 0, clauses: [], quick: [] },
    add: { defaults: {}, placeholder: 'Add a todo…' },
    empty: { text: 'No todos.' },
    answer,
  };
}

function delta(groups: DeltaGroup[], since: number, answer: number): ListAnswer & { since: number } {
  const { groups: _groups, ...rest } = result([], answer);
  return { ...rest, groups, since };
}

const a = todo('a');
const b = todo('b');
const c = todo('c');
const d = todo('d');
const held = result([group('p:one', [a, b, c]), group('p:two', [d])], 1);

describe('expandList', () => {
  const headOf = (key: string, count: number) => ({ key, label: key, drop: `keep:${key}`, count });
  it.each([
    ['every group unchanged', [0, 1], [['a', 'b', 'c'], ['d']]],
    ['groups reordered', [1, 0], [['d'], ['a', 'b', 'c']]],
    ['a row changed in place', [{ ...headOf('p:one', 3), rows: [[0, 1], todo('b', 'B'), [2, 1]] }, 1], [['a', 'B', 'c'], ['d']]],
    ['rows reordered', [{ ...headOf('p:one', 3), rows: [[2, 1], [0, 2]] }, 1], [['c', 'a', 'b'], ['d']]],
    ['a row inserted', [{ ...headOf('p:one', 4), rows: [[0, 1], todo('n'), [1, 2]] }, 1], [['a', 'n', 'b', 'c'], ['d']]],
    ['a row deleted', [{ ...headOf('p:one', 2), rows: [[0, 1], [2, 1]] }, 1], [['a', 'c'], ['d']]],
    ['a row moved to another group', [{ ...headOf('p:one', 2), rows: [[1, 2]] }, { ...headOf('p:two', 2), rows: [todo('a'), [0, 1]] }], [['b', 'c'], ['a', 'd']]],
    ['a new group', [0, 1, { ...headOf('none', 1), rows: [todo('x')] }], [['a', 'b', 'c'], ['d'], ['x']]],
    ['a group gone', [1], [['d']]],
  ] as const)('%s', (_name, groups, expected) => {
    const out = expandList(held, delta(groups as unknown as DeltaGroup[], 1, 2));
    expect(out.groups.map((entry) => entry.rows.map((row) => row.text))).toEqual(expected);
    expect('since' in out).toBe(false);
    expect((out as { answer?: number }).answer).toBe(2);
  });

  it('reuses the held group and row objects for what did not change', () => {
    const out = expandList(held, delta([{ ...headOf('p:one', 3), rows: [[0, 1], todo('b', 'B'), [2, 1]] }, 1], 1, 2));
    expect(out.groups[1]).toBe(held.groups[1]);
    expect(out.groups[0]!.rows[0]).toBe(a);
    expect(out.groups[0]!.rows[2]).toBe(c);
    expect(out.groups[0]!.rows[1]).not.toBe(b);
    expect(out.groups[0]).not.toHaveProperty('since');
  });

  it.each([
    ['a group index past the end', [2]],
    ['a run past the held rows', [{ key: 'p:one', label: '', drop: '', count: 2, rows: [[2, 2]] }]],
    ['a run of no rows', [{ key: 'p:one', label: '', drop: '', count: 0, rows: [[0, 0]] }]],
    ['a run in a group the page does not hold', [{ key: 'p:new', label: '', drop: '', count: 1, rows: [[0, 1]] }]],
  ] as const)('refuses %s', (_name, groups) => {
    expect(() => expandList(held, delta(groups as unknown as DeltaGroup[], 1, 2))).toThrow(DeltaMismatch);
  });
});

describe('ListReader', () => {
  it('sends the held token for the same params only, and asks again whole when a delta does not fit', () => {
    const asked: Record<string, unknown>[] = [];
    const answers: ListAnswer[] = [
      held,
      delta([1, 0], 1, 2),
      result([group('none', [a])], 3),
      delta([5], 3, 4),
      result([group('none', [b])], 5),
    ];
    const reader = new ListReader((params) => {
      asked.push(params);
      return answers.shift()!;
    });
    expect(reader.read({ view: 'all' }).groups).toBe(held.groups);
    expect(reader.read({ view: 'all' }).groups.map((entry) => entry.key)).toEqual(['p:two', 'p:one']);
    expect(reader.read({ view: 'today' }).groups[0]!.rows).toEqual([a]);
    // A delta naming a group the page does not hold: the whole list is asked for.
    expect(reader.read({ view: 'today' }).groups[0]!.rows).toEqual([b]);
    expect(asked).toEqual([{ view: 'all' }, { view: 'all', since: 1 }, { view: 'today' }, { view: 'today', since: 3 }, { view: 'today' }]);
  });

  it('asks a window only when told, and reads the whole list next against the window it holds', () => {
    const asked: Record<string, unknown>[] = [];
    const window = { ...result([group('p:one', [a, b]), group('p:two', [])], 1), partial: true };
    const answers: ListAnswer[] = [window, delta([{ key: 'p:one', label: 'p:one', drop: 'keep:p:one', count: 3, rows: [[0, 2], c] }, { key: 'p:two', label: 'p:two', drop: 'keep:p:two', count: 1, rows: [d] }], 1, 2)];
    const reader = new ListReader((params) => {
      asked.push(params);
      return answers.shift()!;
    });
    expect(reader.read({ view: 'all' }, { rows: 2 }).partial).toBe(true);
    const whole = reader.read({ view: 'all' });
    expect(whole.partial).toBeUndefined();
    expect(whole.groups.map((entry) => entry.rows.map((row) => row.id))).toEqual([['a', 'b', 'c'], ['d']]);
    expect(whole.groups[0]!.rows[0]).toBe(a);
    expect(asked).toEqual([{ view: 'all', window: { rows: 2 } }, { view: 'all', since: 1 }]);
  });

  it('holds nothing after a failed read', () => {
    let fail = false;
    const asked: Record<string, unknown>[] = [];
    const reader = new ListReader((params) => {
      asked.push(params);
      if (fail) throw new Error('Vault is locked');
      return held;
    });
    reader.read({ view: 'all' });
    fail = true;
    expect(() => reader.read({ view: 'all' })).toThrow('Vault is locked');
    fail = false;
    reader.read({ view: 'all' });
    expect(asked).toEqual([{ view: 'all' }, { view: 'all', since: 1 }, { view: 'all' }]);
  });
});
