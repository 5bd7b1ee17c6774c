import { describe, expect, it } from 'vitest';
import { cardNeighbour, firstCard, neighbourStatus } from './board-nav';

describe('cardNeighbour', () => {
  const sizes = [3, 0, 1, 2];
  it.each([
    [{ column: 0, row: 1 }, 'ArrowDown', { column: 0, row: 2 }],
    [{ column: 0, row: 2 }, 'ArrowDown', null],
    [{ column: 0, row: 0 }, 'ArrowUp', null],
    [{ column: 0, row: 2 }, 'ArrowRight', { column: 2, row: 0 }],
    [{ column: 2, row: 0 }, 'ArrowLeft', { column: 0, row: 0 }],
    [{ column: 0, row: 1 }, 'ArrowLeft', null],
    [{ column: 2, row: 0 }, 'ArrowRight', { column: 3, row: 0 }],
    [{ column: 3, row: 1 }, 'ArrowRight', null],
  ] as const)('from %o with %s', (from, key, expected) => {
    expect(cardNeighbour(sizes, from, key)).toEqual(expected);
  });

  it.each([
    ['todo', 1, 'doing'],
    ['waiting', 1, 'done'],
    ['done', 1, null],
    ['todo', -1, null],
    ['doing', -1, 'todo'],
    ['odd', 1, null],
  ] as const)('%s moved %i goes to %s', (status, step, expected) => {
    expect(neighbourStatus(status, step)).toBe(expected);
  });

  it('starts at the first non-empty column', () => {
    expect(firstCard([0, 0, 2, 1])).toEqual({ column: 2, row: 0 });
    expect(firstCard([0, 0, 0, 0])).toBeNull();
  });
});
