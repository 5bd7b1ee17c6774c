// Timers that only move when a test says so.
import type { Timers } from './toasts';

export function manualTimers(): Timers & { advance(ms: number): void } {
  let now = 0;
  let pending: Array<{ at: number; run: () => void; id: number }> = [];
  let ids = 0;
  return {
    now: () => now,
    set(run, ms) {
      pending.push({ at: now + ms, run, id: ++ids });
      return ids;
    },
    clear(handle) {
      pending = pending.filter((timer) => timer.id !== handle);
    },
    advance(ms) {
      now += ms;
      const due = pending.filter((timer) => timer.at <= now);
      pending = pending.filter((timer) => timer.at > now);
      for (const timer of due) timer.run();
    },
  };
}
