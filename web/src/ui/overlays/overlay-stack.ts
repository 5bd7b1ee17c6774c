// The overlay stack: every open surface above the page, ranked, so that
// Escape closes the topmost one first.

export const OVERLAY_RANK = {
  banner: 0,
  sheet: 10,
  lifted: 20,
  palette: 30,
  dialog: 40,
  picker: 50,
  menu: 60,
  tooltip: 70,
} as const;

export type OverlayRankName = keyof typeof OVERLAY_RANK;

export interface OverlayEntry {
  readonly id: string;
  readonly rank: number;
  readonly close: () => void;
}

export class OverlayStack {
  #entries: OverlayEntry[] = [];
  #next = 1;
  readonly #listeners = new Set<(size: number) => void>();

  /** Adds an entry; the returned function removes it (calling it again does nothing). */
  push(close: () => void, rank: number | OverlayRankName): () => void {
    const entry: OverlayEntry = {
      id: `l${this.#next++}`,
      rank: typeof rank === 'number' ? rank : OVERLAY_RANK[rank],
      close,
    };
    this.#entries = [...this.#entries, entry];
    this.#publish();
    return () => this.#remove(entry);
  }

  /** The entry Escape would close: the highest rank, the latest among equals. */
  top(): OverlayEntry | undefined {
    let best: OverlayEntry | undefined;
    for (const entry of this.#entries) if (best === undefined || entry.rank >= best.rank) best = entry;
    return best;
  }

  /** Removes and closes the top entry; returns whether there was one. */
  closeTop(): boolean {
    const entry = this.top();
    if (entry === undefined) return false;
    this.#remove(entry);
    entry.close();
    return true;
  }

  /** Whether a modal surface is showing: the palette, a dialog, a picker or a menu. */
  modalOpen(): boolean {
    return this.#entries.some((entry) => entry.rank >= OVERLAY_RANK.palette && entry.rank < OVERLAY_RANK.tooltip);
  }

  get size(): number {
    return this.#entries.length;
  }

  entries(): readonly OverlayEntry[] {
    return [...this.#entries];
  }

  /** Calls `listener` with the entry count now and after every change. */
  subscribe(listener: (size: number) => void): () => void {
    this.#listeners.add(listener);
    listener(this.size);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  /** A holder keeps at most one entry for its owner; opening again replaces it. */
  holder(): OverlayHolder {
    let remove: (() => void) | null = null;
    return {
      set: (close, rank) => {
        remove?.();
        remove = this.push(close, rank);
      },
      clear: () => {
        remove?.();
        remove = null;
      },
      get held() {
        return remove !== null;
      },
    };
  }

  #remove(entry: OverlayEntry): void {
    if (!this.#entries.includes(entry)) return;
    this.#entries = this.#entries.filter((other) => other !== entry);
    this.#publish();
  }

  #publish(): void {
    for (const listener of [...this.#listeners]) listener(this.size);
  }
}

export interface OverlayHolder {
  set(close: () => void, rank: number | OverlayRankName): void;
  /** Removes the held entry, when the owner closes or goes away. */
  clear(): void;
  readonly held: boolean;
}
