// The application shortcuts, as data the application shortcut listener
// installs and the keyboard shortcuts dialog lists, with the dialog's other
// rows (keys that pages and lists bind).
import { normalizeCombo } from './combo';

export type ShortcutId =
  | 'settings'
  | 'help'
  | 'search'
  | 'capture'
  | 'new-tab'
  | 'close-tab'
  | 'next-tab'
  | 'previous-tab'
  | 'focus-mode'
  | 'navigation'
  | 'lists'
  | 'details'
  | 'region-next'
  | 'region-previous'
  | 'undo'
  | 'redo';

export interface Shortcut {
  readonly id: ShortcutId;
  readonly label: string;
  /** Declared keys in the "Mod-Shift-z" form; the first is shown, the rest are aliases. */
  readonly keys: readonly string[];
  readonly group: string;
}

export const SHELL_SHORTCUTS: readonly Shortcut[] = [
  { id: 'settings', label: 'Open Settings', keys: ['Mod-,'], group: 'Workspace' },
  { id: 'help', label: 'Keyboard shortcuts', keys: ['F1'], group: 'Workspace' },
  { id: 'search', label: 'Search tasks and commands', keys: ['Mod-k'], group: 'Workspace' },
  { id: 'capture', label: 'Quick capture', keys: ['Mod-n', 'Mod-Shift-a'], group: 'Workspace' },
  { id: 'new-tab', label: 'New tab', keys: ['Mod-t'], group: 'Tabs' },
  { id: 'close-tab', label: 'Close active tab', keys: ['Mod-w'], group: 'Tabs' },
  { id: 'next-tab', label: 'Next tab', keys: ['Mod-Tab'], group: 'Tabs' },
  { id: 'previous-tab', label: 'Previous tab', keys: ['Mod-Shift-Tab'], group: 'Tabs' },
  { id: 'focus-mode', label: 'Toggle focus mode', keys: ['Mod-Alt-Shift-f'], group: 'Navigation' },
  { id: 'navigation', label: 'Toggle navigation sidebar', keys: ['Mod-\\'], group: 'Navigation' },
  { id: 'lists', label: 'Open projects sidebar', keys: ['Mod-Shift-e'], group: 'Navigation' },
  { id: 'details', label: 'Toggle right sidebar', keys: ['Mod-Alt-\\'], group: 'Navigation' },
  { id: 'region-next', label: 'Focus next app region', keys: ['F6'], group: 'Navigation' },
  { id: 'region-previous', label: 'Focus previous app region', keys: ['Shift-F6'], group: 'Navigation' },
  { id: 'undo', label: 'Undo', keys: ['Mod-z'], group: 'Editing' },
  { id: 'redo', label: 'Redo', keys: ['Mod-Shift-z', 'Mod-y'], group: 'Editing' },
];

/** Every combo a shortcut answers to, its main key first. */
export function shortcutCombos(shortcut: Shortcut): string[] {
  return shortcut.keys.map(normalizeCombo);
}

const BY_COMBO = new Map<string, Shortcut>(SHELL_SHORTCUTS.flatMap((s) => shortcutCombos(s).map((c) => [c, s] as const)));

/** The shortcut a combo belongs to, if any. */
export function shortcutFor(combo: string, shortcuts: readonly Shortcut[] = SHELL_SHORTCUTS): Shortcut | undefined {
  if (shortcuts === SHELL_SHORTCUTS) return BY_COMBO.get(combo);
  return shortcuts.find((shortcut) => shortcutCombos(shortcut).includes(combo));
}

/** A declared key as the shortcuts dialog shows it: "Mod-Shift-z" → "Ctrl + Shift + Z". */
export function declaredKeyText(declared: string | undefined, apple: boolean): string {
  if (declared === undefined || declared === '') return '—';
  const parts = declared.endsWith('--') ? [...declared.slice(0, -2).split('-'), '-'] : declared.split('-');
  return parts
    .map((part) => {
      if (part === 'Mod') return apple ? '⌘' : 'Ctrl';
      if (part === 'Alt') return apple ? '⌥' : 'Alt';
      if (part === 'Shift' || part === 'Backspace' || part === 'Tab' || part === '\\') return part;
      return part.toUpperCase();
    })
    .join(' + ');
}

export const HELP_GROUPS = ['Workspace', 'Tabs', 'Navigation', 'Tasks', 'Editing', 'Lists & menus'] as const;

export interface HelpRow {
  readonly group: string;
  readonly label: string;
  readonly keys: string;
}

const MOD_TEXT = 'Ctrl / ⌘';

const OTHER_ROWS: readonly HelpRow[] = [
  { group: 'Tasks', label: 'Add a task to this list', keys: 'N' },
  { group: 'Tasks', label: 'New project (in the projects sidebar)', keys: 'C' },
  { group: 'Tasks', label: 'List / Board layout', keys: '1 / 2' },
  { group: 'Tasks', label: 'Focus the first task', keys: 'J' },
  { group: 'Tasks', label: 'Group by', keys: 'Shift + V' },
  { group: 'Tasks', label: 'Rename project', keys: 'E' },
  { group: 'Tasks', label: 'Filter the list', keys: 'F' },
  { group: 'Tasks', label: 'Search in list', keys: '/' },
  { group: 'Lists & menus', label: 'Lock protected vault', keys: `${MOD_TEXT} + Shift + L` },
  { group: 'Lists & menus', label: 'Move focus / move back', keys: 'Tab / Shift + Tab' },
  { group: 'Lists & menus', label: 'Move through a list or menu', keys: '↑ ↓ · Home / End' },
  { group: 'Lists & menus', label: 'Open focused item / activate button', keys: 'Enter / Space' },
  { group: 'Lists & menus', label: 'Actions for focused entry', keys: 'Shift + F10 / Menu key' },
  { group: 'Lists & menus', label: 'Reorder tab', keys: 'Alt + Shift + ← / →' },
  { group: 'Lists & menus', label: 'Reorder rail tool / switch rail area', keys: 'Alt + Shift + ↑ ↓ / ← →' },
  { group: 'Lists & menus', label: 'Close top menu or cancel edit', keys: 'Escape' },
];

/** Every row of the shortcuts dialog: the application shortcuts, then the other keys. */
export function helpRows(apple: boolean): HelpRow[] {
  return [
    ...SHELL_SHORTCUTS.map((s) => ({ group: s.group, label: s.label, keys: declaredKeyText(s.keys[0], apple) })),
    ...OTHER_ROWS.map((row) => ({ ...row, keys: row.keys.replace(MOD_TEXT, apple ? '⌘' : 'Ctrl') })),
  ];
}

/** The rows a filter keeps, grouped in the dialog's order; empty groups left out. */
export function filterHelp(rows: readonly HelpRow[], filter: string): { group: string; rows: HelpRow[] }[] {
  const needle = filter.trim().toLowerCase();
  const kept = rows.filter((row) => `${row.label} ${row.group} ${row.keys}`.toLowerCase().includes(needle));
  return HELP_GROUPS.map((group) => ({ group, rows: kept.filter((row) => row.group === group) })).filter((g) => g.rows.length > 0);
}
