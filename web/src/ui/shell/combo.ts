// Combo names for key presses ("mod+alt+backslash"): naming a key event and
// normalising combos written by hand ("Mod-Shift-z", "mod+shift+z").

export interface KeyEventLike {
  readonly key: string;
  readonly code?: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
}

/** Punctuation keys named by their physical key while `mod` or `alt` is held. */
const PHYSICAL: Readonly<Record<string, string>> = {
  BracketLeft: 'bracketleft',
  BracketRight: 'bracketright',
  Backslash: 'backslash',
  Slash: 'slash',
  Comma: 'comma',
  Period: 'period',
  Backquote: 'backquote',
  Semicolon: 'semicolon',
  Quote: 'quote',
  Minus: 'minus',
  Equal: 'equal',
};

/** The same keys by the character they type, for combos written by hand. */
const CHARACTER_NAMES: Readonly<Record<string, string>> = {
  '[': 'bracketleft',
  ']': 'bracketright',
  '\\': 'backslash',
  '/': 'slash',
  ',': 'comma',
  '.': 'period',
  '`': 'backquote',
  ';': 'semicolon',
  "'": 'quote',
  '-': 'minus',
  '=': 'equal',
};

const MODIFIERS = ['mod', 'alt', 'shift'] as const;
type Modifier = (typeof MODIFIERS)[number];

function isSingleSymbol(key: string): boolean {
  return [...key].length === 1 && !/^[\p{L}\p{N}]$/u.test(key);
}

function join(modifiers: ReadonlySet<Modifier>, key: string): string {
  return [...MODIFIERS.filter((m) => modifiers.has(m)), key].join('+');
}

/** Names a key press; `apple` makes Command the `mod` key instead of Ctrl. */
export function comboOf(event: KeyEventLike, apple: boolean): string {
  const mods = new Set<Modifier>();
  if (apple ? event.metaKey : event.ctrlKey) mods.add('mod');
  if (event.altKey) mods.add('alt');
  const physical = event.code === undefined ? undefined : PHYSICAL[event.code];
  let key: string;
  if (physical !== undefined && (mods.has('mod') || mods.has('alt'))) key = physical;
  else if (event.key === '?') key = '?';
  else if (event.key === ' ' || event.key === 'Spacebar') key = 'space';
  else key = event.key.toLowerCase();
  if (event.shiftKey && key !== '?' && !isSingleSymbol(key)) mods.add('shift');
  return join(mods, key);
}

/** Splits at the separator, keeping a separator key at the end ("mod++", "Mod--"). */
function split(text: string, separator: string): string[] {
  if (text === separator) return [separator];
  if (text.endsWith(separator + separator)) return [...split(text.slice(0, -2), separator), separator];
  return text.split(separator);
}

/**
 * Normalises a combo written as "Mod-Shift-z" (the shortcut table's form) or
 * "mod+shift+z": lower case, modifiers in the order mod, alt, shift, and the
 * punctuation keys held with mod or alt by name ("Mod-\\" → "mod+backslash").
 */
export function normalizeCombo(text: string): string {
  const trimmed = text.trim();
  const form = /^([a-z]+)([+-])/i.exec(trimmed);
  const parts = form === null ? [trimmed] : split(trimmed, form[2] as string);
  const last = parts.pop();
  if (last === undefined || last === '') throw new Error(`No key in combo "${text}"`);
  const mods = new Set<Modifier>();
  for (const part of parts) {
    const name = part.toLowerCase();
    if (!(MODIFIERS as readonly string[]).includes(name)) throw new Error(`Unknown modifier "${part}" in combo "${text}"`);
    mods.add(name as Modifier);
  }
  let key = last.toLowerCase();
  if (mods.has('mod') || mods.has('alt')) key = CHARACTER_NAMES[key] ?? key;
  return join(mods, key === ' ' ? 'space' : key);
}
