// What the list renders, line by line: each group's header followed by its
// todos flattened as a tree (skipping collapsed groups and branches), and the
// two orders read from it: the flat order (everything, collapsed or not) and
// the shown order (what is visible).
import type { ListGroup, TodoItem } from './list-types';

export interface TreeEntry {
  readonly todo: TodoItem;
  readonly depth: number;
  /** Subtasks of this todo inside the same group. */
  readonly childCount: number;
}

/** A group's rows in tree order: row indexes, with each one's depth and number of subtasks in the group. */
interface TreeOrder {
  readonly order: number[];
  readonly depth: number[];
  readonly childCount: number[];
}

function parentOf(row: TodoItem): string | null {
  return typeof row.parentTask === 'string' ? row.parentTask : null;
}

/**
 * The rows of one group as a tree in pre-order: a todo whose parent is in the
 * group sits under it, any other is a root. Children of a collapsed todo are
 * left out (its child count stays); with `all` nothing is left out. Works on
 * row indexes so that a long group costs a few array reads per row.
 */
function treeOrder(rows: readonly TodoItem[], collapsed: (id: string) => boolean, all: boolean): TreeOrder {
  const count = rows.length;
  const indexOf = new Map<string, number>();
  for (let index = 0; index < count; index++) if (!indexOf.has(rows[index]!.id)) indexOf.set(rows[index]!.id, index);
  // Children as linked lists in row order.
  const firstChild = new Int32Array(count).fill(-1);
  const lastChild = new Int32Array(count).fill(-1);
  const nextSibling = new Int32Array(count).fill(-1);
  const children = new Int32Array(count);
  const roots: number[] = [];
  for (let index = 0; index < count; index++) {
    const row = rows[index]!;
    const parentId = parentOf(row);
    const parent = parentId === null || parentId === row.id ? undefined : indexOf.get(parentId);
    if (parent === undefined) {
      roots.push(index);
      continue;
    }
    if (lastChild[parent]! < 0) firstChild[parent] = index;
    else nextSibling[lastChild[parent]!] = index;
    lastChild[parent] = index;
    children[parent]!++;
  }
  const seen = new Uint8Array(count);
  const order: number[] = [];
  const depth: number[] = [];
  const childCount: number[] = [];
  const stack: number[] = [];
  const depths: number[] = [];
  const below: number[] = [];
  const walk = (root: number) => {
    stack.push(root);
    depths.push(0);
    while (stack.length > 0) {
      const at = stack.pop()!;
      const level = depths.pop()!;
      if (seen[at]) continue;
      seen[at] = 1;
      order.push(at);
      depth.push(level);
      childCount.push(children[at]!);
      if (children[at] === 0) continue;
      // Only a todo with subtasks can be collapsed: asking for every row would
      // read the collapsed state once per todo of a long list.
      if (!all && collapsed(rows[at]!.id)) {
        // Hidden subtasks still count as seen so a broken parent chain cannot show them as roots.
        below.push(at);
        while (below.length > 0) {
          for (let child = firstChild[below.pop()!]!; child >= 0; child = nextSibling[child]!) {
            if (seen[child]) continue;
            seen[child] = 1;
            below.push(child);
          }
        }
        continue;
      }
      // Pushed last child first, so the first child is walked first.
      const mark = stack.length;
      for (let child = firstChild[at]!; child >= 0; child = nextSibling[child]!) {
        stack.push(child);
        depths.push(level + 1);
      }
      reverseFrom(stack, mark);
    }
  };
  for (const root of roots) walk(root);
  // A cycle of parents has no root; show its members at the top level rather than lose them.
  for (let index = 0; index < count; index++) if (!seen[index]) walk(index);
  return { order, depth, childCount };
}

function reverseFrom(values: number[], from: number): void {
  for (let low = from, high = values.length - 1; low < high; low++, high--) {
    const swap = values[low]!;
    values[low] = values[high]!;
    values[high] = swap;
  }
}

/**
 * The todos of one group as a tree in pre-order: a todo whose parent is in the
 * group sits under it, any other is a root. Children of a collapsed todo are
 * left out (its child count stays); with `all` nothing is left out.
 */
export function flattenTree(rows: readonly TodoItem[], collapsed: (id: string) => boolean, all = false): TreeEntry[] {
  const tree = treeOrder(rows, collapsed, all);
  return tree.order.map((index, at) => ({ todo: rows[index]!, depth: tree.depth[at]!, childCount: tree.childCount[at]! }));
}

export type HeaderLine = { readonly kind: 'header'; readonly group: ListGroup; readonly groupIndex: number; readonly expanded: boolean };
/** A todo's line; its group is `groups[groupIndex]` of the list it was built for. */
export type RowLine = { readonly kind: 'row'; readonly groupIndex: number } & TreeEntry;
export type Line = HeaderLine | RowLine;

export interface LineOptions {
  readonly groupCollapsed: (group: ListGroup) => boolean;
  readonly branchCollapsed: (id: string) => boolean;
}

/** One group's lines, the ids of the todos shown in them, and for each of its rows the index of its line (-1 when hidden). */
interface GroupLines {
  readonly lines: Line[];
  readonly ids: string[];
  readonly lineOf: Int32Array;
}

function groupLines(group: ListGroup, groupIndex: number, expanded: boolean, branchCollapsed: (id: string) => boolean): GroupLines {
  const lines: Line[] = [{ kind: 'header', group, groupIndex, expanded }];
  const ids: string[] = [];
  const lineOf = new Int32Array(group.rows.length).fill(-1);
  if (!expanded) return { lines, ids, lineOf };
  const tree = treeOrder(group.rows, branchCollapsed, false);
  for (let at = 0; at < tree.order.length; at++) {
    const index = tree.order[at]!;
    const todo = group.rows[index]!;
    lineOf[index] = lines.length;
    lines.push({ kind: 'row', groupIndex, todo, depth: tree.depth[at]!, childCount: tree.childCount[at]! });
    ids.push(todo.id);
  }
  return { lines, ids, lineOf };
}

/** Every line of the list, in visual order. */
export function listLines(groups: readonly ListGroup[], options: LineOptions): Line[] {
  const lines: Line[] = [];
  groups.forEach((group, groupIndex) => {
    for (const line of groupLines(group, groupIndex, !options.groupCollapsed(group), options.branchCollapsed).lines) lines.push(line);
  });
  return lines;
}

interface HeldGroup extends GroupLines {
  readonly group: ListGroup;
  readonly groupIndex: number;
  readonly expanded: boolean;
  readonly collapsed: unknown;
}

/**
 * The held lines of a group for `group`, the same group (by key) after a
 * change that left its shape alone: the same todos in the same order under
 * the same parents. Only the lines of rows that are new objects are
 * replaced; null when the shape changed.
 */
function patchLines(held: HeldGroup, group: ListGroup): GroupLines | null {
  const rows = group.rows;
  const before = held.group.rows;
  if (rows.length !== before.length) return null;
  const changed: number[] = [];
  for (let index = 0; index < rows.length; index++) {
    const row = rows[index]!;
    const old = before[index]!;
    if (row === old) continue;
    if (row.id !== old.id || parentOf(row) !== parentOf(old)) return null;
    changed.push(index);
  }
  const lines = held.lines.slice();
  lines[0] = { kind: 'header', group, groupIndex: held.groupIndex, expanded: held.expanded };
  for (const index of changed) {
    const at = held.lineOf[index]!;
    if (at < 0) continue;
    const line = lines[at] as RowLine;
    // Written out rather than spread, so every row line has one shape.
    lines[at] = { kind: 'row', groupIndex: line.groupIndex, todo: rows[index]!, depth: line.depth, childCount: line.childCount };
  }
  return { lines, ids: held.ids, lineOf: held.lineOf };
}

/**
 * listLines that keeps each group's lines while the group is at the same
 * place, equally expanded, under the same collapsed branches (`collapsed`,
 * replaced whenever a branch opens or closes). A group that is the same
 * object keeps its lines; a group of the same key whose todos kept their
 * order and parents (a todo edited, completed in place) has only the lines
 * of its changed todos replaced; any other group is flattened again. After a
 * small change the work is a comparison per row, not a new tree. The list's
 * lines, shown ids and block sizes are joined from the groups' arrays
 * without reading a line.
 */
export class LineCache {
  #held = new Map<string, HeldGroup>();
  #entries: HeldGroup[] = [];

  lines(groups: readonly ListGroup[], options: LineOptions, collapsed: unknown): Line[] {
    const next = new Map<string, HeldGroup>();
    const entries: HeldGroup[] = [];
    groups.forEach((group, groupIndex) => {
      const expanded = !options.groupCollapsed(group);
      const held = this.#held.get(group.key);
      let entry: HeldGroup | undefined;
      if (held !== undefined && held.groupIndex === groupIndex && held.expanded === expanded && held.collapsed === collapsed) {
        if (held.group === group) entry = held;
        else {
          const patched = patchLines(held, group);
          if (patched !== null) entry = { ...patched, group, groupIndex, expanded, collapsed };
        }
      }
      entry ??= { ...groupLines(group, groupIndex, expanded, options.branchCollapsed), group, groupIndex, expanded, collapsed };
      // A key seen twice keeps the first group's lines only for the first.
      if (!next.has(group.key)) next.set(group.key, entry);
      entries.push(entry);
    });
    this.#held = next;
    this.#entries = entries;
    return joined(entries.map((entry) => entry.lines));
  }

  /** The ids of the todos shown by the last `lines`, in order. */
  shownIds(): string[] {
    return joined(this.#entries.map((entry) => entry.ids));
  }

  /** The number of lines of each group in the last `lines` (its header and its shown rows). */
  blockSizes(): number[] {
    return this.#entries.map((entry) => entry.lines.length);
  }
}

/** The arrays one after another, copied in bulk. */
function joined<T>(parts: readonly T[][]): T[] {
  let out: T[] = [];
  // A few thousand groups at a time: each is an argument of concat.
  for (let at = 0; at < parts.length; at += 4096) out = out.concat(...parts.slice(at, at + 4096));
  return out;
}

/** The ids of everything rendered, group by group, each flattened whether collapsed or not. */
export function flatOrder(groups: readonly ListGroup[]): string[] {
  const ids: string[] = [];
  for (const group of groups) for (const index of treeOrder(group.rows, () => false, true).order) ids.push(group.rows[index]!.id);
  return ids;
}

/** The ids actually visible, in order. */
export function shownOrder(lines: readonly Line[]): string[] {
  const ids: string[] = [];
  for (const line of lines) if (line.kind === 'row') ids.push(line.todo.id);
  return ids;
}

/** The row to hold the roving tab stop: the last focused one while shown, else the first shown. */
export function focusRow(shown: readonly string[], last: string | null): string | null {
  if (last !== null && shown.includes(last)) return last;
  return shown[0] ?? null;
}

/** The ids of `id`'s ancestors inside a group, nearest first. */
export function ancestorsIn(rows: readonly TodoItem[], id: string): string[] {
  const byId = new Map(rows.map((row) => [row.id, row]));
  const out: string[] = [];
  let current = byId.get(id);
  while (current !== undefined) {
    const parent = typeof current.parentTask === 'string' ? current.parentTask : null;
    if (parent === null || out.includes(parent) || parent === id) break;
    const next = byId.get(parent);
    if (next === undefined) break;
    out.push(parent);
    current = next;
  }
  return out;
}
