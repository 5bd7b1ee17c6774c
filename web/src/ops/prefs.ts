// The preference store: one flat object saved inside the vault document,
// read over defaults and written back whole on every change. The colour
// theme has no default here: a theme the user never chose follows the system
// (see the vault root), so only the user's own choice is ever stored.
import type { Prefs } from './types';

export const PREF_DEFAULTS: Readonly<Prefs> = Object.freeze({
  'sidebar.business': 'expanded',
  'sidebar.realestate': 'expanded',
  trees: {},
  collapsed: {},
  panes: {},
  usage: {},
  'todos.layout': {},
  'todos.group': {},
  terminal: { open: false },
  recent: [],
  deviceName: 'mac',
});

export interface PrefStore {
  getPref<T = unknown>(key: string): T;
  setPref(key: string, value: unknown): Promise<void>;
  updatePref<T>(key: string, change: (old: T) => T): Promise<void>;
  /** The text of a preference save that failed since the vault was opened, if any. */
  failure(): string | null;
  stored(): Prefs;
}

/** `stored` is the document's `prefs`; `save` queues a document save with them replaced. */
export function createPrefStore(stored: Prefs, save: (prefs: Prefs) => Promise<void>): PrefStore {
  let current: Prefs = { ...stored };
  let failed: string | null = null;

  function getPref<T>(key: string): T {
    return (key in current ? current[key] : PREF_DEFAULTS[key]) as T;
  }

  async function setPref(key: string, value: unknown): Promise<void> {
    current = { ...PREF_DEFAULTS, ...current, [key]: value };
    try {
      await save(current);
    } catch (error) {
      failed = error instanceof Error ? error.message : String(error);
    }
  }

  return {
    getPref,
    setPref,
    updatePref: <T>(key: string, change: (old: T) => T) => setPref(key, change(getPref<T>(key))),
    failure: () => failed,
    stored: () => current,
  };
}
