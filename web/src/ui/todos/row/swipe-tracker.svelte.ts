// Follows one press on a row: arms a long press, decides between swipe and
// scroll on the first real movement, lets the row follow the finger and runs
// the swipe's action on release. The arithmetic is in swipe.ts.
import {
  LONG_PRESS_MS,
  SWIPE_SWALLOW_MS,
  decide,
  followOffset,
  isArmed,
  releaseAction,
  type Decision,
  type SwipeActions,
} from './swipe';

export interface SwipeHandlers {
  actions(): SwipeActions;
  enabled(): boolean;
  onRight(): void;
  onLeft(point: { x: number; y: number }): void;
  onLongPress(point: { x: number; y: number }): void;
  hasLongPress(): boolean;
}

interface Press {
  readonly pointer: number;
  readonly x: number;
  readonly y: number;
  readonly at: number;
  decision: Decision;
}

const TEXT_FIELDS = 'input, textarea, select, [contenteditable="true"]';

export class SwipeTracker {
  offset = $state(0);
  armed = $state(false);

  readonly #handlers: SwipeHandlers;
  #press: Press | null = null;
  #longPress: ReturnType<typeof setTimeout> | null = null;
  #swallowUntil = -Infinity;
  #stop: (() => void) | null = null;

  constructor(handlers: SwipeHandlers) {
    this.#handlers = handlers;
  }

  /** A pointer went down on the row. */
  press(event: PointerEvent): void {
    if (!this.#handlers.enabled() || !event.isPrimary || event.button !== 0) return;
    if (event.target instanceof Element && event.target.closest(TEXT_FIELDS)) return;
    this.#end();
    const press: Press = { pointer: event.pointerId, x: event.clientX, y: event.clientY, at: performance.now(), decision: 'undecided' };
    this.#press = press;
    if (this.#handlers.hasLongPress()) {
      this.#longPress = setTimeout(() => {
        this.#longPress = null;
        if (this.#press !== press || press.decision !== 'undecided') return;
        this.#end();
        this.#swallowUntil = performance.now() + SWIPE_SWALLOW_MS;
        this.#handlers.onLongPress({ x: press.x, y: press.y });
      }, LONG_PRESS_MS);
    }
    const move = (next: PointerEvent) => this.#move(next);
    const up = (next: PointerEvent) => this.#release(next);
    const cancel = (next: PointerEvent) => {
      if (next.pointerId === press.pointer) this.#end();
    };
    const menu = (next: Event) => {
      if (this.#handlers.hasLongPress()) next.preventDefault();
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', cancel);
    if (event.pointerType !== 'mouse') window.addEventListener('contextmenu', menu, true);
    this.#stop = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', cancel);
      window.removeEventListener('contextmenu', menu, true);
    };
  }

  /** Whether the click now arriving follows a swipe, scroll or long press and is to be ignored. */
  swallowClick(): boolean {
    if (performance.now() > this.#swallowUntil) return false;
    this.#swallowUntil = -Infinity;
    return true;
  }

  dispose(): void {
    this.#end();
  }

  #move(event: PointerEvent): void {
    const press = this.#press;
    if (press === null || event.pointerId !== press.pointer) return;
    const dx = event.clientX - press.x;
    const dy = event.clientY - press.y;
    if (press.decision === 'undecided') {
      press.decision = decide(dx, dy, performance.now() - press.at, this.#handlers.actions());
      if (press.decision === 'undecided') return;
      this.#cancelLongPress();
      if (press.decision === 'scroll') {
        this.#swallowUntil = performance.now() + SWIPE_SWALLOW_MS;
        this.#end();
        return;
      }
    }
    event.preventDefault();
    this.offset = followOffset(dx, this.#handlers.actions());
    this.armed = isArmed(this.offset);
  }

  #release(event: PointerEvent): void {
    const press = this.#press;
    if (press === null || event.pointerId !== press.pointer) return;
    const swiped = press.decision === 'swipe';
    const action = swiped ? releaseAction(this.offset) : null;
    this.#end();
    if (!swiped) return;
    this.#swallowUntil = performance.now() + SWIPE_SWALLOW_MS;
    if (action === 'right') this.#handlers.onRight();
    else if (action === 'left') this.#handlers.onLeft({ x: event.clientX, y: event.clientY });
  }

  #cancelLongPress(): void {
    if (this.#longPress !== null) clearTimeout(this.#longPress);
    this.#longPress = null;
  }

  #end(): void {
    this.#cancelLongPress();
    this.#stop?.();
    this.#stop = null;
    this.#press = null;
    this.offset = 0;
    this.armed = false;
  }
}
