// The breadcrumb path of the page navigation bar for a route.
import { resolveRoute } from './route-table';
import type { TitleLookup } from './route-title';

export interface Crumb {
  readonly label: string;
  /** Where the crumb links; the last crumb has none. */
  readonly route?: string;
  /** A project or place name the user may rename in place. */
  readonly rename?: { readonly kind: 'project' | 'place'; readonly slug: string };
}

export const PAGE_BAR_LABEL = 'Tasks';

const VIEW_CRUMBS: Readonly<Record<string, string>> = {
  inbox: 'Inbox',
  anytime: 'Inbox',
  today: 'Today',
  upcoming: 'Upcoming',
  done: 'Done',
};

const tasksLink: Crumb = { label: PAGE_BAR_LABEL, route: '#/todos' };

export function breadcrumbs(route: string, lookup: TitleLookup): Crumb[] {
  const result = resolveRoute(route);
  switch (result.kind) {
    case 'settings':
      return [{ label: 'Settings' }];
    case 'not-found':
    case 'redirect':
      return [{ label: 'Not found' }];
    case 'object': {
      const label = lookup.recordLabel(result.section, result.slug);
      if (label === null) return [{ label: 'Not found' }];
      const section =
        result.section === 'projects'
          ? { label: PAGE_BAR_LABEL, route: `#/todos/p/${encodeURIComponent(result.slug)}` }
          : { label: result.section === 'places' ? 'Places' : 'People' };
      return [section, { label }];
    }
    case 'page':
      break;
  }
  if (result.page !== 'todos') return [{ label: 'Not found' }];
  const { params } = result;
  if (params.todo !== undefined) {
    return lookup.todoDone(params.todo) === true ? [tasksLink, { label: 'Done' }] : [{ label: PAGE_BAR_LABEL }];
  }
  if (params.slug !== undefined) {
    const kind = params.view === 'place' ? 'place' : 'project';
    const name = kind === 'place' ? lookup.placeName(params.slug) : lookup.projectName(params.slug);
    if (name === null) return [{ label: PAGE_BAR_LABEL }];
    return [tasksLink, { label: name, rename: { kind, slug: params.slug } }];
  }
  const view = VIEW_CRUMBS[params.view];
  return view === undefined ? [{ label: PAGE_BAR_LABEL }] : [tasksLink, { label: view }];
}
