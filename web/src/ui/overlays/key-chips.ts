// The text of the key boxes that show a combo ("mod+shift+z" → Ctrl ⇧ Z).

const NAMES: Readonly<Record<string, string>> = {
  shift: '⇧',
  enter: '↵',
  escape: 'esc',
  backspace: '⌫',
  arrowleft: '←',
  arrowright: '→',
  arrowup: '↑',
  arrowdown: '↓',
  bracketleft: '[',
  bracketright: ']',
  backslash: '\\',
  space: 'Space',
  tab: '⇥',
  home: 'Home',
  end: 'End',
};

/** Splits one combo at "+", keeping a "+" key ("mod++") whole. */
function comboParts(combo: string): string[] {
  if (combo === '+') return ['+'];
  if (combo.endsWith('++')) return [...comboParts(combo.slice(0, -2)), '+'];
  return combo.split('+').filter((part) => part !== '');
}

export function chipText(part: string, apple: boolean): string {
  if (part === 'mod') return apple ? '⌘' : 'Ctrl';
  if (part === 'alt') return apple ? '⌥' : 'Alt';
  return NAMES[part] ?? part.toUpperCase();
}

/**
 * The chips of a combo, or of a space-separated sequence of combos; a list is
 * taken as key names, one chip each.
 */
export function keyChips(keys: string | readonly string[], apple: boolean): string[] {
  const parts = typeof keys === 'string' ? keys.split(' ').filter((c) => c !== '').flatMap(comboParts) : keys;
  return parts.map((part) => chipText(part, apple));
}
