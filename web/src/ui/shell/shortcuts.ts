// The shell's own keyboard shortcuts, as data the key layer installs and the
// shortcuts dialog lists.
import { normalizeCombo } from './combo';

export interface Shortcut {
  readonly id: string;
  readonly label: string;
  /** Declared keys in the "Mod-Shift-z" form; the first is shown, the rest are aliases. */
  readonly keys: readonly string[];
  readonly group: string;
}

export const SHELL_SHORTCUTS: readonly Shortcut[] = [
  { id: 'settings', label: 'Open Settings', keys: ['Mod-,'], group: 'Workspace' },
  { id: 'capture', label: 'Quick capture', keys: ['Mod-n', 'Mod-Shift-a'], group: 'Workspace' },
  { id: 'navigation', label: 'Toggle navigation sidebar', keys: ['Mod-\\'], group: 'Navigation' },
  { id: 'lock', label: 'Lock protected vault', keys: ['Mod-Shift-l'], group: 'Lists & menus' },
];

/** Every combo a shortcut answers to, its main key first. */
export function shortcutCombos(shortcut: Shortcut): string[] {
  return shortcut.keys.map(normalizeCombo);
}

/** The shortcut a combo belongs to, if any. */
export function shortcutFor(combo: string, shortcuts: readonly Shortcut[] = SHELL_SHORTCUTS): Shortcut | undefined {
  return shortcuts.find((shortcut) => shortcutCombos(shortcut).includes(combo));
}
