import { describe, expect, it } from 'vitest';
import type { ListGroup, TodoItem } from './list-types';
import { ancestorsIn, flatOrder, flattenTree, focusRow, LineCache, listLines, shownOrder, type Line, type LineOptions } from './tree';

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

/** The number of lines of each group: a header starts each. */
function blockSizesOf(lines: readonly Line[]): number[] {
  const sizes: number[] = [];
  for (const line of lines) {
    if (line.kind === 'header') sizes.push(1);
    else sizes[sizes.length - 1]!++;
  }
  return sizes;
}

describe('LineCache after a change', () => {
  const edit = (row: TodoItem, text: string): TodoItem => ({ ...row, text });
  const base = () => {
    const a = todo('a');
    const b = todo('b', 'a');
    const c = todo('c', 'b');
    const d = todo('d');
    const e = todo('e', 'd');
    const f = todo('f');
    return { rows: { a, b, c, d, e, f }, groups: [group('one', [a, b, c, d, e]), group('two', [f])] };
  };
  type Rows = ReturnType<typeof base>['rows'];
  const none = { groupCollapsed: () => false, branchCollapsed: () => false };
  const cases: [string, (rows: Rows) => ListGroup[], LineOptions?][] = [
    ['a todo edited in place', (r) => [group('one', [r.a, edit(r.b, 'B'), r.c, r.d, r.e]), group('two', [r.f])]],
    ['two todos edited, one of them hidden', (r) => [group('one', [edit(r.a, 'A'), r.b, edit(r.c, 'C'), r.d, r.e]), group('two', [r.f])], { ...none, branchCollapsed: (id) => id === 'b' }],
    ['a todo moved to another group', (r) => [group('one', [r.a, r.b, r.c, r.d]), group('two', [r.f, r.e])]],
    ['a todo inserted', (r) => [group('one', [r.a, todo('n', 'a'), r.b, r.c, r.d, r.e]), group('two', [r.f])]],
    ['a todo deleted', (r) => [group('one', [r.a, r.b, r.d, r.e]), group('two', [r.f])]],
    ['a todo given another parent', (r) => [group('one', [r.a, r.b, { ...r.c, parentTask: 'd' }, r.d, r.e]), group('two', [r.f])]],
    ['two todos swapped', (r) => [group('one', [r.a, r.b, r.c, r.e, r.d]), group('two', [r.f])]],
    ['a group gone', (r) => [group('two', [r.f])]],
    ['a group new in front', (r) => [group('zero', [todo('z')]), group('one', [r.a, r.b, r.c, r.d, r.e]), group('two', [r.f])]],
    ['a group collapsed', (r) => [group('one', [r.a, edit(r.b, 'B'), r.c, r.d, r.e]), group('two', [r.f])], { ...none, groupCollapsed: (g) => g.key === 'one' }],
  ];

  it.each(cases)('equals the lines built from scratch: %s', (_name, change, options = none) => {
    const { rows, groups } = base();
    const cache = new LineCache();
    cache.lines(groups, options, options);
    const next = change(rows);
    const lines = cache.lines(next, options, options);
    expect(lines).toEqual(listLines(next, options));
    // Every line names a group of the list it was built for.
    for (const line of lines) expect(next[line.groupIndex]).toBeDefined();
    expect(shownOrder(lines)).toEqual(shownOrder(listLines(next, options)));
    // The shown ids and block sizes are joined from the groups without reading lines.
    expect(cache.shownIds()).toEqual(shownOrder(lines));
    expect(cache.blockSizes()).toEqual(blockSizesOf(lines));
  });

  it('replaces only the lines of changed todos when the order and parents stayed', () => {
    const { rows, groups } = base();
    const cache = new LineCache();
    const first = cache.lines(groups, none, null);
    const edited = edit(rows.c, 'C');
    const next = [group('one', [rows.a, rows.b, edited, rows.d, rows.e]), groups[1]!];
    const second = cache.lines(next, none, null);
    expect(second).toEqual(listLines(next, none));
    const changed = second.findIndex((line) => line.kind === 'row' && line.todo === edited);
    second.forEach((line, index) => {
      if (index === changed || index === 0) expect(line).not.toBe(first[index]);
      else expect(line).toBe(first[index]);
    });
    // The header carries the new group (its count and label).
    expect(second[0]).toMatchObject({ kind: 'header', group: next[0] });
  });

  it('follows a branch collapsed and opened again', () => {
    const { rows, groups } = base();
    const cache = new LineCache();
    cache.lines(groups, none, null);
    const closed = { ...none, branchCollapsed: (id: string) => id === 'a' };
    const token = {};
    expect(shownOrder(cache.lines(groups, closed, token))).toEqual(['a', 'd', 'e', 'f']);
    const next = [group('one', [edit(rows.a, 'A'), rows.b, rows.c, rows.d, rows.e]), groups[1]!];
    expect(cache.lines(next, closed, token)).toEqual(listLines(next, closed));
    expect(cache.shownIds()).toEqual(['a', 'd', 'e', 'f']);
    expect(cache.blockSizes()).toEqual([4, 2]);
    expect(cache.lines(next, none, null)).toEqual(listLines(next, none));
    expect(cache.shownIds()).toEqual(['a', 'b', 'c', 'd', 'e', 'f']);
    expect(cache.blockSizes()).toEqual([6, 2]);
  });

  it('follows a group collapsed and expanded again', () => {
    const { rows, groups } = base();
    const cache = new LineCache();
    cache.lines(groups, none, null);
    const folded = { ...none, groupCollapsed: (entry: ListGroup) => entry.key === 'one' };
    expect(cache.lines(groups, folded, null)).toEqual(listLines(groups, folded));
    expect(cache.shownIds()).toEqual(['f']);
    expect(cache.blockSizes()).toEqual([1, 2]);
    const next = [group('one', [rows.a, edit(rows.b, 'B'), rows.c, rows.d, rows.e]), groups[1]!];
    expect(cache.lines(next, none, null)).toEqual(listLines(next, none));
    expect(cache.shownIds()).toEqual(['a', 'b', 'c', 'd', 'e', 'f']);
  });
});
