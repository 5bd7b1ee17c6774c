// The rules of the todos page that depend only on the route, the stored
// preferences and the window: which list key the route names, the layout,
// the group mode choices, the sort in the query and the collapse keys.
import type { Catalog } from '../catalog';
import type { TodosParams } from '../../shell/route-table';

export type Layout = 'list' | 'board';

export const GROUP_MODES = [
  { value: 'project', label: 'Project' },
  { value: 'day', label: 'Day' },
  { value: 'status', label: 'Status' },
  { value: 'none', label: 'None' },
] as const;

/** Modes the `g` query parameter may name. */
const ROUTE_GROUP_MODES = ['project', 'day', 'status', 'heading', 'none'];

export const SORT_KEYS = [
  { value: 'manual', label: 'Manual' },
  { value: 'day', label: 'Date' },
  { value: 'created', label: 'Created' },
  { value: 'title', label: 'Title' },
] as const;

export type SortKey = (typeof SORT_KEYS)[number]['value'];

export interface Sort {
  readonly key: SortKey;
  readonly descending: boolean;
}

/** The sort in the query `s`: a key with an optional leading "-"; anything else is manual. */
export function parseSort(s: string | undefined): Sort {
  if (s === undefined) return { key: 'manual', descending: false };
  const descending = s.startsWith('-');
  const key = descending ? s.slice(1) : s;
  if (key === 'day' || key === 'created' || key === 'title') return { key, descending };
  return { key: 'manual', descending: false };
}

/** The query value of a sort, or null (no `s`) for the manual order. */
export function sortQuery(sort: Sort): string | null {
  if (sort.key === 'manual') return null;
  return sort.descending ? `-${sort.key}` : sort.key;
}

/** The `g` query parameter when it names a group mode. */
export function routeGroupMode(g: string | undefined): string | null {
  return g !== undefined && ROUTE_GROUP_MODES.includes(g) ? g : null;
}

/**
 * The list key the route shows, read from the catalog the same way the core
 * resolves it: a project or place by slug (All when unknown), a todo in Done
 * when it is done (else All), Anytime as Inbox.
 */
export function viewKeyOf(params: TodosParams, catalog: Catalog): string {
  if (params.todo !== undefined) {
    const id = params.todo;
    for (const key of id.includes(':') ? [id] : [`todo:${id}`, `item:${id}`]) {
      const done = catalog.todoDone(key);
      if (done !== undefined) return done ? 'done' : 'all';
    }
    return 'all';
  }
  if (params.view === 'project') {
    const project = catalog.projects.find((entry) => entry.slug === params.slug);
    return project === undefined ? 'all' : `p:${project.id}`;
  }
  if (params.view === 'place') {
    const place = catalog.places.find((entry) => entry.slug === params.slug);
    return place === undefined ? 'all' : `at:${place.id}`;
  }
  return params.view === 'anytime' ? 'inbox' : params.view;
}

/** The layout stored for a list key in `todos.layout`; list when none or unreadable. */
export function storedLayout(stored: unknown, viewKey: string): Layout {
  if (typeof stored !== 'object' || stored === null) return 'list';
  return (stored as Record<string, unknown>)[viewKey] === 'board' ? 'board' : 'list';
}

/** Done, the compact window and a focused todo always show a list. */
export function effectiveLayout(options: { viewKey: string; stored: Layout; compact: boolean; focus: boolean }): Layout {
  if (options.viewKey === 'done' || options.compact || options.focus) return 'list';
  return options.stored;
}

/** Whether choosing `next` may change and store the layout. */
export function layoutChangeAllowed(options: { viewKey: string; current: Layout; next: Layout; compact: boolean }): boolean {
  return options.next !== options.current && options.viewKey !== 'done' && !options.compact;
}

/** The params of `todos.list` for a route. */
export function listParams(
  params: TodosParams,
  query: { readonly s?: string; readonly g?: string; readonly f?: string },
  today: string,
  layout: Layout,
  search = '',
): Record<string, unknown> {
  const out: Record<string, unknown> = { today, layout };
  if (params.todo !== undefined) {
    out.view = 'all';
    out.todo = params.todo;
  } else if (params.view === 'project' || params.view === 'place') {
    out.view = params.view;
    out.key = params.slug ?? '';
  } else {
    out.view = params.view;
  }
  if (query.s !== undefined) out.s = query.s;
  const g = routeGroupMode(query.g);
  if (g !== null) out.g = g;
  if (query.f !== undefined && query.f !== '') out.f = query.f;
  if (search.trim() !== '') out.q = search;
  return out;
}

/** The `collapsed` key of a group of a list. */
export function groupCollapseKey(viewKey: string, groupKey: string): string {
  return `todos.${viewKey}.${groupKey}`;
}

/** The `collapsed` key of the subtasks below a todo. */
export function childrenCollapseKey(id: string): string {
  return `todos.children.${id}`;
}

/** Whether a group can collapse: everything but the Done group of status grouping. */
export function groupCollapsible(mode: string, groupKey: string): boolean {
  return !(mode === 'status' && groupKey === 'done');
}
