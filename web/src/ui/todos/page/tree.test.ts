import { describe, expect, it } from 'vitest';
import type { ListGroup, TodoItem } from './list-types';
import { ancestorsIn, flatOrder, flattenTree, focusRow, LineCache, listLines, shownOrder } from './tree';

const todo = (id: string, parentTask?: string): TodoItem => ({ id, text: id, ...(parentTask && { parentTask }) });

const group = (key: string, rows: TodoItem[]): ListGroup => ({ key, label: key, drop: `keep:${key}`, count: rows.length, rows });

describe('flattenTree', () => {
  const rows = [todo('a'), todo('b', 'a'), todo('c', 'b'), todo('d'), todo('e', 'a'), todo('f', 'elsewhere')];

  it.each([
    ['nothing collapsed', [], [['a', 0, 2], ['b', 1, 1], ['c', 2, 0], ['e', 1, 0], ['d', 0, 0], ['f', 0, 0]]],
    ['a collapsed keeps its child count', ['a'], [['a', 0, 2], ['d', 0, 0], ['f', 0, 0]]],
    ['b collapsed', ['b'], [['a', 0, 2], ['b', 1, 1], ['e', 1, 0], ['d', 0, 0], ['f', 0, 0]]],
  ] as const)('%s', (_name, collapsed, expected) => {
    const out = flattenTree(rows, (id) => (collapsed as readonly string[]).includes(id));
    expect(out.map((entry) => [entry.todo.id, entry.depth, entry.childCount])).toEqual(expected);
  });

  it('shows a todo whose parent lies in another group as a root without indentation', () => {
    expect(flattenTree([todo('x', 'other-group')], () => false)).toEqual([{ todo: todo('x', 'other-group'), depth: 0, childCount: 0 }]);
  });

  it('never loses todos caught in a parent cycle', () => {
    const out = flattenTree([todo('p', 'q'), todo('q', 'p')], () => false);
    expect(out.map((entry) => entry.todo.id).sort()).toEqual(['p', 'q']);
  });
});

describe('orders', () => {
  const groups = [group('g1', [todo('a'), todo('b', 'a'), todo('c')]), group('g2', [todo('d'), todo('e', 'd')])];

  it.each([
    ['all expanded', [], [], ['a', 'b', 'c', 'd', 'e']],
    ['a group collapsed', ['g1'], [], ['d', 'e']],
    ['a branch collapsed', [], ['a'], ['a', 'c', 'd', 'e']],
    ['both', ['g2'], ['a'], ['a', 'c']],
  ] as const)('shown order with %s; the flat order keeps everything', (_name, groupsCollapsed, branches, shown) => {
    const lines = listLines(groups, {
      groupCollapsed: (g) => (groupsCollapsed as readonly string[]).includes(g.key),
      branchCollapsed: (id) => (branches as readonly string[]).includes(id),
    });
    expect(shownOrder(lines)).toEqual(shown);
    expect(flatOrder(groups)).toEqual(['a', 'b', 'c', 'd', 'e']);
    expect(lines.filter((line) => line.kind === 'header')).toHaveLength(2);
  });

  it.each([
    [['a', 'b'], 'b', 'b'],
    [['a', 'b'], 'gone', 'a'],
    [['a', 'b'], null, 'a'],
    [[], 'a', null],
  ] as const)('focus row of %o after %s is %s', (shown, last, expected) => {
    expect(focusRow(shown, last)).toBe(expected);
  });

  it('finds the ancestors of a todo inside its group', () => {
    const rows = [todo('a'), todo('b', 'a'), todo('c', 'b'), todo('x', 'outside')];
    expect(ancestorsIn(rows, 'c')).toEqual(['b', 'a']);
    expect(ancestorsIn(rows, 'x')).toEqual([]);
  });
});

describe('LineCache', () => {
  const none = { groupCollapsed: () => false, branchCollapsed: () => false };

  it('keeps the lines of a group object it has seen and flattens only new groups', () => {
    const cache = new LineCache();
    const one = group('one', [todo('a'), todo('b', 'a')]);
    const two = group('two', [todo('c')]);
    const first = cache.lines([one, two], none, null);
    expect(first).toEqual(listLines([one, two], none));
    const changed = group('two', [todo('c'), todo('d')]);
    const second = cache.lines([one, changed], none, null);
    expect(second).toEqual(listLines([one, changed], none));
    expect(second[0]).toBe(first[0]);
    expect(second[1]).toBe(first[1]);
    expect(second[3]).not.toBe(first[3]);
  });

  it.each([
    ['another place', (one: ListGroup, two: ListGroup) => [two, one], null, none],
    ['other collapsed branches', (one: ListGroup, two: ListGroup) => [one, two], {}, { ...none, branchCollapsed: (id: string) => id === 'a' }],
    ['the group collapsed', (one: ListGroup, two: ListGroup) => [one, two], null, { ...none, groupCollapsed: (entry: ListGroup) => entry.key === 'one' }],
  ] as const)('flattens a group again at %s', (_name, order, collapsed, options) => {
    const cache = new LineCache();
    const one = group('one', [todo('a'), todo('b', 'a')]);
    const two = group('two', [todo('c')]);
    cache.lines([one, two], none, null);
    const groups = order(one, two);
    expect(cache.lines(groups, options, collapsed)).toEqual(listLines(groups, options));
  });
});
