// The application state holder: the one place the current kernel state is
// published to views. Views re-query the engine only when `version` moves.
import type { BackendStatus } from './backend';
import { observable } from './observable';
import type { StateHandle } from './types';

export interface AppState {
  state: StateHandle | null;
  version: number;
  ready: boolean;
  now: string;
  today: string;
  width: number;
  status: BackendStatus | null;
}

export const appState = observable<AppState>({
  state: null,
  version: 0,
  ready: false,
  now: '',
  today: '',
  width: 0,
  status: null,
});

/** Holds `next` and moves `version` when it names a different state object; the same one again does nothing. */
export function publishState(next: StateHandle): void {
  const held = appState.get();
  if (held.state !== null && held.state.serial === next.serial) return;
  // When views start to follow it, for page benchmarks; one mark is kept.
  globalThis.performance?.clearMarks?.(STATE_MARK);
  globalThis.performance?.mark?.(STATE_MARK);
  appState.set({ ...held, state: next, version: held.version + 1 });
}

/** The performance mark of the last published state. */
export const STATE_MARK = 'yoxa:state-published';

export function markReady(): void {
  appState.update((held) => (held.ready ? held : { ...held, ready: true }));
}

/** Local wall-clock time as an instant `YYYY-MM-DDTHH:MM:SS`, zone-free. */
export function localInstant(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return (
    `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}` +
    `T${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}`
  );
}

/** Refreshes `now` and `today` from the clock (the shell calls this every 15 seconds). */
export function refreshClock(date: Date = new Date()): void {
  const now = localInstant(date);
  const today = now.slice(0, 10);
  appState.update((held) => (held.now === now ? held : { ...held, now, today }));
}
