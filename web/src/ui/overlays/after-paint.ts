// Drawing that may wait for the frame being prepared to be painted: a notice
// that follows a change (a toast and its announcement) is drawn in the frame
// after the one that shows the change itself, so the changed list is painted
// without the notice's work in front of it.

export interface FrameClock {
  /** Runs `callback` before the next frame is painted (requestAnimationFrame). */
  frame(callback: () => void): unknown;
  cancelFrame(handle: unknown): void;
  /** Runs `callback` as a task of its own after `ms`. */
  later(callback: () => void, ms: number): unknown;
  cancelLater(handle: unknown): void;
  /** Whether frames are drawn at all (a hidden page draws none). */
  drawing(): boolean;
}

/** How long a value waits for a frame that a stalled page never draws. */
export const FRAME_WAIT_MS = 100;

const browserClock: FrameClock = {
  frame: (callback) => requestAnimationFrame(callback),
  cancelFrame: (handle) => cancelAnimationFrame(handle as number),
  later: (callback, ms) => setTimeout(callback, ms),
  cancelLater: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  drawing: () => typeof requestAnimationFrame === 'function' && typeof document !== 'undefined' && !document.hidden,
};

export interface LatestAfterPaint<T> {
  /** Hands in a newer value; it is applied after the next painted frame. */
  push(value: T): void;
  /** Applies the value waiting now, if any. */
  flush(): void;
  /** Drops the value waiting and the frame asked for. */
  dispose(): void;
}

/**
 * Keeps the newest value handed in and gives it to `apply` once the next
 * frame has been painted: two tasks after that frame's callbacks, behind what
 * they left for after it. Several values before then cost one apply; a page
 * that draws no frames applies at once.
 */
export function latestAfterPaint<T>(apply: (value: T) => void, clock: FrameClock = browserClock): LatestAfterPaint<T> {
  let waiting: { value: T } | null = null;
  let handles: { frame: unknown; task: unknown; fallback: unknown } | null = null;

  const cancel = () => {
    if (handles === null) return;
    clock.cancelFrame(handles.frame);
    clock.cancelLater(handles.task);
    clock.cancelLater(handles.fallback);
    handles = null;
  };
  const flush = () => {
    cancel();
    const next = waiting;
    waiting = null;
    if (next !== null) apply(next.value);
  };

  return {
    push(value) {
      waiting = { value };
      if (!clock.drawing()) {
        flush();
        return;
      }
      if (handles !== null) return;
      const held: { frame: unknown; task: unknown; fallback: unknown } = { frame: null, task: null, fallback: null };
      handles = held;
      held.fallback = clock.later(flush, FRAME_WAIT_MS);
      held.frame = clock.frame(() => {
        held.task = clock.later(() => {
          held.task = clock.later(flush, 0);
        }, 0);
      });
    },
    flush,
    dispose() {
      cancel();
      waiting = null;
    },
  };
}
