// Titles of routes, used as tab captions: the label of the route's last
// breadcrumb, with the to-do page's own crumb reading "Todos".
import { resolveRoute, type ObjectSection, type TodosParams } from './route-table';

export const PRODUCT_LABEL = 'Todo';

/** What a title needs from the vault; each lookup answers null when nothing is found. */
export interface TitleLookup {
  /** The project's name (its title, or its slug) for a slug. */
  projectName(slug: string): string | null;
  placeName(slug: string): string | null;
  /** Whether the todo with this identifier is done; null when there is no such todo. */
  todoDone(id: string): boolean | null;
  /** The label of the record an object route names. */
  recordLabel(section: ObjectSection, slug: string): string | null;
}

const VIEW_TITLES: Readonly<Record<string, string>> = {
  inbox: 'Inbox',
  anytime: 'Inbox',
  today: 'Today',
  upcoming: 'Upcoming',
  done: 'Done',
};

const TODOS_TITLE = 'Todos';

function todosTitle(params: TodosParams, lookup: TitleLookup): string {
  if (params.todo !== undefined) return lookup.todoDone(params.todo) === true ? 'Done' : TODOS_TITLE;
  if (params.slug !== undefined) {
    const name = params.view === 'place' ? lookup.placeName(params.slug) : lookup.projectName(params.slug);
    return name ?? TODOS_TITLE;
  }
  return VIEW_TITLES[params.view] ?? TODOS_TITLE;
}

export function routeTitle(route: string, lookup: TitleLookup): string {
  const result = resolveRoute(route);
  switch (result.kind) {
    case 'settings':
      return 'Settings';
    case 'not-found':
      return 'Not found';
    case 'object':
      return lookup.recordLabel(result.section, result.slug) ?? 'Not found';
    case 'redirect':
      return PRODUCT_LABEL;
    case 'page':
      return result.page === 'todos' ? todosTitle(result.params, lookup) : PRODUCT_LABEL;
  }
}
