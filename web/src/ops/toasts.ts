// The toast queue: at most three short notices, each gone after its time.
// Pausing keeps at least 800 ms so a notice never vanishes under the pointer.
import { observable } from './observable';

export interface ToastAction {
  label: string;
  run: () => void;
}

export interface Toast {
  id: number;
  text: string;
  name?: string;
  undoTx?: string;
  action?: ToastAction;
  tone?: 'error';
}

export interface ToastOptions {
  name?: string;
  undoTx?: string;
  action?: ToastAction;
  tone?: 'error';
  duration?: number;
}

export interface Timers {
  now(): number;
  set(callback: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const MAX_TOASTS = 3;
const DEFAULT_DURATION = 6000;
const MIN_REMAINING = 800;

const browserTimers: Timers = {
  now: () => Date.now(),
  set: (callback, ms) => setTimeout(callback, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

interface Clock {
  remaining: number;
  startedAt: number;
  handle: unknown;
}

export function createToastQueue(timers: Timers = browserTimers) {
  const toasts = observable<Toast[]>([]);
  const clocks = new Map<number, Clock>();
  let nextId = 1;

  function start(id: number, ms: number) {
    clocks.set(id, { remaining: ms, startedAt: timers.now(), handle: timers.set(() => dismiss(id), ms) });
  }

  function dismiss(id: number): void {
    const clock = clocks.get(id);
    if (clock) timers.clear(clock.handle);
    clocks.delete(id);
    toasts.update((list) => list.filter((toast) => toast.id !== id));
  }

  function show(text: string, options: ToastOptions = {}): number {
    const id = nextId++;
    const toast: Toast = { id, text };
    if (options.name && text.includes(options.name)) toast.name = options.name;
    if (options.undoTx) toast.undoTx = options.undoTx;
    if (options.action) toast.action = options.action;
    if (options.tone) toast.tone = options.tone;
    const list = [...toasts.get(), toast];
    while (list.length > MAX_TOASTS) {
      const dropped = list.shift()!;
      const clock = clocks.get(dropped.id);
      if (clock) timers.clear(clock.handle);
      clocks.delete(dropped.id);
    }
    toasts.set(list);
    start(id, options.duration ?? DEFAULT_DURATION);
    return id;
  }

  function pause(id: number): void {
    const clock = clocks.get(id);
    if (!clock || clock.handle === null) return;
    timers.clear(clock.handle);
    const left = clock.remaining - (timers.now() - clock.startedAt);
    clocks.set(id, { remaining: Math.max(MIN_REMAINING, left), startedAt: timers.now(), handle: null });
  }

  function resume(id: number): void {
    const clock = clocks.get(id);
    if (!clock || clock.handle !== null) return;
    start(id, clock.remaining);
  }

  return { toasts, show, dismiss, pause, resume };
}

export type ToastQueue = ReturnType<typeof createToastQueue>;
