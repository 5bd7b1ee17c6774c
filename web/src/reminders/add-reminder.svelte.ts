// The "Add reminder" popover's one window-wide state, and the record the
// current page shows (whose reminders the palette's "Add reminder…" adds to).
export interface OpenAddReminder {
  readonly record: string;
  readonly anchor: HTMLElement | null;
  readonly serial: number;
}

let serial = 0;

export class AddReminderHost {
  current = $state<OpenAddReminder | null>(null);
  /** The project or place the current page shows, or null. */
  pageRecord = $state<string | null>(null);

  /** Opens the popover (closing any open one); without an anchor it sits at the page bar's More button. */
  open(record: string, anchor: HTMLElement | null = null): void {
    this.current = null;
    const fallback = typeof document === 'undefined' ? null : document.querySelector<HTMLElement>('[data-page-more]');
    this.current = { record, anchor: anchor ?? fallback, serial: ++serial };
  }

  close(refocus: boolean): void {
    const open = this.current;
    if (open === null) return;
    this.current = null;
    if (refocus && open.anchor?.isConnected) open.anchor.focus({ preventScroll: true });
  }
}

export const addReminder = new AddReminderHost();

/** The popover's position: below the anchor with a 4 px gap, right edges aligned, 8 px inside the window. */
export function addReminderPlacement(
  anchor: { left: number; right: number; bottom: number } | null,
  size: { width: number; height: number },
  viewport: { width: number; height: number },
): { x: number; y: number } {
  const margin = 8;
  const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, Math.max(low, high)));
  if (anchor === null) {
    return { x: clamp((viewport.width - size.width) / 2, margin, viewport.width - size.width - margin), y: viewport.height * 0.2 };
  }
  return {
    x: clamp(anchor.right - size.width, margin, viewport.width - size.width - margin),
    y: clamp(anchor.bottom + 4, margin, viewport.height - size.height - margin),
  };
}

/** The index after `index` moving `step` through `count` options, cyclically. */
export function cycle(index: number, step: 1 | -1, count: number): number {
  if (count <= 0) return 0;
  return (index + step + count) % count;
}
