// Route strings ("#/todos/today?g=day"): reading them into segments and a
// query, building them back, and changing their query.

/** The query parameters the pages read; other parameters are kept but not parsed. */
export interface RouteQuery {
  readonly f?: string;
  readonly s?: string;
  readonly g?: string;
  readonly sheet?: string;
}

export const QUERY_KEYS = ['f', 's', 'g', 'sheet'] as const;
export type QueryKey = (typeof QUERY_KEYS)[number];

export interface ParsedRoute {
  /** The path as written, from its leading "/" up to "?" ("/" for an empty route). */
  readonly path: string;
  /** Percent-decoded path segments; an empty route has none. */
  readonly segments: readonly string[];
  /** The raw text after "?", without the "?" ("" when there is none). */
  readonly search: string;
  readonly query: RouteQuery;
}

/** Decodes one path segment; a malformed escape leaves the segment as written. */
export function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

export function encodeSegment(segment: string): string {
  return encodeURIComponent(segment);
}

function splitRoute(route: string): { path: string; search: string } {
  let rest = route.startsWith('#') ? route.slice(1) : route;
  const mark = rest.indexOf('?');
  const search = mark < 0 ? '' : rest.slice(mark + 1);
  rest = mark < 0 ? rest : rest.slice(0, mark);
  const path = rest.startsWith('/') ? rest : `/${rest}`;
  return { path, search };
}

export function parseRoute(route: string): ParsedRoute {
  const { path, search } = splitRoute(route);
  const body = path.slice(1);
  const segments = body === '' ? [] : body.split('/').map(decodeSegment);
  const params = new URLSearchParams(search);
  const query: Record<string, string> = {};
  for (const key of QUERY_KEYS) {
    const value = params.get(key);
    if (value !== null) query[key] = value;
  }
  return { path, segments, search, query };
}

/**
 * A query in its readable form: spaces as "%20", and ":", ",", ";", "@", "!",
 * "'", "(", ")" and "~" left as they are, so filters stay legible in routes.
 */
function writeQuery(params: URLSearchParams): string {
  const readable = (text: string) =>
    encodeURIComponent(text).replace(/%(3A|2C|3B|40)/gi, (escape) => decodeURIComponent(escape));
  return [...params.entries()].map(([key, value]) => `${readable(key)}=${readable(value)}`).join('&');
}

/** Builds "#/" + the encoded segments, with the given query parameters (empty ones left out). */
export function buildRoute(
  segments: readonly string[],
  query: Readonly<Record<string, string | null | undefined>> = {},
): string {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) {
    if (value !== null && value !== undefined && value !== '') params.set(key, value);
  }
  const search = writeQuery(params);
  const path = `#/${segments.map(encodeSegment).join('/')}`;
  return search === '' ? path : `${path}?${search}`;
}

/** The route with its path replaced and its query text kept as written. */
export function withPath(route: string, segments: readonly string[]): string {
  const { search } = splitRoute(route);
  const path = buildRoute(segments);
  return search === '' ? path : `${path}?${search}`;
}

/** The route without its query, as "#/" + path. */
export function routePath(route: string): string {
  return `#${splitRoute(route).path}`;
}

/**
 * The route with the given query parameters set; a null or empty value removes
 * its parameter. Other parameters keep their place and value.
 */
export function setQuery(
  route: string,
  changes: Readonly<Record<string, string | null | undefined>>,
): string {
  const { path, search } = splitRoute(route);
  const params = new URLSearchParams(search);
  for (const [key, value] of Object.entries(changes)) {
    if (value === null || value === undefined || value === '') params.delete(key);
    else params.set(key, value);
  }
  const next = writeQuery(params);
  return next === '' ? `#${path}` : `#${path}?${next}`;
}
