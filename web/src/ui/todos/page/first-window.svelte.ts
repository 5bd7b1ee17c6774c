// The first list a vault shows after it opens is read as a window: only the
// rows that fill a tall screen cross from the engine, so the first rows are
// drawn sooner; the whole list is read once that frame has been painted.
// Until then nothing may act on a row the window left out, so the page asks
// for the whole list at once when the user reaches into it (a press or focus
// inside the page), and list-wide actions then see every row.

/** Rows enough to fill a tall screen with the list's shortest rows. */
export function firstWindowRows(screenHeight: number): number {
  return Math.ceil(Math.max(screenHeight, 1200) / 24) + 10;
}

const windowed = new WeakSet<object>();

export class FirstWindow {
  #rows: number | null;
  #due = false;
  /** Bumped when the whole list is due: the list's read depends on it. */
  #version = $state(0);

  /** A window for the first read of the list shown after `vault` opened; none for any later page. */
  constructor(vault: object, rows: number) {
    this.#rows = windowed.has(vault) ? null : rows;
    windowed.add(vault);
  }

  /** The window to ask for on this read: only the first read has one. Call inside the list's read. */
  take(): { rows: number } | undefined {
    void this.#version;
    const rows = this.#rows;
    this.#rows = null;
    return rows === null ? undefined : { rows };
  }

  /** The answer held is a window: ask for the whole list after the next painted frame. */
  held(partial: boolean | undefined): void {
    if (partial !== true || this.#due) return;
    this.#due = true;
    requestAnimationFrame(() => setTimeout(() => this.finish(), 0));
  }

  /** The whole list now, if a window is held; the list's next read is whole. */
  finish(): void {
    if (!this.#due) return;
    this.#due = false;
    this.#version++;
  }
}
