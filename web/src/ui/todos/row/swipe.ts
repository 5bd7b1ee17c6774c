// The swipe gesture of rows in the compact layout as plain arithmetic: when a
// press becomes a swipe or a scroll, how far the row follows the finger, when
// it is armed and what a release runs.

export const SWIPE_DECIDE_PX = 10;
export const SWIPE_RATIO = 1.5;
export const SWIPE_DECIDE_WITHIN_MS = 400;
export const SWIPE_LIMIT_PX = 160;
export const SWIPE_ARM_PX = 72;
export const SWIPE_SWALLOW_MS = 450;
export const LONG_PRESS_MS = 400;

export interface SwipeActions {
  /** A swipe to the right (complete or reopen) is possible. */
  readonly right: boolean;
  /** A swipe to the left (the snooze menu) is possible. */
  readonly left: boolean;
}

export type Decision = 'undecided' | 'swipe' | 'scroll';

/**
 * What the movement (dx, dy) `elapsed` ms after the press decides. Nothing
 * until it goes beyond 10 px; then a swipe when it is mainly horizontal, early
 * enough and toward a side with an action; otherwise a scroll.
 */
export function decide(dx: number, dy: number, elapsed: number, actions: SwipeActions): Decision {
  if (Math.hypot(dx, dy) <= SWIPE_DECIDE_PX) return 'undecided';
  const horizontal = Math.abs(dx) > SWIPE_RATIO * Math.abs(dy);
  const toward = dx > 0 ? actions.right : actions.left;
  return horizontal && elapsed <= SWIPE_DECIDE_WITHIN_MS && toward ? 'swipe' : 'scroll';
}

/** Where the row sits while swiping: limited to ±160 px and to sides that have an action. */
export function followOffset(dx: number, actions: SwipeActions): number {
  const low = actions.left ? -SWIPE_LIMIT_PX : 0;
  const high = actions.right ? SWIPE_LIMIT_PX : 0;
  return Math.min(high, Math.max(low, dx));
}

export function isArmed(offset: number): boolean {
  return Math.abs(offset) >= SWIPE_ARM_PX;
}

/** The action a release at `offset` runs, or null (the row springs back). */
export function releaseAction(offset: number): 'right' | 'left' | null {
  if (offset >= SWIPE_ARM_PX) return 'right';
  if (offset <= -SWIPE_ARM_PX) return 'left';
  return null;
}
