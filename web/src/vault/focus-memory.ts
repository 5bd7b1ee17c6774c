// Remembers the element that last took focus in the page. Settling edits
// blurs the focused element on purpose (so drafts commit), which leaves focus
// on the body; a dialog opened right after that still knows where the user
// was and returns focus there when it closes.
let last: HTMLElement | null = null;

if (typeof document !== 'undefined') {
  document.addEventListener(
    'focusin',
    (event) => {
      if (event.target instanceof HTMLElement) last = event.target;
    },
    true,
  );
}

/** The focused element, or when focus rests on the body the element that had it last (if still in the page). */
export function focusOrigin(): HTMLElement | null {
  const active = document.activeElement;
  if (active instanceof HTMLElement && active !== document.body) return active;
  return last?.isConnected ? last : null;
}
