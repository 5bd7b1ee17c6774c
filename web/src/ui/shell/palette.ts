// The command palette's rules: the scope a typed text asks for, which
// commands match, and the rows shown for the text (search results from the
// engine, commands, the create entry).

export type PaletteScope = 'all' | 'commands' | 'create';

export interface PaletteEntry {
  readonly key: string;
  readonly label: string;
  readonly icon: string;
  readonly group: string;
  readonly detail?: string;
  readonly hint?: string;
  readonly keywords?: string;
  /** The create entry runs before the palette closes and may fail. */
  readonly create?: boolean;
  readonly run: () => void | Promise<void>;
}

/** A search entry as the engine's `todos.search` returns it. */
export interface SearchHit {
  readonly kind: string;
  readonly key: string;
  readonly title: string;
  readonly detail?: string;
  readonly route?: string;
}

export const PALETTE_LABEL = 'Search tasks and commands';
export const PALETTE_PLACEHOLDER = 'Search tasks, projects and tags, type > for commands or + to add…';
export const CREATE_LABEL = 'New task';
export const CREATE_HINT = 'Ctrl/⌘ Enter';

const HIT_ICONS: Readonly<Record<string, string>> = {
  Task: 'circle',
  'Completed task': 'check',
  Project: 'folder',
  View: 'list',
};
const HIDDEN_VIEWS = new Set(['evening', 'someday']);

/** The scope and query of a typed text: ">" asks for commands, "+" for create. */
export function scopeOf(text: string, chosen: PaletteScope): { scope: PaletteScope; query: string } {
  if (text.startsWith('>')) return { scope: 'commands', query: text.slice(1).trim() };
  if (text.startsWith('+')) return { scope: 'create', query: text.slice(1).trim() };
  return { scope: chosen, query: text.trim() };
}

/** Compatibility decomposition, combining marks removed, lower case. */
export function fold(text: string): string {
  return text.normalize('NFKD').replace(/\p{M}/gu, '').toLowerCase();
}

function queryWords(query: string): string[] {
  return fold(query)
    .split(/\s+/)
    .filter((word) => word !== '');
}

function holdsEvery(words: readonly string[], ...texts: (string | undefined)[]): boolean {
  const haystack = fold(texts.filter((text) => text !== undefined).join(' '));
  return words.every((word) => haystack.includes(word));
}

/** Every word of the query occurs in the command's label, keywords and detail. */
export function commandMatches(entry: PaletteEntry, query: string): boolean {
  return holdsEvery(queryWords(query), entry.label, entry.keywords, entry.detail);
}

/**
 * The commands a query finds. A command named by the query comes before one
 * the query only describes: when some labels hold every word, those commands
 * are the answer ("new" finds "New project" and "New tab", not the commands
 * whose keywords say "new"); otherwise the keywords and details count too.
 */
export function matchingCommands(commands: readonly PaletteEntry[], query: string): PaletteEntry[] {
  const words = queryWords(query);
  const named = commands.filter((command) => holdsEvery(words, command.label));
  if (words.length > 0 && named.length > 0) return named;
  return commands.filter((command) => holdsEvery(words, command.label, command.keywords, command.detail));
}

/** The search hits the palette shows: todos, projects and views, with their icons. */
export function hitEntries(hits: readonly SearchHit[], withQuery: boolean, open: (route: string) => void): PaletteEntry[] {
  const out: PaletteEntry[] = [];
  for (const hit of hits) {
    const icon = HIT_ICONS[hit.kind];
    const route = hit.route;
    if (icon === undefined || route === undefined || route === '') continue;
    if (hit.kind === 'View' && HIDDEN_VIEWS.has(hit.key)) continue;
    out.push({
      key: `${hit.kind}:${hit.key}`,
      label: hit.title,
      icon,
      group: withQuery ? 'Results' : 'Go to',
      ...(hit.detail !== undefined && hit.detail !== '' && { detail: hit.detail }),
      hint: hit.kind,
      run: () => open(route),
    });
  }
  return out;
}

/** The create entry for the text (which may be empty). */
export function createEntry(query: string, group: string, create: (text: string) => Promise<void>): PaletteEntry {
  return {
    key: 'create',
    label: query === '' ? CREATE_LABEL : `${CREATE_LABEL}: “${query}”`,
    icon: 'plus',
    group,
    ...(query !== '' && { hint: CREATE_HINT }),
    create: true,
    run: () => create(query),
  };
}

export interface PaletteInput {
  readonly text: string;
  readonly scope: PaletteScope;
  readonly commands: readonly PaletteEntry[];
  readonly search: (query: string) => readonly SearchHit[];
  readonly open: (route: string) => void;
  readonly create: (text: string) => Promise<void>;
}

/** The rows for the palette's text and scope, in order. */
export function paletteEntries(input: PaletteInput): PaletteEntry[] {
  const { scope, query } = scopeOf(input.text, input.scope);
  const matching = () => matchingCommands(input.commands, query);
  if (scope === 'commands') return matching();
  if (scope === 'create') return [createEntry(query, 'Create', input.create)];
  if (query !== '') {
    return [
      ...hitEntries(input.search(query), true, input.open).slice(0, 40),
      ...matching(),
      createEntry(query, 'Create', input.create),
    ];
  }
  return [
    createEntry('', 'Suggested', input.create),
    ...hitEntries(input.search(''), false, input.open).slice(0, 8),
    ...input.commands.filter((command) => command.group === 'Go to'),
  ];
}

export function noMatchText(): string {
  return 'No matches. Try another word' + ', or press + to create' + '.';
}
