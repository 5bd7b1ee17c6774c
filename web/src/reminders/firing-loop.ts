// The firing loop: while the vault is open it fires every reminder that falls
// due, then announces each entry whose `fired` moment is new to it. Its
// memory (fired map, in-flight set, retry map, deferred list) lives as long
// as the loop.
import type { RunResult } from '../ops/types';
import { entryHandle, wallClockMs, type DueReminder, type FiredReminder, type ReminderReads } from './reminder-reads';

export const TICK_MS = 1000;
export const RETRY_MS = 300000;
export const ANNOUNCE_LIMIT_MS = 600000;
/**
 * Due entries fired per save. A backlog goes in batches of this size, each its
 * own turn after a drawn frame, so no single engine call holds the page long.
 */
export const FIRE_BATCH = 12;

export interface Announcement {
  owner: string;
  key: string;
  fired: string;
  late: boolean;
  /** The notification title. */
  title: string;
  /** The banner title and meta line. */
  name: string;
  meta: string;
}

export interface FiringLoopDeps {
  reads: Pick<ReminderReads, 'due' | 'fired' | 'settings'>;
  /** Names the current kernel state; a new value means something may have fired. */
  stateKey(): number;
  /** The clock's current instant. */
  now(): string;
  /** The real clock in milliseconds since the epoch. */
  wall(): number;
  /**
   * Runs calls of one operation as the rule actor without toasts, in order and
   * with one save; per call a result on success, nothing on failure.
   */
  fireRules(op: string, args: Array<Record<string, unknown>>): Promise<Array<RunResult | undefined>>;
  visible(): boolean;
  /** Hands a system notification on; never throws. */
  notify(announcement: Announcement): void;
  showBanner(announcement: Announcement): void;
  /**
   * Resolves when the user is not typing (and after a bounded wait at the
   * latest); each batch waits for it, so a backlog's saves and the reads of
   * their states do not land beside keystrokes. Without it batches go at once.
   */
  inputQuiet?(): Promise<void>;
}

export class FiringLoop {
  readonly #deps: FiringLoopDeps;
  readonly #fired = new Map<string, string>();
  readonly #inFlight = new Set<string>();
  readonly #retry = new Map<string, number>();
  /** The moment each entry fired in this tick was due. */
  readonly #firedFor = new Map<string, string>();
  #deferred: Announcement[] = [];
  #running = false;
  #stopped = false;
  #seenState: number | null = null;

  constructor(deps: FiringLoopDeps) {
    this.#deps = deps;
    // Entries that fired before the loop started are not announced again.
    for (const entry of deps.reads.fired(deps.now(), true)) {
      this.#fired.set(entryHandle(entry.owner, entry.key), entry.fired);
    }
  }

  get stopped(): boolean {
    return this.#stopped;
  }

  /** Announcements waiting for the page to become visible. */
  get deferred(): readonly Announcement[] {
    return this.#deferred;
  }

  stop(): void {
    this.#stopped = true;
  }

  async tick(): Promise<void> {
    if (this.#running || this.#stopped) return;
    this.#running = true;
    try {
      const now = this.#deps.now();
      await this.#fireDue(now);
      if (this.#stopped) return;
      this.#collect(now);
      this.#flushDeferred(now);
    } catch {
      // A read refused while the vault closes under the tick; the next tick reads again.
    } finally {
      this.#firedFor.clear();
      this.#running = false;
    }
  }

  async #fireDue(now: string): Promise<void> {
    const wall = this.#deps.wall();
    const due = this.#deps.reads.due(now).filter((entry) => {
      const handle = entryHandle(entry.owner, entry.key);
      return !this.#inFlight.has(handle) && !((this.#retry.get(handle) ?? -Infinity) > wall);
    });
    // A backlog fires in batches, one prepare and one save each, each once
    // the user pauses typing (overlapping ticks are dropped meanwhile).
    for (let from = 0; from < due.length && !this.#stopped; from += FIRE_BATCH) {
      let at = now;
      if (this.#deps.inputQuiet) {
        await this.#deps.inputQuiet();
        if (this.#stopped) return;
        // Fired at the moment it fires, not when the tick began.
        at = this.#deps.now();
      }
      await this.#fireBatch(due.slice(from, from + FIRE_BATCH), at, wall);
    }
  }

  async #fireBatch(due: DueReminder[], now: string, wall: number): Promise<void> {
    const handles = due.map((entry) => entryHandle(entry.owner, entry.key));
    for (const handle of handles) this.#inFlight.add(handle);
    try {
      let results: Array<RunResult | undefined> = [];
      try {
        results = await this.#deps.fireRules(
          'reminder.fire',
          due.map((entry) => ({ id: entry.owner, key: entry.key, at: now })),
        );
      } catch {
        // Counts as a failure of every entry.
      }
      due.forEach((entry, index) => {
        const handle = handles[index]!;
        if (results[index]) {
          this.#retry.delete(handle);
          this.#firedFor.set(handle, entry.due);
        } else {
          this.#retry.set(handle, wall + RETRY_MS);
        }
      });
    } finally {
      for (const handle of handles) this.#inFlight.delete(handle);
    }
  }

  #collect(now: string): void {
    const state = this.#deps.stateKey();
    // `fired` values change only with the state.
    if (state === this.#seenState) return;
    this.#seenState = state;
    const settings = this.#deps.reads.settings();
    const entries = this.#deps.reads.fired(now, settings.lockScreenSafe, Object.fromEntries(this.#firedFor));
    const seen = new Set<string>();
    const fresh: FiredReminder[] = [];
    for (const entry of entries) {
      const handle = entryHandle(entry.owner, entry.key);
      seen.add(handle);
      if (this.#fired.get(handle) === entry.fired) continue;
      this.#fired.set(handle, entry.fired);
      if (!entry.open) continue;
      // A `fired` value that arrives late (older changes loaded later) is kept but not announced.
      if (wallClockMs(now) - wallClockMs(entry.fired) > ANNOUNCE_LIMIT_MS) continue;
      fresh.push(entry);
    }
    for (const handle of [...this.#fired.keys()]) if (!seen.has(handle)) this.#fired.delete(handle);
    for (const entry of fresh) this.#announce(announcementOf(entry));
  }

  #announce(announcement: Announcement): void {
    this.#deps.notify(announcement);
    if (this.#deps.visible()) this.#deps.showBanner(announcement);
    else this.#deferred.push(announcement);
  }

  /** Shows the banners of announcements made while hidden that still wait for the user. */
  #flushDeferred(now: string): void {
    if (this.#deferred.length === 0 || !this.#deps.visible()) return;
    const waiting = this.#deferred;
    this.#deferred = [];
    const current = new Map<string, FiredReminder>();
    for (const entry of this.#deps.reads.fired(now, true)) current.set(entryHandle(entry.owner, entry.key), entry);
    for (const announcement of waiting) {
      const entry = current.get(entryHandle(announcement.owner, announcement.key));
      if (entry === undefined || !entry.waiting || entry.fired !== announcement.fired) continue;
      this.#deps.showBanner({ ...announcement, name: entry.name });
    }
  }
}

function announcementOf(entry: FiredReminder): Announcement {
  return {
    owner: entry.owner,
    key: entry.key,
    fired: entry.fired,
    late: entry.late,
    title: entry.title,
    name: entry.name,
    meta: entry.meta,
  };
}

export interface LoopScheduler {
  every(run: () => void, ms: number): () => void;
  /** Calls `run` whenever the page becomes visible ("visibilitychange" to visible, "pageshow"). */
  onVisible(run: () => void): () => void;
}

export const browserScheduler: LoopScheduler = {
  every(run, ms) {
    const handle = setInterval(run, ms);
    return () => clearInterval(handle);
  },
  onVisible(run) {
    const onChange = () => {
      if (document.visibilityState === 'visible') run();
    };
    document.addEventListener('visibilitychange', onChange);
    window.addEventListener('pageshow', run);
    return () => {
      document.removeEventListener('visibilitychange', onChange);
      window.removeEventListener('pageshow', run);
    };
  },
};

/** Starts the loop: a tick now, every second and whenever the page becomes visible. Returns the stop. */
export function startFiringLoop(deps: FiringLoopDeps, scheduler: LoopScheduler = browserScheduler): () => void {
  const loop = new FiringLoop(deps);
  const tick = () => void loop.tick();
  tick();
  const stopTimer = scheduler.every(tick, TICK_MS);
  const stopVisible = scheduler.onVisible(tick);
  return () => {
    loop.stop();
    stopTimer();
    stopVisible();
  };
}
