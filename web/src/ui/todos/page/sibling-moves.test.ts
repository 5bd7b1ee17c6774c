import { describe, expect, it } from 'vitest';
import type { TodoItem } from './list-types';
import { moveBounds, possibleMoves, rankOf, siblingsOf, type SiblingMove } from './sibling-moves';

const todo = (id: string, rank: string, parentTask?: string): TodoItem => ({ id, text: id, rank, ...(parentTask && { parentTask }) });

describe('siblingsOf', () => {
  it('takes the todos with the same parent, in display order', () => {
    const rows = [todo('a', 'a0'), todo('b', 'a1', 'a'), todo('c', 'a2'), todo('d', 'a3', 'a'), todo('e', 'a4')];
    expect(siblingsOf(rows, 'c').map((row) => row.id)).toEqual(['a', 'c', 'e']);
    expect(siblingsOf(rows, 'd').map((row) => row.id)).toEqual(['b', 'd']);
    expect(siblingsOf(rows, 'zz')).toEqual([]);
  });
});

describe('moveBounds', () => {
  const siblings = [todo('a', 'a0'), todo('b', 'a1'), todo('c', 'a2'), todo('d', 'a3')];
  it.each<[string, SiblingMove, object | null]>([
    ['c', 'up', { lower: 'a0', upper: 'a1' }],
    ['b', 'up', { upper: 'a0' }],
    ['a', 'up', null],
    ['b', 'down', { lower: 'a2', upper: 'a3' }],
    ['c', 'down', { lower: 'a3' }],
    ['d', 'down', null],
    ['c', 'top', { upper: 'a0' }],
    ['a', 'top', null],
    ['b', 'bottom', { lower: 'a3' }],
    ['d', 'bottom', null],
    ['missing', 'up', null],
  ])('%s %s → %o', (id, move, expected) => {
    expect(moveBounds(siblings, id, move)).toEqual(expected);
  });

  it.each([
    ['a', { up: false, down: true }],
    ['b', { up: true, down: true }],
    ['d', { up: true, down: false }],
    ['missing', { up: false, down: false }],
  ] as const)('possible moves of %s', (id, expected) => {
    expect(possibleMoves(siblings, id)).toEqual(expected);
  });

  it('is a no-op for a lone todo', () => {
    for (const move of ['up', 'down', 'top', 'bottom'] as const) expect(moveBounds([todo('a', 'a0')], 'a', move)).toBeNull();
  });
});

describe('rankOf', () => {
  it.each([
    [{ id: 'todo:x', text: '', rank: 'a5' }, 'a5'],
    [{ id: 'todo:abc-def', text: '' }, `a0abc0def${'0'.repeat(19)}V`],
    [{ id: 'todo:a😀b', text: '' }, `a0a00b${'0'.repeat(22)}V`],
    [{ id: 'item:01jabcdefghjkmnpqrstvwxyz9', text: '' }, 'a001jabcdefghjkmnpqrstvwxyz9V'],
  ])('%o → %s', (row, rank) => {
    expect(rankOf(row)).toBe(rank);
  });
});
