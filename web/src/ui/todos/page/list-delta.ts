// A list answer written against the one the page holds: `todos.list` asked
// with `since` (the token of the held answer) names the groups and runs of
// rows that did not change by their place in the held answer instead of
// writing them again. Rebuilding the full result reuses the held group and
// row objects, so unchanged rows stay the same objects and keyed views do no
// work for them.
import type { ListGroup, ListResult, TodoItem } from './list-types';

/** A group of a delta answer: a held group's index, or a group whose rows may be runs of the held group's rows. */
export type DeltaGroup = number | (Omit<ListGroup, 'rows'> & { readonly rows: readonly (TodoItem | readonly [number, number])[] });

/** What `todos.list` answers: a whole list, or (with `since`) one written against the held answer. */
export type ListAnswer =
  | (ListResult & { readonly answer: number; readonly since?: undefined })
  | (Omit<ListResult, 'groups'> & { readonly answer: number; readonly since: number; readonly groups: readonly DeltaGroup[] });

/** A delta that does not fit the held answer: the page asks again for the whole list. */
export class DeltaMismatch extends Error {}

/**
 * The full result of `answer`, a delta written against `held`: a number is
 * the held group at that index; in a written group, a two-number array
 * `[start, length]` stands for that run of the held group with the same key.
 */
export function expandList(held: ListResult, answer: ListAnswer & { since: number }): ListResult {
  const byKey = new Map<string, ListGroup>();
  for (const group of held.groups) byKey.set(group.key, group);
  const groups = answer.groups.map((entry): ListGroup => {
    if (typeof entry === 'number') {
      const group = held.groups[entry];
      if (group === undefined) throw new DeltaMismatch(`No held group ${entry}`);
      return group;
    }
    const base = byKey.get(entry.key);
    const rows: TodoItem[] = [];
    for (const row of entry.rows) {
      if (!Array.isArray(row)) {
        rows.push(row as TodoItem);
        continue;
      }
      const [start, length] = row as readonly [number, number];
      if (base === undefined || start < 0 || length < 1 || start + length > base.rows.length) {
        throw new DeltaMismatch(`No held rows ${start}+${length} in ${entry.key}`);
      }
      for (let index = start; index < start + length; index++) rows.push(base.rows[index]!);
    }
    return { ...entry, rows };
  });
  const { since: _since, ...rest } = answer;
  return { ...rest, groups } as ListResult;
}

/**
 * Reads one list at a time, asking for what changed since the answer it
 * holds when the parameters are the same ones.
 */
export class ListReader {
  #held: { key: string; token: number; result: ListResult } | null = null;

  constructor(private readonly ask: (params: Record<string, unknown>) => ListAnswer) {}

  /**
   * The list for `params`. With `window` only its first rows come in full
   * (the answer is `partial` when rows were left out); the next read of the
   * same parameters carries only what the window did not.
   */
  read(params: Record<string, unknown>, window?: { readonly rows: number }): ListResult {
    const key = JSON.stringify(params);
    const held = this.#held?.key === key ? this.#held : null;
    // Dropped first: a failed read must not leave a token the engine no longer matches.
    this.#held = null;
    const asked = window === undefined ? params : { ...params, window };
    let answer = this.ask(held === null ? asked : { ...asked, since: held.token });
    let result: ListResult;
    if (answer.since === undefined) {
      result = answer;
    } else {
      try {
        if (held === null || answer.since !== held.token) throw new DeltaMismatch('The answer names another list');
        result = expandList(held.result, answer);
      } catch (error) {
        if (!(error instanceof DeltaMismatch)) throw error;
        answer = this.ask(asked);
        if (answer.since !== undefined) throw error;
        result = answer;
      }
    }
    this.#held = { key, token: answer.answer, result };
    return result;
  }

  /** Forgets the held answer: the next read is whole. */
  reset(): void {
    this.#held = null;
  }
}
