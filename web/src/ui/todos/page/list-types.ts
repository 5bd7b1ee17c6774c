// The shapes `todos.list` answers with: the resolved view, its groups with
// their todos, the add-field defaults and the empty text.

import type { FilterInfo } from './filter-rules';

/** One todo as lists show it (the core's TodoView); fields without a value are absent. */
export interface TodoItem {
  readonly id: string;
  readonly text: string;
  readonly slug?: string;
  readonly status?: string;
  readonly done?: string | null;
  readonly rank?: string;
  readonly parentTask?: string | null;
  readonly day?: string;
  readonly time?: string;
  readonly deadline?: string;
  readonly context?: string;
  readonly project?: string;
  readonly people?: readonly string[];
  readonly reminder?: { readonly at?: string; readonly offset?: number };
  readonly created?: string;
  readonly body?: unknown;
  readonly [key: string]: unknown;
}

export interface ListGroup {
  readonly key: string;
  readonly label: string;
  readonly drop: string;
  readonly count: number;
  readonly warning?: boolean;
  readonly color?: string;
  readonly route?: string;
  readonly rows: readonly TodoItem[];
}

export interface ListViewHeader {
  readonly key: string;
  readonly kind: string;
  readonly label: string;
  readonly route: string;
  readonly icon?: string;
  readonly color?: string;
  readonly record?: string;
}

export interface ListResult {
  readonly view: ListViewHeader;
  readonly notice?: string;
  readonly focus?: string;
  readonly layout: 'list' | 'board';
  readonly group: string;
  readonly groupLabel: string;
  readonly sort: string;
  readonly groups: readonly ListGroup[];
  /** Rows after the filter and the search. */
  readonly count: number;
  /** Rows after the filter alone. */
  readonly total: number;
  readonly filter: FilterInfo;
  /** Where the search text occurs in kept titles, as UTF-16 offsets, by todo id. */
  readonly matches?: Readonly<Record<string, readonly (readonly [number, number])[]>>;
  readonly add: { readonly defaults: Record<string, unknown>; readonly placeholder: string };
  readonly empty: { readonly text: string; readonly action?: string; readonly route?: string };
  /** Asked with a window: true when rows past it were left out of `groups`. */
  readonly partial?: boolean;
}

/** The effective status of a todo: a completion makes it done whatever `status` says. */
export function statusOf(todo: TodoItem): string {
  if (todo.done !== undefined && todo.done !== null) return 'done';
  return todo.status === 'doing' || todo.status === 'waiting' ? todo.status : 'todo';
}

export const STATUSES = [
  { value: 'todo', label: 'To do' },
  { value: 'doing', label: 'Doing' },
  { value: 'waiting', label: 'Waiting' },
  { value: 'done', label: 'Done' },
] as const;

export type Status = (typeof STATUSES)[number]['value'];
