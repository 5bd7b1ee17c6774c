// The route table: what every route string shows, and where a route that is
// not shown as written goes instead.
import { encodeSegment, parseRoute, routePath, withPath, type RouteQuery } from './route';

/** The fixed lists of the to-do page that have a route segment of their own. */
export const TODO_VIEW_KEYS = [
  'inbox',
  'today',
  'evening',
  'someday',
  'upcoming',
  'anytime',
  'done',
] as const;
export type TodoViewKey = (typeof TODO_VIEW_KEYS)[number];

export interface TodosParams {
  readonly view: 'all' | TodoViewKey | 'project' | 'place';
  /** The project's or place's slug. */
  readonly slug?: string;
  /** A todo to focus; the page shows it in All, or in Done when it is done. */
  readonly todo?: string;
}

export type ObjectSection = 'projects' | 'places' | 'people';

export type RouteResult =
  | { readonly kind: 'page'; readonly page: 'todos'; readonly params: TodosParams }
  | { readonly kind: 'page'; readonly page: 'inbox' | 'plan' | 'notes'; readonly rest: readonly string[] }
  | { readonly kind: 'object'; readonly section: ObjectSection; readonly slug: string }
  | { readonly kind: 'redirect'; readonly to: readonly string[] }
  | { readonly kind: 'settings' }
  | { readonly kind: 'not-found' };

export const FALLBACK_ROUTE = '#/todos';
export const UNAVAILABLE_TEXT = 'This page is unavailable.';

function isViewKey(segment: string): segment is TodoViewKey {
  return (TODO_VIEW_KEYS as readonly string[]).includes(segment);
}

const notFound: RouteResult = { kind: 'not-found' };
const toTodos: RouteResult = { kind: 'redirect', to: ['todos'] };

function todosRoute(rest: readonly string[]): RouteResult {
  const [first, second] = rest;
  if (first === undefined) return { kind: 'page', page: 'todos', params: { view: 'all' } };
  if (first === '' || first === 'all') return toTodos;
  if (isViewKey(first)) {
    return rest.length === 1
      ? { kind: 'page', page: 'todos', params: { view: first } }
      : { kind: 'redirect', to: ['todos', first] };
  }
  if (first === 'p' || first === 'at') {
    if (second === undefined || second === '') return toTodos;
    if (rest.length > 2) return { kind: 'redirect', to: ['todos', first, second] };
    return {
      kind: 'page',
      page: 'todos',
      params: { view: first === 'p' ? 'project' : 'place', slug: second },
    };
  }
  if (rest.length > 1) return { kind: 'redirect', to: ['todos', first] };
  return { kind: 'page', page: 'todos', params: { view: 'all', todo: first } };
}

function objectRoute(section: ObjectSection, rest: readonly string[]): RouteResult {
  const [slug] = rest;
  if (slug === undefined || slug === '' || rest.length > 1) return notFound;
  return { kind: 'object', section, slug };
}

/** Resolves decoded path segments to what the route shows. */
export function resolveSegments(segments: readonly string[]): RouteResult {
  const [first, ...rest] = segments;
  switch (first) {
    case undefined:
      return { kind: 'redirect', to: ['inbox'] };
    case 'inbox':
      return rest.length === 0 ? { kind: 'page', page: 'inbox', rest } : notFound;
    case 'todos':
      return todosRoute(rest);
    case 'projects':
      return rest.length === 0 || (rest.length === 1 && rest[0] === '') ? toTodos : objectRoute('projects', rest);
    case 'places':
      return objectRoute('places', rest);
    case 'people':
      return objectRoute('people', rest);
    case 'settings':
      return rest.length === 0 ? { kind: 'settings' } : notFound;
    case 'plan':
    case 'calendar':
      return { kind: 'page', page: 'plan', rest };
    case 'notes':
      return { kind: 'page', page: 'notes', rest };
    default:
      return notFound;
  }
}

export function resolveRoute(route: string): RouteResult {
  return resolveSegments(parseRoute(route).segments);
}

/** The current place of the shell: the route, its parts and what it shows. */
export interface Location {
  readonly route: string;
  readonly path: string;
  readonly query: RouteQuery;
  readonly result: RouteResult;
}

export function locate(route: string): Location {
  const parsed = parseRoute(route);
  return {
    route,
    path: parsed.path,
    query: parsed.query,
    result: resolveSegments(parsed.segments),
  };
}

/** The route of a redirect: its target path with the query of the route it came from. */
export function redirectTarget(route: string, to: readonly string[]): string {
  return withPath(route, to);
}

/** The replacing navigation the shell makes at start-up, if any. */
export function startRedirect(route: string): string | null {
  const path = routePath(route);
  return route === '' || path === '#/' || path === '#/inbox' ? FALLBACK_ROUTE : null;
}

export interface RouteEffectInput {
  readonly route: string;
  /** Whether the vault state is installed. */
  readonly ready: boolean;
  /** The active tab's route, when there is an active tab. */
  readonly activeTabRoute: string | null;
}

export interface RouteEffect {
  /** A route to go to with a replacing navigation. */
  readonly replace: string | null;
  readonly openSettings: boolean;
  /** Whether the active tab takes over the current route. */
  readonly followTab: boolean;
}

const NO_EFFECT: RouteEffect = { replace: null, openSettings: false, followTab: false };

/** What the shell does after the route changed to `route`. */
export function routeEffect({ route, ready, activeTabRoute }: RouteEffectInput): RouteEffect {
  const result = resolveRoute(route);
  switch (result.kind) {
    case 'redirect':
      return { ...NO_EFFECT, replace: redirectTarget(route, result.to) };
    case 'settings':
      return { ...NO_EFFECT, replace: activeTabRoute ?? FALLBACK_ROUTE, openSettings: true };
    case 'object':
      return { ...NO_EFFECT, followTab: true };
    case 'not-found':
      return NO_EFFECT;
    case 'page':
      break;
  }
  if (result.page !== 'todos') {
    if (result.page === 'inbox') return { ...NO_EFFECT, replace: FALLBACK_ROUTE };
    if (result.page === 'plan' && ready) return { ...NO_EFFECT, replace: FALLBACK_ROUTE };
    return NO_EFFECT;
  }
  if (ready && result.params.view === 'anytime') {
    return { ...NO_EFFECT, replace: withPath(route, ['todos', 'inbox']) };
  }
  return { ...NO_EFFECT, followTab: true };
}

/** The route of a list: All is the bare to-do route. */
export function viewRoute(view: 'all' | TodoViewKey): string {
  return view === 'all' ? FALLBACK_ROUTE : `#/todos/${view}`;
}

/** The route of one todo, as the page links to it. */
export function todoRoute(id: string): string {
  return `#/todos/${encodeSegment(id)}`;
}
