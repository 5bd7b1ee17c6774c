// The reminder banners: at most three small alerts, each gone after 12 s
// unless paused. A pause keeps at least 1.5 s so a banner never vanishes the
// moment the pointer leaves it.
import { observable } from '../ops/observable';
import type { Timers } from '../ops/toasts';

export interface Banner {
  id: number;
  /** The owner's identifier; absent for a test banner. */
  todo?: string;
  key?: string;
  title: string;
  meta: string;
  test?: boolean;
}

export type BannerInput = Omit<Banner, 'id'>;

export const MAX_BANNERS = 3;
export const BANNER_MS = 12000;
export const MIN_REMAINING_MS = 1500;

interface Clock {
  remaining: number;
  startedAt: number;
  /** Null while paused. */
  handle: unknown;
}

const browserTimers: Timers = {
  now: () => Date.now(),
  set: (callback, ms) => setTimeout(callback, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createBannerStore(timers: Timers = browserTimers) {
  const banners = observable<readonly Banner[]>([]);
  const clocks = new Map<number, Clock>();
  let nextId = 1;

  function stopClock(id: number): void {
    const clock = clocks.get(id);
    if (clock && clock.handle !== null) timers.clear(clock.handle);
    clocks.delete(id);
  }

  function start(id: number, ms: number): void {
    clocks.set(id, { remaining: ms, startedAt: timers.now(), handle: timers.set(() => dismissBanner(id), ms) });
  }

  function dismissBanner(id: number): void {
    stopClock(id);
    if (banners.get().some((banner) => banner.id === id)) {
      banners.set(banners.get().filter((banner) => banner.id !== id));
    }
  }

  /** Shows a banner; an older banner of the same entry goes first, and only the newest three stay. */
  function pushBanner(input: BannerInput): number {
    let list = banners.get();
    if (input.todo !== undefined) {
      const same = list.filter((banner) => banner.todo === input.todo && banner.key === input.key);
      for (const banner of same) stopClock(banner.id);
      list = list.filter((banner) => !same.includes(banner));
    }
    const banner: Banner = { ...input, id: nextId++ };
    list = [...list, banner];
    const dropped = list.slice(0, Math.max(0, list.length - MAX_BANNERS));
    for (const old of dropped) stopClock(old.id);
    list = list.slice(dropped.length);
    banners.set(list);
    start(banner.id, BANNER_MS);
    return banner.id;
  }

  function pauseBanner(id: number): void {
    const clock = clocks.get(id);
    if (!clock || clock.handle === null) return;
    timers.clear(clock.handle);
    const left = clock.remaining - (timers.now() - clock.startedAt);
    clocks.set(id, { remaining: Math.max(MIN_REMAINING_MS, left), startedAt: timers.now(), handle: null });
  }

  function resumeBanner(id: number): void {
    const clock = clocks.get(id);
    if (!clock || clock.handle !== null) return;
    start(id, clock.remaining);
  }

  /** The time a banner has left (while paused, what it keeps), or null when it is not shown. */
  function remaining(id: number): number | null {
    const clock = clocks.get(id);
    if (!clock) return null;
    return clock.handle === null ? clock.remaining : clock.remaining - (timers.now() - clock.startedAt);
  }

  function clear(): void {
    for (const id of [...clocks.keys()]) stopClock(id);
    banners.set([]);
  }

  return { banners, pushBanner, dismissBanner, pauseBanner, resumeBanner, remaining, clear };
}

export type BannerStore = ReturnType<typeof createBannerStore>;
