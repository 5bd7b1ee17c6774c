// What a todo row shows, worked out from the todo's view and the facts the
// engine adds about its neighbours (subtasks, parent, prerequisites, context,
// note, reminder): the circle, the status badge, the fact line in its fixed
// order and the row's own menu.

/** One todo as lists return it; only the fields the row reads are named. */
export interface TodoView {
  readonly id: string;
  readonly text: string;
  readonly done?: string | null;
  readonly status?: string | null;
  readonly day?: string | null;
  readonly time?: string | null;
  readonly deadline?: string | null;
  readonly someday?: boolean | null;
  readonly evening?: string | null;
  readonly context?: string | null;
  readonly parentTask?: string | null;
  readonly people?: readonly string[];
  readonly reminder?: { readonly at?: string; readonly offset?: number } | null;
  readonly fired?: string | null;
  readonly accept?: boolean | null;
  readonly [key: string]: unknown;
}

/** What the engine knows about a todo beyond its own view (`todos.rowFacts`). */
export interface RowFacts {
  readonly subtasks?: { readonly done: number; readonly total: number };
  readonly parent?: { readonly id: string; readonly title: string };
  readonly blocked?: number;
  readonly context?: {
    readonly id: string;
    readonly kind: 'project' | 'place';
    readonly name: string;
    readonly color?: string;
    readonly route: string;
  };
  readonly note?: boolean;
  readonly dayLabel?: string;
  readonly deadlineLabel?: string;
  /** HH:MM of the reminder's due moment. */
  readonly reminderTime?: string;
  /** The reminder has fired and is still due. */
  readonly reminderFired?: boolean;
  /** The todo's time comes from an outside calendar. */
  readonly externalTime?: boolean;
}

export const CHECK_SHOW_MS = 600;

export function isDone(todo: TodoView): boolean {
  return typeof todo.done === 'string' && todo.done !== '';
}

/** The status badge, or null: only for open todos that are Doing or Waiting, when status is shown. */
export function statusBadge(todo: TodoView, showStatus: boolean): { status: 'doing' | 'waiting'; label: string } | null {
  if (!showStatus || isDone(todo)) return null;
  if (todo.status === 'doing') return { status: 'doing', label: 'Doing' };
  if (todo.status === 'waiting') return { status: 'waiting', label: 'Waiting' };
  return null;
}

export function isOverdue(todo: TodoView, today: string): boolean {
  return !isDone(todo) && typeof todo.day === 'string' && todo.day !== '' && today !== '' && todo.day < today;
}

export type Fact =
  | { readonly kind: 'subtasks'; readonly text: string; readonly label: string }
  | { readonly kind: 'parent'; readonly id: string; readonly text: string }
  | { readonly kind: 'someday'; readonly text: string }
  | { readonly kind: 'evening'; readonly text: string }
  | { readonly kind: 'blocked'; readonly text: string }
  | {
      readonly kind: 'context';
      readonly text: string;
      readonly color: string | null;
      readonly icon: string | null;
      readonly route: string;
    }
  | { readonly kind: 'day'; readonly text: string; readonly overdue: boolean }
  | { readonly kind: 'reminder'; readonly text: string; readonly fired: boolean }
  | { readonly kind: 'deadline'; readonly text: string }
  | { readonly kind: 'waits'; readonly text: string }
  | { readonly kind: 'note'; readonly text: string };

export interface FactOptions {
  readonly depth: number;
  readonly showContext: boolean;
  readonly today: string;
}

/** The fact line, each fact only when it applies, in the row's fixed order. */
export function rowFacts(todo: TodoView, facts: RowFacts, options: FactOptions): Fact[] {
  const done = isDone(todo);
  const line: Fact[] = [];
  const subtasks = facts.subtasks;
  if (subtasks !== undefined && subtasks.total > 0) {
    line.push({
      kind: 'subtasks',
      text: `${subtasks.done}/${subtasks.total}`,
      label: `Open ${subtasks.total} subtasks`,
    });
  }
  if (typeof todo.parentTask === 'string' && todo.parentTask !== '' && options.depth === 0) {
    const title = facts.parent?.title ?? '';
    line.push({ kind: 'parent', id: todo.parentTask, text: title === '' ? 'Parent todo' : title });
  }
  if (!done && todo.someday === true) line.push({ kind: 'someday', text: 'Someday' });
  if (!done && options.today !== '' && todo.day === options.today && todo.evening === options.today) {
    line.push({ kind: 'evening', text: 'This Evening' });
  }
  if (!done && facts.blocked !== undefined && facts.blocked > 0) {
    line.push({ kind: 'blocked', text: `Blocked · ${facts.blocked}` });
  }
  if (options.showContext && facts.context !== undefined) {
    const context = facts.context;
    line.push({
      kind: 'context',
      text: context.name,
      color: context.color ?? null,
      icon: context.color === undefined ? (context.kind === 'project' ? 'folder' : 'pin') : null,
      route: context.route,
    });
  }
  if (typeof todo.day === 'string' && todo.day !== '') {
    line.push({ kind: 'day', text: facts.dayLabel ?? todo.day, overdue: isOverdue(todo, options.today) });
  }
  if (!done && facts.reminderTime !== undefined) {
    line.push({ kind: 'reminder', text: facts.reminderTime, fired: facts.reminderFired === true });
  }
  if (typeof todo.deadline === 'string' && todo.deadline !== '') {
    line.push({ kind: 'deadline', text: facts.deadlineLabel ?? todo.deadline });
  }
  if (todo.reminder != null && todo.accept === false) {
    line.push({ kind: 'waits', text: 'by claude · reminder waits' });
  }
  if (facts.note === true) line.push({ kind: 'note', text: 'has a note' });
  return line;
}

export interface RowMenuChoice {
  readonly id: 'edit' | 'open' | 'unplan' | 'delete';
  readonly label: string;
  readonly icon: string;
  readonly keyHint?: string;
  readonly danger?: boolean;
  readonly separatorBefore?: boolean;
}

/** The row's own menu "Todo". */
export function rowMenu(todo: TodoView, facts: RowFacts): RowMenuChoice[] {
  const external = facts.externalTime === true;
  const items: RowMenuChoice[] = [
    { id: 'edit', label: 'Edit title', icon: 'pencil', keyHint: 'e' },
    { id: 'open', label: 'Open details', icon: 'sidebar' },
  ];
  if (typeof todo.day === 'string' && todo.day !== '' && !external) {
    items.push({ id: 'unplan', label: 'Remove date', icon: 'calendar' });
  }
  if (!external) {
    items.push({ id: 'delete', label: 'Delete', icon: 'trash', keyHint: 'mod+backspace', danger: true, separatorBefore: true });
  }
  return items;
}

export const TITLE_SAVE_FAILED = 'Could not save the todo title';
