// The user interface's preference keys and their defaults; a stored value of
// the wrong shape reads as the default.

export const UI_PREF_DEFAULTS = {
  theme: 'light',
  panes: {},
  'nuvra.focus': false,
  'nuvra.sidebar': true,
  'todos.layout': {},
  'todos.group': {},
  collapsed: {},
  recent: [],
  usage: {},
  'dnd.touch': false,
} as const satisfies Record<string, unknown>;

export type UiPrefKey = keyof typeof UI_PREF_DEFAULTS;

function sameShape(value: unknown, fallback: unknown): boolean {
  if (Array.isArray(fallback)) return Array.isArray(value);
  if (typeof fallback === 'object' && fallback !== null) {
    return typeof value === 'object' && value !== null && !Array.isArray(value);
  }
  if (typeof fallback === 'string' && fallback === 'light') return value === 'light' || value === 'dark';
  return typeof value === typeof fallback;
}

/** Reads a preference over its default. */
export function readUiPref<K extends UiPrefKey>(read: (key: string) => unknown, key: K): (typeof UI_PREF_DEFAULTS)[K] {
  const value = read(key);
  return (sameShape(value, UI_PREF_DEFAULTS[key]) ? value : UI_PREF_DEFAULTS[key]) as (typeof UI_PREF_DEFAULTS)[K];
}

/** The `collapsed` flag of one collapse key, or its default. */
export function collapsedFlag(read: (key: string) => unknown, key: string, fallback: boolean): boolean {
  const map = readUiPref(read, 'collapsed') as Readonly<Record<string, unknown>>;
  const value = map[key];
  return typeof value === 'boolean' ? value : fallback;
}
