// Drop targets as data: where todos can be dropped, whether a drop is
// refused, what it would do, the operations it runs and its summary. The
// drag engine and the "Move to…" menu read the same definitions, so the
// menu offers exactly what dragging offers.
import type { BulkStep } from '../../../ops/dispatcher';
import { STATUSES, statusOf, type TodoItem } from '../page/list-types';
import { countPhrase, cut32 } from '../select/selection';

/** Where a drop lands: a drop key and, for an ordered drop, the neighbours. */
export interface DropAt {
  readonly key: string;
  readonly before: string | null;
  readonly after: string | null;
  /** Whether the drop has a place among neighbours (a line is drawn). */
  readonly positioned: boolean;
  /** Drops on a todo: nest under `row`, or sit between its siblings under `parent`. */
  readonly task?: { readonly mode: 'nest' | 'between'; readonly row: string; readonly parent: string | null };
}

export interface ProjectChoice {
  readonly id: string;
  readonly title: string;
  readonly slug: string;
  readonly done: boolean;
}

/** What the definitions need from the page and the engine. */
export interface TargetEnv {
  todo(id: string): TodoItem | undefined;
  readonly today: string;
  now(): string;
  /** `n` ascending rank keys strictly between the bounds. */
  ranks(lower: string | null, upper: string | null, n: number): string[];
  /** The nesting refusal for moving `ids` under `parent`, or null. */
  nestCheck(ids: readonly string[], parent: string | null): string | null;
  projects(): readonly ProjectChoice[];
  dayLabel(day: string): string;
}

export interface KeyboardChoice {
  readonly group: string;
  readonly label: string;
  readonly at: DropAt;
}

export interface DropTarget {
  readonly id: string;
  can(ids: readonly string[], at: DropAt, env: TargetEnv): string | null;
  label(ids: readonly string[], at: DropAt, env: TargetEnv): string;
  targets?(env: TargetEnv): KeyboardChoice[];
  ops(ids: readonly string[], at: DropAt, env: TargetEnv): BulkStep[];
  done(count: number, at: DropAt, env: TargetEnv): string;
}

export const ALREADY_THERE = 'Already there';
export const NO_DROPS = 'This group takes no drops';
export const NAV_REFUSAL = 'Drop on Inbox, a project or Today';
export const SELF_DROP = 'Drop on another todo';

export function anywhere(key: string): DropAt {
  return { key, before: null, after: null, positioned: false };
}

const kindOf = (key: string) => (key.includes(':') ? key.slice(0, key.indexOf(':')) : key);
const valueOf = (key: string) => key.slice(key.indexOf(':') + 1);

/** Whether a todo already is where the drop key would put it. */
export function alreadyThere(todo: TodoItem, key: string): boolean {
  const someday = todo.someday === true;
  switch (kindOf(key)) {
    case 'inbox':
      return !someday && !todo.day;
    case 'someday':
      return someday;
    case 'evening':
      return !someday && typeof todo.evening === 'string' && todo.evening === todo.day;
    case 'anytime':
      return false;
    case 'status':
      return statusOf(todo) === valueOf(key);
    case 'done':
      return statusOf(todo) === 'done';
    case 'project':
      return (typeof todo.project === 'string' ? todo.project : '') === valueOf(key);
    case 'day':
      return todo.day === valueOf(key);
    case 'nodate':
      return !todo.day;
    case 'keep':
      return true;
    default:
      return false;
  }
}

const PLACES: Record<string, string> = { inbox: 'Inbox', anytime: 'Anytime', someday: 'Someday', evening: 'This Evening' };

/** The place name of a drop key. */
export function placeName(key: string, env: TargetEnv): string {
  const kind = kindOf(key);
  if (PLACES[kind] !== undefined) return PLACES[kind]!;
  if (kind === 'status') return STATUSES.find((status) => status.value === valueOf(key))?.label ?? valueOf(key);
  if (kind === 'done') return 'Done';
  if (kind === 'nodate') return 'No date';
  if (kind === 'day') return env.dayLabel(valueOf(key));
  if (kind === 'project') {
    const id = valueOf(key);
    return id === '' ? 'No project' : (env.projects().find((project) => project.id === id)?.title ?? 'Project');
  }
  return '';
}

function todosOf(ids: readonly string[], env: TargetEnv): TodoItem[] {
  return ids.map((id) => env.todo(id)).filter((todo): todo is TodoItem => todo !== undefined);
}

function allThere(ids: readonly string[], key: string, env: TargetEnv): boolean {
  const todos = todosOf(ids, env);
  return todos.length > 0 && todos.every((todo) => alreadyThere(todo, key));
}

/** "Already there" for a drop without a position when every todo already is. */
function thereRefusal(ids: readonly string[], at: DropAt, env: TargetEnv): string | null {
  return !at.positioned && allThere(ids, at.key, env) ? ALREADY_THERE : null;
}

function keyLabel(ids: readonly string[], key: string, env: TargetEnv): string {
  if (allThere(ids, key, env)) return '';
  const kind = kindOf(key);
  if (kind === 'day') return `Plan for ${env.dayLabel(valueOf(key))}`;
  if (kind === 'nodate') return 'No date';
  if (kind === 'done') return 'Done';
  return `Move to ${placeName(key, env)}`;
}

const rankOf = (todo: TodoItem | undefined) => (todo !== undefined && typeof todo.rank === 'string' ? todo.rank : null);

/** The operations of a drop key, with new ranks between the neighbours when positioned. */
export function keyOps(ids: readonly string[], at: DropAt, env: TargetEnv): BulkStep[] {
  const todos = todosOf(ids, env);
  if (todos.length === 0) return [];
  const lower = at.after === null ? null : rankOf(env.todo(at.after));
  const upper = at.before === null ? null : rankOf(env.todo(at.before));
  if (todos.every((todo) => alreadyThere(todo, at.key))) {
    if (!at.positioned) return [];
    if (todos.length === 1) {
      const rank = rankOf(todos[0]);
      if (rank !== null && (lower === null || lower < rank) && (upper === null || rank < upper)) return [];
    }
  }
  const ranks = at.positioned ? env.ranks(lower, upper, todos.length) : [];
  const now = env.now();
  const steps: BulkStep[] = [];
  todos.forEach((todo, index) => {
    const rank = ranks[index];
    const withRank = rank === undefined ? {} : { rank };
    const reorder = () => {
      if (rank !== undefined) steps.push({ op: 'todo.move', args: { id: todo.id, rank } });
    };
    const kind = kindOf(at.key);
    switch (kind) {
      case 'inbox':
        if (todo.day) steps.push({ op: 'todo.unplan', args: { id: todo.id } });
        steps.push({ op: 'nuvra.task', args: { id: todo.id, patch: { inbox: true } } });
        return;
      case 'someday':
      case 'evening':
      case 'anytime':
        steps.push({ op: 'nuvra.bucket', args: { id: todo.id, target: kind } });
        return;
      case 'status':
        steps.push({ op: 'todo.move', args: { id: todo.id, status: valueOf(at.key), at: now, ...withRank } });
        return;
      case 'done':
        if (statusOf(todo) !== 'done') steps.push({ op: 'todo.move', args: { id: todo.id, status: 'done', at: now } });
        else reorder();
        return;
      case 'project': {
        const project = valueOf(at.key);
        steps.push({ op: 'todo.move', args: { id: todo.id, project: project === '' ? null : project, ...withRank } });
        return;
      }
      case 'day':
        if (todo.day === valueOf(at.key)) reorder();
        else steps.push({ op: 'todo.plan', args: { id: todo.id, day: valueOf(at.key) } });
        return;
      case 'nodate':
        if (todo.day) steps.push({ op: 'todo.unplan', args: { id: todo.id } });
        else reorder();
        return;
      case 'keep':
        reorder();
        return;
      default:
        return;
    }
  });
  return steps;
}

/** The summary of a drop key; empty below two todos. */
export function keySummary(count: number, key: string, env: TargetEnv): string {
  if (count < 2) return '';
  const phrase = countPhrase(count);
  const kind = kindOf(key);
  if (kind === 'done') return `Done · ${phrase}`;
  if (kind === 'nodate') return `Unplanned ${phrase}`;
  if (kind === 'day') return cut32(`Planned ${phrase} · ${env.dayLabel(valueOf(key))}`);
  if (kind === 'keep') return `Moved ${phrase}`;
  return cut32(`Moved ${phrase} to ${placeName(key, env)}`);
}

/** A board column. */
export const columnTarget: DropTarget = {
  id: 'todos.column',
  can: thereRefusal,
  label: (ids, at, env) => keyLabel(ids, at.key, env),
  targets: () =>
    STATUSES.map((status) => ({
      group: 'Status',
      label: status.label,
      at: anywhere(status.value === 'done' ? 'done' : `status:${status.value}`),
    })),
  ops: keyOps,
  done: (count, at, env) => keySummary(count, at.key, env),
};

/** The list: group headers and the gaps between rows. */
export const groupTarget: DropTarget = {
  id: 'todos.group',
  can: (ids, at, env) => (kindOf(at.key) === 'none' ? NO_DROPS : thereRefusal(ids, at, env)),
  label: (ids, at, env) => (kindOf(at.key) === 'none' ? NO_DROPS : keyLabel(ids, at.key, env)),
  targets: (env) => [
    { group: 'Projects', label: 'No project', at: anywhere('project:') },
    ...env
      .projects()
      .filter((project) => !project.done)
      .map((project) => ({ group: 'Projects', label: project.title, at: anywhere(`project:${project.id}`) })),
  ],
  ops: keyOps,
  done: (count, at, env) => keySummary(count, at.key, env),
};

const NAV_LABELS: Record<string, string> = {
  today: 'Plan for Today',
  someday: 'Move to Someday',
  evening: 'Do This Evening',
  inbox: 'Send to Inbox',
  anytime: 'Move to Anytime',
};

/** The drop key a navigation item stands for, or null when it takes no drops. */
export function navDropKey(navKey: string, env: TargetEnv): string | null {
  if (navKey === 'today') return `day:${env.today}`;
  if (['inbox', 'anytime', 'someday', 'evening'].includes(navKey)) return navKey;
  if (navKey.startsWith('p:')) {
    const project = env.projects().find((entry) => entry.slug === navKey.slice(2));
    return project === undefined ? null : `project:${project.id}`;
  }
  return null;
}

/** An item of the todos navigation; the position's key is the item's key. */
export const navTarget: DropTarget = {
  id: 'todos.nav',
  can: (ids, at, env) => {
    const key = navDropKey(at.key, env);
    if (key === null) return NAV_REFUSAL;
    if (at.key === 'today' || key.startsWith('project:')) return null;
    return allThere(ids, key, env) ? ALREADY_THERE : null;
  },
  label: (ids, at, env) => {
    const key = navDropKey(at.key, env);
    if (key === null) return NAV_REFUSAL;
    if (allThere(ids, key, env)) return '';
    return NAV_LABELS[at.key] ?? `Move to ${placeName(key, env)}`;
  },
  targets: () => [
    { group: 'When', label: 'Inbox', at: anywhere('inbox') },
    { group: 'When', label: 'Today', at: anywhere('today') },
  ],
  ops: (ids, at, env) => {
    const key = navDropKey(at.key, env);
    return key === null ? [] : keyOps(ids, anywhere(key), env);
  },
  done: (count, at, env) => {
    if (at.key === 'today') return count < 2 ? '' : `Planned ${countPhrase(count)} · Today`;
    const key = navDropKey(at.key, env);
    return key === null ? '' : keySummary(count, key, env);
  },
};

/** A list row: nest under it, or sit between its siblings. */
export const taskTarget: DropTarget = {
  id: 'todos.task',
  can: (ids, at, env) => {
    const task = at.task;
    if (task === undefined) return null;
    if (ids.includes(task.row)) return SELF_DROP;
    return env.nestCheck(ids, task.mode === 'nest' ? task.row : task.parent);
  },
  label: (ids, at, env) => {
    const task = at.task;
    if (task === undefined) return '';
    if (task.mode === 'nest') return `Nest under ${env.todo(task.row)?.text || 'todo'}`;
    return 'Move between sibling todos';
  },
  ops: (ids, at, env) => {
    const task = at.task;
    if (task === undefined) return [];
    const base = ids.map((id) => {
      const parent = env.todo(id)?.parentTask;
      return { id, parent: typeof parent === 'string' ? parent : null };
    });
    if (task.mode === 'nest') return [{ op: 'nuvra.subtask', args: { ids: [...ids], parent: task.row, base } }];
    const group = kindOf(at.key) === 'keep' ? [] : keyOps(ids, anywhere(at.key), env);
    return [
      ...group,
      {
        op: 'nuvra.subtask',
        args: {
          ids: [...ids],
          parent: task.parent,
          base,
          ...(at.before !== null && { before: at.before }),
          ...(at.after !== null && { after: at.after }),
        },
      },
    ];
  },
  done: () => 'Moved todo',
};

/** The subtask list of the task details panel: always nests under the panel's todo (`task.row`), at the position. */
export const subtasksTarget: DropTarget = {
  id: 'todos.subtasks',
  can: (ids, at, env) => {
    const panel = at.task?.row;
    if (panel === undefined) return null;
    if (ids.includes(panel)) return SELF_DROP;
    return env.nestCheck(ids, panel);
  },
  label: (_ids, at, env) => (at.task === undefined ? '' : `Nest under ${env.todo(at.task.row)?.text || 'todo'}`),
  ops: (ids, at, env) => {
    const panel = at.task?.row;
    if (panel === undefined) return [];
    const base = ids.map((id) => {
      const parent = env.todo(id)?.parentTask;
      return { id, parent: typeof parent === 'string' ? parent : null };
    });
    return [
      {
        op: 'nuvra.subtask',
        args: {
          ids: [...ids],
          parent: panel,
          base,
          ...(at.before !== null && { before: at.before }),
          ...(at.after !== null && { after: at.after }),
        },
      },
    ];
  },
  done: () => 'Moved todo',
};

const registry = new Map<string, DropTarget>();

/** Adds definitions by id; a second registration of an id is ignored. */
export function registerTargets(...definitions: DropTarget[]): void {
  for (const definition of definitions) if (!registry.has(definition.id)) registry.set(definition.id, definition);
}

export function targetsById(...ids: string[]): DropTarget[] {
  return ids.map((id) => registry.get(id)).filter((target): target is DropTarget => target !== undefined);
}

registerTargets(columnTarget, groupTarget, navTarget, taskTarget, subtasksTarget);
