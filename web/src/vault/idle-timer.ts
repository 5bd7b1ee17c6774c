// The inactivity lock's clock: a tick every second compares the time since the
// last pointer or key press with the limit.

export const IDLE_LIMIT_MS = 300000;
export const IDLE_TICK_MS = 1000;

export function idleExpired(now: number, lastActivity: number, limit: number = IDLE_LIMIT_MS): boolean {
  return now - lastActivity >= limit;
}

export interface IdleWatch {
  /** Records a pointer or key press. */
  touch(): void;
  stop(): void;
}

/**
 * Calls `onIdle` on the first tick at which `armed()` holds and no activity
 * was recorded for `limit` ms. `now` and the interval come from the platform.
 */
export function watchIdle(options: {
  now: () => number;
  armed: () => boolean;
  onIdle: () => void;
  limit?: number;
  tick?: number;
}): IdleWatch {
  let lastActivity = options.now();
  const handle = setInterval(() => {
    if (options.armed() && idleExpired(options.now(), lastActivity, options.limit)) options.onIdle();
  }, options.tick ?? IDLE_TICK_MS);
  return {
    touch: () => {
      lastActivity = options.now();
    },
    stop: () => clearInterval(handle),
  };
}
