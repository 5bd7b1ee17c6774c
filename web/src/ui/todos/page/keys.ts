// The keys of the list and the board, read from a key event into the command
// they stand for. Selection keys (x, Shift with arrows, mod+A, Escape) are
// left out: they belong to selection.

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
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}

function common(event: KeyInput, mod: boolean): RowCommand | null {
  const plain = !event.altKey && !mod && !event.shiftKey;
  const key = event.key;
  if (mod && event.shiftKey && !event.altKey && key.toLowerCase() === 'm') return { kind: 'moveMenu' };
  if (mod && !event.shiftKey && !event.altKey && key === 'Backspace') return { kind: 'delete' };
  if (event.altKey && event.shiftKey && !mod && (key === 'ArrowUp' || key === 'ArrowDown')) {
    return { kind: 'move', move: key === 'ArrowUp' ? 'top' : 'bottom' };
  }
  if ((mod || event.altKey) && !event.shiftKey && (key === 'ArrowUp' || key === 'ArrowDown')) {
    return { kind: 'move', move: key === 'ArrowUp' ? 'up' : 'down' };
  }
  if ((key === 'F10' && event.shiftKey && !mod && !event.altKey) || (key === 'ContextMenu' && !mod && !event.altKey)) {
    return { kind: 'menu' };
  }
  if (!plain) return null;
  switch (key) {
    case 'Enter':
      return { kind: 'open' };
    case 'e':
      return { kind: 'edit' };
    case 'd':
      return { kind: 'toggle' };
    case 'm':
      return { kind: 'moveMenu' };
    case 'w':
      return { kind: 'when' };
    case '.':
      return { kind: 'menu' };
    default:
      return null;
  }
}

/** A key in the list; `mod` is Ctrl, or Meta on Apple machines. */
export function listKey(event: KeyInput, apple: boolean): RowCommand | null {
  const mod = apple ? event.metaKey : event.ctrlKey;
  const plain = !event.altKey && !mod && !event.shiftKey;
  if (plain && (event.key === 'j' || event.key === 'ArrowDown')) return { kind: 'next' };
  if (plain && (event.key === 'k' || event.key === 'ArrowUp')) return { kind: 'previous' };
  if (plain && (event.key === 'ArrowRight' || event.key === 'ArrowLeft')) {
    return { kind: 'controls', step: event.key === 'ArrowRight' ? 1 : -1 };
  }
  return common(event, mod);
}

/** A key on a focused board card. */
export function boardKey(event: KeyInput, apple: boolean): RowCommand | null {
  const mod = apple ? event.metaKey : event.ctrlKey;
  const horizontal = event.key === 'ArrowLeft' || event.key === 'ArrowRight';
  const step = event.key === 'ArrowRight' ? 1 : -1;
  if (horizontal && !event.altKey && (mod || event.shiftKey)) return { kind: 'column', step };
  if (horizontal && !event.altKey && !mod && !event.shiftKey) return { kind: 'focusColumn', step };
  const vertical = event.key === 'ArrowUp' || event.key === 'ArrowDown';
  if (vertical && event.shiftKey && !event.altKey) return null;
  if (vertical && !event.altKey && !mod) return event.key === 'ArrowDown' ? { kind: 'next' } : { kind: 'previous' };
  return common(event, mod);
}
