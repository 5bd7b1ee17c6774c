// Moving a todo among its siblings (the todos of its group, or board column,
// with the same parent): which neighbours the new rank goes between.
import type { TodoItem } from './list-types';

export type SiblingMove = 'up' | 'down' | 'top' | 'bottom';

/** The bounds a new rank goes between; a missing bound is open. */
export interface RankBounds {
  readonly lower?: string;
  readonly upper?: string;
}

/** The rank a todo sorts by: the stored one, else the default derived from its identifier. */
export function rankOf(todo: TodoItem): string {
  if (typeof todo.rank === 'string' && todo.rank !== '') return todo.rank;
  const suffix = todo.id.includes(':') ? todo.id.slice(todo.id.indexOf(':') + 1) : todo.id;
  const digits = suffix.replace(/[^0-9A-Za-z]/g, '0').slice(0, 26).padEnd(26, '0');
  return `a0${digits}V`;
}

function parentOf(todo: TodoItem): string | null {
  return typeof todo.parentTask === 'string' && todo.parentTask !== '' ? todo.parentTask : null;
}

/** The todos of `rows` (in display order) that share `id`'s parent, `id` included. */
export function siblingsOf(rows: readonly TodoItem[], id: string): TodoItem[] {
  const self = rows.find((row) => row.id === id);
  if (self === undefined) return [];
  const parent = parentOf(self);
  return rows.filter((row) => parentOf(row) === parent);
}

function bounds(lower: TodoItem | undefined, upper: TodoItem | undefined): RankBounds {
  return {
    ...(lower !== undefined && { lower: rankOf(lower) }),
    ...(upper !== undefined && { upper: rankOf(upper) }),
  };
}

/** Where the move puts the todo, or null when it does nothing (at an end, or not a sibling). */
export function moveBounds(siblings: readonly TodoItem[], id: string, move: SiblingMove): RankBounds | null {
  const at = siblings.findIndex((row) => row.id === id);
  if (at < 0) return null;
  const last = siblings.length - 1;
  switch (move) {
    case 'up':
      return at === 0 ? null : bounds(siblings[at - 2], siblings[at - 1]);
    case 'down':
      return at === last ? null : bounds(siblings[at + 1], siblings[at + 2]);
    case 'top':
      return at === 0 ? null : bounds(undefined, siblings[0]);
    case 'bottom':
      return at === last ? null : bounds(siblings[last], undefined);
  }
}

/** Which moves the row menu offers for a todo among its siblings. */
export function possibleMoves(siblings: readonly TodoItem[], id: string): { up: boolean; down: boolean } {
  const at = siblings.findIndex((row) => row.id === id);
  return { up: at > 0, down: at >= 0 && at < siblings.length - 1 };
}
