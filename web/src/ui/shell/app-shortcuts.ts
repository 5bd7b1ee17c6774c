// The application shortcut listener: sees every key press before any other
// handler (capture phase of the window) and runs the shortcut table. These
// keys work while typing, except undo and redo, which a text field keeps for
// its own undo.
import { comboOf, type KeyEventLike } from './combo';
import { focusedElement, isTextField, unnamedPress } from './key-layer';
import { shortcutFor, type ShortcutId } from './shortcuts';

/** An action returns false when it did not handle the press (its default then runs). */
export type ShortcutActions = Readonly<Record<Exclude<ShortcutId, 'help'>, () => void | boolean>>;

export interface ShortcutContext {
  /** The workspace is covered and inert (lock curtain, vault dialogs). */
  covered(): boolean;
  paletteOpen(): boolean;
  closePalette(): void;
  /** A menu, picker, dialog, quick capture, the palette or the shortcuts dialog is showing. */
  overlayOpen(): boolean;
  sheetOpen(): boolean;
  openHelp(): void;
}

export interface ShortcutPress extends KeyEventLike {
  readonly defaultPrevented: boolean;
  readonly isComposing?: boolean;
  getModifierState?(key: string): boolean;
}

/** What a press comes to: the shortcut it ran, or none (the press passes on). */
export function runShortcut(
  event: ShortcutPress,
  actions: ShortcutActions,
  context: ShortcutContext,
  apple: boolean,
  focus: Element | null,
): ShortcutId | null {
  if (event.defaultPrevented || unnamedPress(event) || event.getModifierState?.('AltGraph') === true) return null;
  if (context.covered()) return null;
  const shortcut = shortcutFor(comboOf(event, apple));
  if (shortcut === undefined) return null;
  const id = shortcut.id;
  if ((id === 'undo' || id === 'redo') && isTextField(focus)) return null;
  if (id === 'search' && context.paletteOpen()) {
    context.closePalette();
    return id;
  }
  const overlay = context.overlayOpen();
  if (id === 'help' && !overlay && !context.sheetOpen()) {
    context.openHelp();
    return id;
  }
  if (overlay) return null;
  // F1 while a sheet is open is taken without effect.
  if (id === 'help') return id;
  return actions[id]() === false ? null : id;
}

/** Takes a press before everything else; answers whether it kept it. */
export type TypingSink = (event: KeyboardEvent) => boolean;
let typingSink: TypingSink | null = null;

/**
 * Lets one surface take typed characters ahead of every handler, as a picker
 * that is still opening keeps what is typed for its field. The returned
 * function ends it.
 */
export function captureTyping(sink: TypingSink): () => void {
  typingSink = sink;
  return () => {
    if (typingSink === sink) typingSink = null;
  };
}

/** Installs the listener on the window; returns its removal. */
export function installAppShortcuts(actions: ShortcutActions, context: ShortcutContext, apple: boolean): () => void {
  const onKeydown = (event: KeyboardEvent) => {
    if (typingSink !== null && !event.defaultPrevented && typingSink(event)) {
      event.preventDefault();
      return;
    }
    if (runShortcut(event, actions, context, apple, focusedElement()) === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  window.addEventListener('keydown', onKeydown, true);
  return () => window.removeEventListener('keydown', onKeydown, true);
}
