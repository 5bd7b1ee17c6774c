// Keyboard movement on the board: which card an arrow key reaches, and the
// column a card moves to.
import { STATUSES, type Status } from './list-types';

export interface CardPosition {
  readonly column: number;
  readonly row: number;
}

/**
 * The card an arrow key reaches from `from`, or null: up and down stay in the
 * column; left and right go to the nearest non-empty column that way, at the
 * same position or its last card.
 */
export function cardNeighbour(
  columnSizes: readonly number[],
  from: CardPosition,
  key: 'ArrowUp' | 'ArrowDown' | 'ArrowLeft' | 'ArrowRight',
): CardPosition | null {
  if (key === 'ArrowUp' || key === 'ArrowDown') {
    const row = from.row + (key === 'ArrowDown' ? 1 : -1);
    const size = columnSizes[from.column] ?? 0;
    return row < 0 || row >= size ? null : { column: from.column, row };
  }
  const step = key === 'ArrowRight' ? 1 : -1;
  for (let column = from.column + step; column >= 0 && column < columnSizes.length; column += step) {
    const size = columnSizes[column] ?? 0;
    if (size > 0) return { column, row: Math.min(from.row, size - 1) };
  }
  return null;
}

/** The status of the neighbouring column, or null past either end. */
export function neighbourStatus(status: string, step: 1 | -1): Status | null {
  const at = STATUSES.findIndex((entry) => entry.value === status);
  if (at < 0) return null;
  return STATUSES[at + step]?.value ?? null;
}

/** The first card in board order: the first card of the first non-empty column. */
export function firstCard(columnSizes: readonly number[]): CardPosition | null {
  const column = columnSizes.findIndex((size) => size > 0);
  return column < 0 ? null : { column, row: 0 };
}
