// The selection of todos on the todos page: which todos are selected, the
// anchor ranges start from, and the spoken count. One selection exists at a
// time and belongs to a route path; another path starts an empty one.
import { formatCount } from '../nav-items';

export interface ClickLike {
  readonly shiftKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
}

/** What a change of the selection says through the live announcer. */
export function selectionAnnouncement(size: number, hidden: number): string {
  if (size === 0) return 'Selection cleared';
  return `${formatCount(size)} selected${hidden > 0 ? `, ${formatCount(hidden)} hidden` : ''}`;
}

export class Selection {
  /** Selected ids in the order they were added. */
  #ids = new Set<string>();
  #anchor: string | null = null;
  readonly path: string;
  readonly #changed: (selection: Selection, announce: boolean) => void;

  constructor(path: string, changed: (selection: Selection, announce: boolean) => void = () => {}) {
    this.path = path;
    this.#changed = changed;
  }

  get size(): number {
    return this.#ids.size;
  }

  get anchor(): string | null {
    return this.#anchor;
  }

  has(id: string): boolean {
    return this.#ids.has(id);
  }

  /** The selected ids in the order they were added. */
  ids(): string[] {
    return [...this.#ids];
  }

  toggle(id: string): void {
    if (this.#ids.has(id)) this.#ids.delete(id);
    else this.#ids.add(id);
    this.#anchor = id;
    this.#changed(this, true);
  }

  /** Selects from the anchor to `id` along `order`; without an anchor in it, just `id`. */
  range(id: string, order: readonly string[]): void {
    const to = order.indexOf(id);
    if (to < 0) return;
    const from = this.#anchor === null ? -1 : order.indexOf(this.#anchor);
    if (from < 0) {
      this.#ids.add(id);
      this.#anchor = id;
    } else {
      const [low, high] = from <= to ? [from, to] : [to, from];
      for (let index = low; index <= high; index++) this.#ids.add(order[index]!);
    }
    this.#changed(this, true);
  }

  /** Exactly the ids of `order`; the first becomes the anchor. */
  all(order: readonly string[]): void {
    this.#ids = new Set(order);
    this.#anchor = order[0] ?? null;
    this.#changed(this, true);
  }

  clear(): void {
    const had = this.#ids.size > 0;
    this.#ids = new Set();
    this.#anchor = null;
    this.#changed(this, had);
  }

  /** Forgets ids that no longer exist, quietly. */
  keepOnly(exists: (id: string) => boolean): void {
    let dropped = false;
    for (const id of this.#ids) {
      if (!exists(id)) {
        this.#ids.delete(id);
        dropped = true;
      }
    }
    if (this.#anchor !== null && !exists(this.#anchor)) this.#anchor = null;
    if (dropped) this.#changed(this, false);
  }

  /** A click with Shift selects a range, with Ctrl or Meta toggles; answers whether it was taken. */
  click(event: ClickLike, id: string, order: readonly string[]): boolean {
    if (event.shiftKey) {
      this.range(id, order);
      return true;
    }
    if (event.ctrlKey || event.metaKey) {
      this.toggle(id);
      return true;
    }
    return false;
  }

  /**
   * Extends from the focused id along `line`: one step, or to the line's end
   * with `toEnd`. Answers the id focus moves to, or null when the focused id
   * is not in the line.
   */
  extend(focused: string, direction: 1 | -1, line: readonly string[], toEnd: boolean): string | null {
    const at = line.indexOf(focused);
    if (at < 0) return null;
    const end = direction === 1 ? line.length - 1 : 0;
    const to = toEnd ? end : Math.max(0, Math.min(line.length - 1, at + direction));
    const [low, high] = at <= to ? [at, to] : [to, at];
    for (let index = low; index <= high; index++) this.#ids.add(line[index]!);
    if (this.#anchor === null) this.#anchor = focused;
    this.#changed(this, true);
    return line[to]!;
  }

  /** The selected ids in `order`'s sequence, then those not in it in the order they were added. */
  ordered(order: readonly string[]): string[] {
    const out = order.filter((id) => this.#ids.has(id));
    if (out.length === this.#ids.size) return out;
    const placed = new Set(out);
    for (const id of this.#ids) if (!placed.has(id)) out.push(id);
    return out;
  }

  /** How many selected ids are not among `shown`. */
  hidden(shown: ReadonlySet<string> | readonly string[]): number {
    const set = shown instanceof Set ? shown : new Set(shown as readonly string[]);
    let count = 0;
    for (const id of this.#ids) if (!set.has(id)) count++;
    return count;
  }
}

/** The count phrase of summaries: "1 todo", "3 todos". */
export function countPhrase(count: number): string {
  return `${formatCount(count)} todo${count === 1 ? '' : 's'}`;
}

/** Collapses white space and cuts to 32 characters, ending in "…" when longer. */
export function cut32(text: string): string {
  const clean = text.replace(/\s+/g, ' ').trim();
  const chars = [...clean];
  if (chars.length <= 32) return clean;
  return `${chars.slice(0, 31).join('').trimEnd()}…`;
}
