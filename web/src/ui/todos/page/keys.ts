// The keys of the list and the board as tables of combos, and the command a
// key press stands for. Selection keys (x, Shift with arrows, mod+A, Escape)
// are left out: they belong to selection.
import { comboOf } from '../../shell/combo';
import type { KeyAction, KeyMap } from '../../shell/key-layer';

export type RowCommand =
  | { readonly kind: 'next' }
  | { readonly kind: 'previous' }
  | { readonly kind: 'open' }
  | { readonly kind: 'edit' }
  | { readonly kind: 'toggle' }
  | { readonly kind: 'moveMenu' }
  | { readonly kind: 'when' }
  | { readonly kind: 'delete' }
  | { readonly kind: 'move'; readonly move: 'up' | 'down' | 'top' | 'bottom' }
  | { readonly kind: 'menu' }
  | { readonly kind: 'controls'; readonly step: 1 | -1 }
  | { readonly kind: 'column'; readonly step: 1 | -1 }
  | { readonly kind: 'focusColumn'; readonly step: 1 | -1 };

export interface KeyInput {
  readonly key: string;
  readonly code?: string;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}

export type KeyTable = Readonly<Record<string, RowCommand>>;

const UP = { kind: 'move', move: 'up' } as const;
const DOWN = { kind: 'move', move: 'down' } as const;
const MENU = { kind: 'menu' } as const;
const MOVE_MENU = { kind: 'moveMenu' } as const;

/** Keys of a focused row or card, in combo form. */
const COMMON: KeyTable = {
  'mod+shift+m': MOVE_MENU,
  'mod+backspace': { kind: 'delete' },
  'alt+shift+arrowup': { kind: 'move', move: 'top' },
  'alt+shift+arrowdown': { kind: 'move', move: 'bottom' },
  'mod+arrowup': UP,
  'alt+arrowup': UP,
  'mod+alt+arrowup': UP,
  'mod+arrowdown': DOWN,
  'alt+arrowdown': DOWN,
  'mod+alt+arrowdown': DOWN,
  'shift+f10': MENU,
  contextmenu: MENU,
  'shift+contextmenu': MENU,
  enter: { kind: 'open' },
  e: { kind: 'edit' },
  d: { kind: 'toggle' },
  m: MOVE_MENU,
  w: { kind: 'when' },
  '.': MENU,
};

/** Keys that move through the list; they work anywhere in it, even off a row. */
export const LIST_MOVES: KeyTable = {
  j: { kind: 'next' },
  arrowdown: { kind: 'next' },
  k: { kind: 'previous' },
  arrowup: { kind: 'previous' },
};

/** Keys of a focused list row. */
export const ROW_KEYS: KeyTable = {
  ...COMMON,
  arrowright: { kind: 'controls', step: 1 },
  arrowleft: { kind: 'controls', step: -1 },
};

/** Keys of a focused board card. */
export const CARD_KEYS: KeyTable = {
  ...COMMON,
  'mod+arrowleft': { kind: 'column', step: -1 },
  'shift+arrowleft': { kind: 'column', step: -1 },
  'mod+shift+arrowleft': { kind: 'column', step: -1 },
  'mod+arrowright': { kind: 'column', step: 1 },
  'shift+arrowright': { kind: 'column', step: 1 },
  'mod+shift+arrowright': { kind: 'column', step: 1 },
  arrowleft: { kind: 'focusColumn', step: -1 },
  arrowright: { kind: 'focusColumn', step: 1 },
  arrowdown: { kind: 'next' },
  arrowup: { kind: 'previous' },
};

/** A key in the list; `mod` is Ctrl, or Meta on Apple machines. */
export function listKey(event: KeyInput, apple: boolean): RowCommand | null {
  const combo = comboOf(event, apple);
  return LIST_MOVES[combo] ?? ROW_KEYS[combo] ?? null;
}

/** A key on a focused board card. */
export function boardKey(event: KeyInput, apple: boolean): RowCommand | null {
  return CARD_KEYS[comboOf(event, apple)] ?? null;
}

/** Bindings for the key layer: every combo of the table runs `run` with its command. */
export function bindingsOf(table: KeyTable, run: (command: RowCommand, event: KeyboardEvent) => void | boolean): KeyMap {
  return Object.fromEntries(
    Object.entries(table).map(([combo, command]): [string, KeyAction] => [combo, (event) => run(command, event)]),
  );
}
