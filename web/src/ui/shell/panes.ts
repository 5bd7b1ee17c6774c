// The pane size store: a chosen width and a collapsed flag per resizable pane,
// kept in the `panes` preference, plus the live width while a splitter drags.

export type PaneKey = 'tree' | 'todosNav';

export interface PaneLimits {
  readonly initial: number;
  readonly min: number;
  readonly max: number;
  /** A drag ending narrower than this collapses the pane. */
  readonly snap: number;
}

export const PANE_LIMITS: Readonly<Record<PaneKey, PaneLimits>> = {
  tree: { initial: 280, min: 200, max: 420, snap: 140 },
  todosNav: { initial: 240, min: 200, max: 360, snap: 140 },
};

export interface PaneEntry {
  readonly size: number;
  readonly collapsed?: true;
}

export type Panes = Readonly<Record<string, PaneEntry>>;

export const PANES_PREF = 'panes';
/** Keyboard size changes are saved after this much quiet. */
export const PANE_SAVE_QUIET_MS = 300;
export const PANE_STEP = 16;
export const PANE_LARGE_STEP = 64;
export const SPLITTER_TOOLTIP = 'Drag to resize · double-click to reset';

export interface Timers {
  set(run: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

interface Drag {
  readonly startWidth: number;
  readonly startedCollapsed: boolean;
  width: number;
}

function readEntry(value: unknown): PaneEntry | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const { size, collapsed } = value as { size?: unknown; collapsed?: unknown };
  if (typeof size !== 'number' || !Number.isFinite(size)) return undefined;
  return collapsed === true ? { size, collapsed: true } : { size };
}

export function clampWidth(pane: PaneKey, width: number): number {
  const { min, max } = PANE_LIMITS[pane];
  return Math.min(max, Math.max(min, width));
}

export class PaneSizes {
  #panes: Record<string, PaneEntry>;
  readonly #save: (panes: Panes) => void;
  readonly #timers: Timers;
  readonly #drags = new Map<PaneKey, Drag>();
  #pendingSave: unknown = null;

  /** `stored` is the `panes` preference as read; `save` writes the whole map back. */
  constructor(stored: unknown, save: (panes: Panes) => void, timers: Timers) {
    this.#panes = {};
    if (typeof stored === 'object' && stored !== null && !Array.isArray(stored)) {
      for (const [key, value] of Object.entries(stored)) {
        const entry = readEntry(value);
        if (entry !== undefined) this.#panes[key] = entry;
      }
    }
    this.#save = save;
    this.#timers = timers;
  }

  get panes(): Panes {
    return { ...this.#panes };
  }

  /** The chosen width: stored, or the pane's initial width. */
  chosen(pane: PaneKey): number {
    return this.#panes[pane]?.size ?? PANE_LIMITS[pane].initial;
  }

  /** The live drag width, else the chosen width. */
  size(pane: PaneKey): number {
    return this.#drags.get(pane)?.width ?? this.chosen(pane);
  }

  collapsed(pane: PaneKey): boolean {
    return this.#panes[pane]?.collapsed === true;
  }

  /** The width the pane should take now, or null when it should not be shown. */
  want(pane: PaneKey): number | null {
    const drag = this.#drags.get(pane);
    const { min, snap } = PANE_LIMITS[pane];
    if (drag !== undefined) {
      if (drag.startedCollapsed && drag.width <= snap) return null;
      return Math.max(min, drag.width);
    }
    return this.collapsed(pane) ? null : this.chosen(pane);
  }

  set(pane: PaneKey, width: number): void {
    this.#put(pane, { size: Math.round(width) });
    this.#saveNow();
  }

  setCollapsed(pane: PaneKey, on: boolean): void {
    const size = this.chosen(pane);
    this.#put(pane, on ? { size, collapsed: true } : { size });
    this.#saveNow();
  }

  reset(pane: PaneKey): void {
    const { [pane]: _gone, ...rest } = this.#panes;
    this.#panes = rest;
    this.#saveNow();
  }

  /** A keyboard change: takes effect now, saved once the keys have been quiet a while. */
  setSoon(pane: PaneKey, width: number): void {
    this.#put(pane, { size: Math.round(clampWidth(pane, width)) });
    this.#cancelPending();
    this.#pendingSave = this.#timers.set(() => {
      this.#pendingSave = null;
      this.#save(this.panes);
    }, PANE_SAVE_QUIET_MS);
  }

  beginDrag(pane: PaneKey): void {
    const startedCollapsed = this.collapsed(pane);
    const startWidth = startedCollapsed ? 0 : this.chosen(pane);
    this.#drags.set(pane, { startWidth, startedCollapsed, width: startWidth });
  }

  /** Moves the live width by the pointer's horizontal travel since the press (signed toward growing). */
  dragBy(pane: PaneKey, travel: number): void {
    const drag = this.#drags.get(pane);
    if (drag !== undefined) drag.width = Math.max(0, drag.startWidth + travel);
  }

  dragging(pane: PaneKey): boolean {
    return this.#drags.has(pane);
  }

  /**
   * Ends a drag. When the pointer moved, a width under the snap width collapses
   * the pane (`collapse` replaces that, for panes that close instead, keeping
   * their width); otherwise the clamped width is stored.
   */
  endDrag(pane: PaneKey, moved: boolean, collapse?: () => void): 'collapsed' | 'sized' | 'none' {
    const drag = this.#drags.get(pane);
    this.#drags.delete(pane);
    if (drag === undefined || !moved) return 'none';
    const limit = PANE_LIMITS[pane].snap + (drag.startedCollapsed ? 1 : 0);
    if (drag.width < limit) {
      if (collapse !== undefined) collapse();
      else if (!this.collapsed(pane)) this.setCollapsed(pane, true);
      return 'collapsed';
    }
    this.set(pane, clampWidth(pane, drag.width));
    return 'sized';
  }

  cancelDrag(pane: PaneKey): void {
    this.#drags.delete(pane);
  }

  /** Saves a pending keyboard change at once (before the pane goes away). */
  flush(): void {
    if (this.#pendingSave === null) return;
    this.#cancelPending();
    this.#save(this.panes);
  }

  #put(pane: PaneKey, entry: PaneEntry): void {
    this.#panes = { ...this.#panes, [pane]: entry };
  }

  #saveNow(): void {
    this.#cancelPending();
    this.#save(this.panes);
  }

  #cancelPending(): void {
    if (this.#pendingSave !== null) this.#timers.clear(this.#pendingSave);
    this.#pendingSave = null;
  }
}

export type SplitterEdge = 'right' | 'left';

export type SplitterKeyAction =
  | { readonly kind: 'resize'; readonly width: number }
  | { readonly kind: 'toggle' };

/**
 * What a key does on a pane's splitter. `edge` is the side of the pane the
 * splitter sits on; the arrow pointing away from the pane grows it.
 */
export function splitterKey(
  pane: PaneKey,
  width: number,
  edge: SplitterEdge,
  key: { key: string; shiftKey: boolean; altKey: boolean; ctrlKey: boolean; metaKey: boolean },
): SplitterKeyAction | null {
  const { min, max } = PANE_LIMITS[pane];
  switch (key.key) {
    case 'ArrowLeft':
    case 'ArrowRight': {
      if (key.altKey || key.ctrlKey || key.metaKey) return null;
      const step = key.shiftKey ? PANE_LARGE_STEP : PANE_STEP;
      const grows = (key.key === 'ArrowRight') === (edge === 'right');
      return { kind: 'resize', width: clampWidth(pane, width + (grows ? step : -step)) };
    }
    case 'Home':
      return { kind: 'resize', width: min };
    case 'End':
      return { kind: 'resize', width: max };
    case 'Enter':
      return { kind: 'toggle' };
    default:
      return null;
  }
}

/** Enter on a splitter without a toggle of its own: collapse an open pane, reset a collapsed one. */
export function toggleSplitterPane(sizes: PaneSizes, pane: PaneKey): void {
  if (sizes.collapsed(pane)) sizes.reset(pane);
  else sizes.setCollapsed(pane, true);
}
