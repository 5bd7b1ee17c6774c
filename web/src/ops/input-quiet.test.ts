import { describe, expect, it } from 'vitest';
import { createInputQuiet } from './input-quiet';

describe('input quiet', () => {
  it.each([
    { name: 'no input yet', inputs: [], asked: 0, resolved: 0 },
    { name: 'input long ago', inputs: [0], asked: 1000, resolved: 1000 },
    { name: 'input just before', inputs: [0], asked: 100, resolved: 400 },
    { name: 'typing on into the wait', inputs: [0, 300, 600], asked: 100, resolved: 1000 },
    { name: 'typing without a pause', inputs: Array.from({ length: 100 }, (_, i) => i * 100), asked: 50, resolved: 3050 },
  ])('resolves once quiet, or after the longest wait: $name', async ({ inputs, asked, resolved }) => {
    // A clock moved by hand in 10 ms steps, running each timer at its moment.
    let at = 0;
    let timers: Array<{ at: number; run: () => void }> = [];
    const quiet = createInputQuiet({ now: () => at, later: (run, ms) => void timers.push({ at: at + ms, run }) }, 400, 3000);
    let doneAt: number | null = null;
    for (at = 0; at <= 12000; at += 10) {
      const due = timers.filter((timer) => timer.at <= at);
      timers = timers.filter((timer) => timer.at > at);
      for (const timer of due) timer.run();
      if (inputs.includes(at)) quiet.noteInput();
      if (at === asked) void quiet.quiet().then(() => (doneAt ??= at));
      await Promise.resolve();
    }
    expect(doneAt).toBe(resolved);
  });
});
