// The inactivity lock's clock: a tick every second compares the time since the
// last pointer or key press with the limit.

export const IDLE_LIMIT_MS = 300000;
export const IDLE_TICK_MS = 1000;

export function idleExpired(now: number, lastActivity: number, limit: number = IDLE_LIMIT_MS): boolean {
  return now - lastActivity >= limit;
}

/**
 * Calls `onIdle` on every tick at which `armed()` holds and `lastActivity()`
 * (the last pointer or key press, or the last open) is `limit` ms or more ago.
 * Returns the function that stops the ticks.
 */
export function watchIdle(options: {
  now: () => number;
  lastActivity: () => number;
  armed: () => boolean;
  onIdle: () => void;
  limit?: number;
  tick?: number;
}): () => void {
  const handle = setInterval(() => {
    if (options.armed() && idleExpired(options.now(), options.lastActivity(), options.limit)) options.onIdle();
  }, options.tick ?? IDLE_TICK_MS);
  return () => clearInterval(handle);
}

/**
 * Calls `onActivity` on every pointer or key press in the window, ahead of
 * every other handler, so that a press counts even when something handles it.
 * This is the one key listener outside the two key layers: it only notes
 * that a key was pressed. Returns the function that stops listening.
 */
export function watchActivity(onActivity: () => void): () => void {
  const note = () => onActivity();
  window.addEventListener('pointerdown', note, true);
  window.addEventListener('keydown', note, true);
  return () => {
    window.removeEventListener('pointerdown', note, true);
    window.removeEventListener('keydown', note, true);
  };
}
