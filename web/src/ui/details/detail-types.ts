// What the engine's `todos.detail` answers for one todo.
import type { TodoItem } from '../todos/page/list-types';

export interface DetailTodo extends TodoItem {
  readonly id: string;
  readonly text: string;
  readonly notes?: string;
  readonly status?: string;
  readonly done?: string | null;
  readonly day?: string;
  readonly time?: string;
  readonly duration?: number;
  readonly parentTask?: string;
  readonly reminder?: { readonly at?: string; readonly offset?: number };
}

export interface Choice {
  readonly id: string;
  readonly label: string;
}

export interface TodoDetail {
  readonly todo: DetailTodo;
  /** The reminder's effective moment to the minute, or null. */
  readonly reminderAt: string | null;
  /** The todo's when value: day, time, duration, reminder, repeat (each only when set). */
  readonly when: Record<string, unknown>;
  /** The reminder choice the reminder matches: "start", "15m", "1h", "1d", "custom", or "" without one. */
  readonly reminderPreset: string;
  readonly subtasks: readonly DetailTodo[];
  readonly progress: { readonly done: number; readonly total: number };
  readonly parent: { readonly id: string; readonly title: string } | null;
  /** Parent candidates, present only when asked for (`parents: true`). */
  readonly parents?: readonly Choice[];
  readonly project: string | null;
  readonly projects: readonly Choice[];
}
