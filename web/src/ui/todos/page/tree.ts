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

/**
 * The todos of one group as a tree in pre-order: a todo whose parent is in the
 * group sits under it, any other is a root. Children of a collapsed todo are
 * left out (its child count stays); with `all` nothing is left out.
 */
export function flattenTree(rows: readonly TodoItem[], collapsed: (id: string) => boolean, all = false): TreeEntry[] {
  const inGroup = new Set(rows.map((row) => row.id));
  const children = new Map<string, TodoItem[]>();
  const roots: TodoItem[] = [];
  for (const row of rows) {
    const parent = typeof row.parentTask === 'string' ? row.parentTask : null;
    if (parent !== null && parent !== row.id && inGroup.has(parent)) {
      const list = children.get(parent);
      if (list === undefined) children.set(parent, [row]);
      else list.push(row);
    } else {
      roots.push(row);
    }
  }
  const out: TreeEntry[] = [];
  const seen = new Set<string>();
  const walk = (todo: TodoItem, depth: number) => {
    if (seen.has(todo.id)) return;
    seen.add(todo.id);
    const below = children.get(todo.id) ?? [];
    out.push({ todo, depth, childCount: below.length });
    // Only a todo with subtasks can be collapsed: asking for every row would
    // read the collapsed state once per todo of a long list on every change.
    if (!all && below.length > 0 && collapsed(todo.id)) {
      // Hidden subtasks still count as seen so a broken parent chain cannot show them as roots.
      const hide = (id: string) => {
        for (const child of children.get(id) ?? []) {
          if (seen.has(child.id)) continue;
          seen.add(child.id);
          hide(child.id);
        }
      };
      hide(todo.id);
      return;
    }
    for (const child of below) walk(child, depth + 1);
  };
  for (const root of roots) walk(root, 0);
  // A cycle of parents has no root; show its members at the top level rather than lose them.
  for (const row of rows) if (!seen.has(row.id)) walk(row, 0);
  return out;
}

export type Line =
  | { readonly kind: 'header'; readonly group: ListGroup; readonly groupIndex: number; readonly expanded: boolean }
  | ({ readonly kind: 'row'; readonly group: ListGroup; readonly groupIndex: number } & TreeEntry);

export interface LineOptions {
  readonly groupCollapsed: (group: ListGroup) => boolean;
  readonly branchCollapsed: (id: string) => boolean;
}

function groupLines(group: ListGroup, groupIndex: number, expanded: boolean, branchCollapsed: (id: string) => boolean): Line[] {
  const lines: Line[] = [{ kind: 'header', group, groupIndex, expanded }];
  if (!expanded) return lines;
  for (const entry of flattenTree(group.rows, branchCollapsed)) lines.push({ kind: 'row', group, groupIndex, ...entry });
  return lines;
}

/** Every line of the list, in visual order. */
export function listLines(groups: readonly ListGroup[], options: LineOptions): Line[] {
  const lines: Line[] = [];
  groups.forEach((group, groupIndex) => {
    for (const line of groupLines(group, groupIndex, !options.groupCollapsed(group), options.branchCollapsed)) lines.push(line);
  });
  return lines;
}

/**
 * listLines that keeps each group's lines while the group is the same object
 * at the same place, equally expanded, under the same collapsed branches
 * (`collapsed`, replaced whenever a branch opens or closes): after a change
 * only the groups that changed are flattened again.
 */
export class LineCache {
  #held = new WeakMap<ListGroup, { groupIndex: number; expanded: boolean; collapsed: unknown; lines: Line[] }>();

  lines(groups: readonly ListGroup[], options: LineOptions, collapsed: unknown): Line[] {
    const out: Line[] = [];
    groups.forEach((group, groupIndex) => {
      const expanded = !options.groupCollapsed(group);
      const held = this.#held.get(group);
      let lines: Line[];
      if (held !== undefined && held.groupIndex === groupIndex && held.expanded === expanded && held.collapsed === collapsed) {
        lines = held.lines;
      } else {
        lines = groupLines(group, groupIndex, expanded, options.branchCollapsed);
        this.#held.set(group, { groupIndex, expanded, collapsed, lines });
      }
      for (const line of lines) out.push(line);
    });
    return out;
  }
}

/** The ids of everything rendered, group by group, each flattened whether collapsed or not. */
export function flatOrder(groups: readonly ListGroup[]): string[] {
  const ids: string[] = [];
  for (const group of groups) for (const entry of flattenTree(group.rows, () => false, true)) ids.push(entry.todo.id);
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
