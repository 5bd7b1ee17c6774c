// The items of the todos navigation: views, projects by status and places,
// each with its navigation key, route, count and look.
import type { Catalog, Context, Count, Project } from './catalog';
import type { RouteResult } from '../shell/route-table';

export interface NavItem {
  /** The navigation key: a view key, `p:` + project slug or `at:` + place slug. */
  readonly key: string;
  /** The view key counts are kept under: the view key, `p:` + project id or `at:` + place id. */
  readonly countKey: string;
  readonly route: string;
  readonly label: string;
  readonly icon?: string;
  readonly color?: string;
  readonly dimmed?: boolean;
  readonly tooltip?: string;
}

export const NAV_VIEWS: readonly NavItem[] = [
  { key: 'all', countKey: 'all', route: '#/todos', label: 'All', icon: 'list' },
  { key: 'inbox', countKey: 'inbox', route: '#/todos/inbox', label: 'Inbox', icon: 'inbox' },
  { key: 'today', countKey: 'today', route: '#/todos/today', label: 'Today', icon: 'sun' },
  { key: 'evening', countKey: 'evening', route: '#/todos/evening', label: 'This Evening', icon: 'moon' },
  { key: 'upcoming', countKey: 'upcoming', route: '#/todos/upcoming', label: 'Upcoming', icon: 'calendar' },
  { key: 'someday', countKey: 'someday', route: '#/todos/someday', label: 'Someday', icon: 'circle-dashed' },
  { key: 'done', countKey: 'done', route: '#/todos/done', label: 'Done', icon: 'check' },
];

export const DONE_PROJECTS_KEY = 'todos.nav.doneProjects';

function projectItem(project: Project): NavItem {
  return {
    key: `p:${project.slug}`,
    countKey: `p:${project.id}`,
    route: `#/todos/p/${encodeURIComponent(project.slug)}`,
    label: project.title,
    ...(project.color !== null && { color: project.color }),
    ...(project.status !== 'Active' && { dimmed: true }),
    ...(project.status === 'Paused' && { tooltip: 'Paused' }),
  };
}

function placeItem(place: Context): NavItem {
  return {
    key: `at:${place.slug}`,
    countKey: `at:${place.id}`,
    route: `#/todos/at/${encodeURIComponent(place.slug)}`,
    label: place.title,
    ...(place.color !== null && { color: place.color }),
  };
}

export interface NavGroups {
  readonly active: readonly NavItem[];
  readonly paused: readonly NavItem[];
  readonly done: readonly NavItem[];
  readonly places: readonly NavItem[];
}

/** The catalog's unarchived projects split by status, and its unarchived places. */
export function navGroups(catalog: Catalog): NavGroups {
  const open = catalog.projects.filter((project) => !project.archived);
  const by = (status: Project['status']) => open.filter((project) => project.status === status).map(projectItem);
  return {
    active: by('Active'),
    paused: by('Paused'),
    done: by('Done'),
    places: catalog.places.filter((place) => !place.archived).map(placeItem),
  };
}

/** The navigation key of what a route shows, or null for anything but a list of the to-do page. */
export function currentNavKey(result: RouteResult): string | null {
  if (result.kind !== 'page' || result.page !== 'todos') return null;
  const { params } = result;
  if (params.todo !== undefined) return null;
  if (params.view === 'project') return `p:${params.slug}`;
  if (params.view === 'place') return `at:${params.slug}`;
  return params.view === 'anytime' ? 'inbox' : params.view;
}

/** The count an item shows: open todos in its list, never for Done, nothing when zero. */
export function shownCount(counts: ReadonlyMap<string, Count>, item: NavItem): Count | null {
  if (item.key === 'done') return null;
  const count = counts.get(item.countKey) ?? counts.get(item.key);
  return count !== undefined && count.count > 0 ? count : null;
}

/** Counts use "." as the thousands separator. */
export function formatCount(n: number): string {
  return String(Math.trunc(n)).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
}
