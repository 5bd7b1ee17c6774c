// The todos page's bulk actions: what each asks for, the operations it runs
// for the selected todos and its summary, plus the texts of the bulk bar and
// its confirmations.
import type { BulkStep } from '../../../ops/dispatcher';
import { STATUSES, statusOf, type TodoItem } from '../page/list-types';
import { formatCount } from '../nav-items';
import { countPhrase, cut32 } from './selection';

export const SELECTION_LIMIT = 1000;
export const LIMIT_REASON = 'Select at most 1.000';
export const NOT_FOR_EVERY = 'Not for every selected one';

export type BulkPick = 'none' | 'day' | 'status' | 'project';

export interface BulkEnv {
  todo(id: string): TodoItem | undefined;
  now(): string;
  projectTitle(id: string): string;
}

/** The value an action asked for: a day, a status or a project id (null clears). */
export type BulkValue = string | null;

export interface BulkAction {
  readonly id: 'done' | 'day' | 'status' | 'project' | 'delete';
  readonly label: string;
  readonly icon: string;
  readonly key?: string;
  readonly danger: boolean;
  readonly pick: BulkPick;
  when(records: readonly TodoItem[]): boolean;
  ops(ids: readonly string[], env: BulkEnv, value: BulkValue): BulkStep[];
  done(ids: readonly string[], env: BulkEnv, value: BulkValue): string;
}

const always = () => true;
const statusLabel = (status: string) => STATUSES.find((entry) => entry.value === status)?.label ?? status;
const allDone = (ids: readonly string[], env: BulkEnv) =>
  ids.every((id) => {
    const todo = env.todo(id);
    return todo !== undefined && statusOf(todo) === 'done';
  });

export const BULK_ACTIONS: readonly BulkAction[] = [
  {
    id: 'done',
    label: 'Done',
    icon: 'check',
    key: 'd',
    danger: false,
    pick: 'none',
    when: always,
    ops: (ids, env) => {
      const reopen = allDone(ids, env);
      return ids
        .filter((id) => {
          const todo = env.todo(id);
          return reopen || (todo !== undefined && statusOf(todo) !== 'done');
        })
        .map((id) => ({ op: 'todo.toggle', args: { id, at: env.now() } }));
    },
    done: (ids, env) => (allDone(ids, env) ? `Reopened ${countPhrase(ids.length)}` : `Done · ${countPhrase(ids.length)}`),
  },
  {
    id: 'day',
    label: 'Set day…',
    icon: 'calendar',
    danger: false,
    pick: 'day',
    when: always,
    // Replaced by one planning batch (`nuvra.bulkPlan`).
    ops: () => [],
    done: (ids, _env, value) => `${value === null ? 'Unplanned' : 'Planned'} ${countPhrase(ids.length)}`,
  },
  {
    id: 'status',
    label: 'Status',
    icon: 'doing',
    danger: false,
    pick: 'status',
    when: always,
    ops: (ids, env, value) => ids.map((id) => ({ op: 'todo.move', args: { id, status: value, at: env.now() } })),
    done: (ids, _env, value) => cut32(`Moved ${countPhrase(ids.length)} to ${statusLabel(value ?? 'todo')}`),
  },
  {
    id: 'project',
    label: 'Move to project…',
    icon: 'box',
    danger: false,
    pick: 'project',
    when: always,
    ops: (ids, _env, value) => ids.map((id) => ({ op: 'todo.move', args: { id, project: value } })),
    done: (ids, env, value) =>
      cut32(`Moved ${countPhrase(ids.length)} to ${value === null ? 'No project' : env.projectTitle(value)}`),
  },
  {
    id: 'delete',
    label: 'Delete',
    icon: 'trash',
    danger: true,
    pick: 'none',
    when: always,
    ops: (ids) => ids.map((id) => ({ op: 'delete', args: { id } })),
    done: (ids) => `Deleted ${countPhrase(ids.length)}`,
  },
];

/** Why an action cannot run on the selection now, or null. */
export function disabledReason(action: BulkAction, size: number, records: readonly TodoItem[]): string | null {
  if (size > SELECTION_LIMIT) return LIMIT_REASON;
  if (!action.when(records)) return NOT_FOR_EVERY;
  return null;
}

/** The count text of the bulk bar. */
export function countText(size: number, hidden: number): string {
  const base = `${formatCount(size)} selected`;
  if (size > SELECTION_LIMIT) return `${base} · select at most 1.000`;
  if (hidden > 0) return `${base} · ${formatCount(hidden)} hidden`;
  return base;
}

export function hiddenTooltip(hidden: number): string {
  return `${formatCount(hidden)} selected rows are hidden by the filter or a collapsed group`;
}

/** The confirmation of a planning batch. */
export function planConfirm(count: number, hidden: number, deadlines: number, day: string | null): { title: string; text: string } {
  const title = day === null ? `Clear planning day for ${formatCount(count)} tasks?` : `Plan ${formatCount(count)} tasks on ${day}?`;
  const text =
    (hidden > 0 ? `${formatCount(hidden)} selected tasks are hidden by the filter. ` : '') +
    `${formatCount(deadlines)} deadlines stay unchanged. Existing times remain when setting a day; clearing removes planned times. ` +
    'Reminders follow their existing rules. Undo reverses this whole batch.';
  return { title, text };
}

/** The confirmation of a danger action while some selected todos are hidden. */
export function dangerConfirm(label: string, count: number, hidden: number): { title: string; text: string; confirm: string } {
  return {
    title: `${label} ${formatCount(count)} todos, including ${formatCount(hidden)} hidden by the filter?`,
    text: 'Undo brings them back.',
    confirm: `${label} ${formatCount(count)}`,
  };
}
