// The navigation history: the routes visited in this window and the place
// in them, with Back and Forward over it.
import { setQuery } from './route';

export interface HistorySnapshot {
  readonly route: string;
  readonly canGoBack: boolean;
  readonly canGoForward: boolean;
}

export type HistoryListener = (snapshot: HistorySnapshot) => void;

export class NavigationHistory {
  #entries: string[];
  #position = 0;
  readonly #listeners = new Set<HistoryListener>();

  constructor(start: string) {
    this.#entries = [start];
  }

  get route(): string {
    return this.#entries[this.#position] ?? '';
  }

  get canGoBack(): boolean {
    return this.#position > 0;
  }

  get canGoForward(): boolean {
    return this.#position < this.#entries.length - 1;
  }

  get entries(): readonly string[] {
    return [...this.#entries];
  }

  get position(): number {
    return this.#position;
  }

  snapshot(): HistorySnapshot {
    return { route: this.route, canGoBack: this.canGoBack, canGoForward: this.canGoForward };
  }

  /** Goes to `route`; returns whether anything changed. */
  navigate(route: string, options: { replace?: boolean } = {}): boolean {
    if (options.replace) {
      if (this.#entries[this.#position] === route) return false;
      this.#entries[this.#position] = route;
    } else {
      if (route === this.route) return false;
      this.#entries = [...this.#entries.slice(0, this.#position + 1), route];
      this.#position = this.#entries.length - 1;
    }
    this.#publish();
    return true;
  }

  /** A route change the shell did not make, such as an edit of the address: a push. */
  observe(route: string): boolean {
    return this.navigate(route);
  }

  back(): boolean {
    return this.#move(-1);
  }

  forward(): boolean {
    return this.#move(1);
  }

  /** Rebuilds the current route with the given query parameters (null or "" removes one). */
  setQuery(
    changes: Readonly<Record<string, string | null | undefined>>,
    options: { replace?: boolean } = {},
  ): boolean {
    return this.navigate(setQuery(this.route, changes), options);
  }

  /** Calls `listener` now and after every change; returns the way to stop. */
  subscribe(listener: HistoryListener): () => void {
    this.#listeners.add(listener);
    listener(this.snapshot());
    return () => {
      this.#listeners.delete(listener);
    };
  }

  #move(step: number): boolean {
    const next = this.#position + step;
    if (next < 0 || next >= this.#entries.length) return false;
    this.#position = next;
    this.#publish();
    return true;
  }

  #publish(): void {
    const snapshot = this.snapshot();
    for (const listener of [...this.#listeners]) listener(snapshot);
  }
}
