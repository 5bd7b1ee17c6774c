import { describe, expect, it } from 'vitest';
import { FRAME_WAIT_MS, latestAfterPaint, type FrameClock } from './after-paint';

/** A hand-driven clock: frames run when `paint` is called, tasks when `runTasks` is. */
function manualClock(drawing = true) {
  let next = 1;
  const frames = new Map<number, () => void>();
  const tasks = new Map<number, { callback: () => void; at: number }>();
  let now = 0;
  const clock: FrameClock = {
    frame: (callback) => {
      frames.set(next, callback);
      return next++;
    },
    cancelFrame: (handle) => void frames.delete(handle as number),
    later: (callback, ms) => {
      tasks.set(next, { callback, at: now + ms });
      return next++;
    },
    cancelLater: (handle) => void tasks.delete(handle as number),
    drawing: () => drawing,
  };
  return {
    clock,
    paint() {
      const due = [...frames.values()];
      frames.clear();
      for (const callback of due) callback();
    },
    /** Runs the tasks due at the current time, one at a time in order (a task may queue another). */
    runTasks() {
      for (;;) {
        const entry = [...tasks.entries()].find(([, task]) => task.at <= now);
        if (entry === undefined) return;
        tasks.delete(entry[0]);
        entry[1].callback();
      }
    },
    advance(ms: number) {
      now += ms;
    },
    pending: () => frames.size + tasks.size,
  };
}

describe('latestAfterPaint', () => {
  it('applies only after the next frame and the tasks behind it, and the newest of several values once', () => {
    const manual = manualClock();
    const applied: number[] = [];
    const later = latestAfterPaint((value: number) => applied.push(value), manual.clock);
    later.push(1);
    later.push(2);
    manual.runTasks();
    expect(applied).toEqual([]);
    manual.paint();
    expect(applied).toEqual([]);
    manual.runTasks();
    expect(applied).toEqual([2]);
    expect(manual.pending()).toBe(0);
    later.push(3);
    manual.paint();
    manual.runTasks();
    expect(applied).toEqual([2, 3]);
  });

  it.each([
    ['a page that draws no frames applies at once', false, (_: ReturnType<typeof manualClock>) => {}],
    [
      'a stalled page applies after the frame wait',
      true,
      (manual: ReturnType<typeof manualClock>) => {
        manual.advance(FRAME_WAIT_MS);
        manual.runTasks();
      },
    ],
  ])('%s', (_name, drawing, wait) => {
    const manual = manualClock(drawing);
    const applied: string[] = [];
    const later = latestAfterPaint((value: string) => applied.push(value), manual.clock);
    later.push('a');
    wait(manual);
    expect(applied).toEqual(['a']);
    expect(manual.pending()).toBe(0);
  });

  it('flush applies the waiting value now and dispose drops it', () => {
    const manual = manualClock();
    const applied: string[] = [];
    const later = latestAfterPaint((value: string) => applied.push(value), manual.clock);
    later.push('a');
    later.flush();
    expect(applied).toEqual(['a']);
    later.push('b');
    later.dispose();
    manual.paint();
    manual.advance(FRAME_WAIT_MS);
    manual.runTasks();
    expect(applied).toEqual(['a']);
    expect(manual.pending()).toBe(0);
  });
});
