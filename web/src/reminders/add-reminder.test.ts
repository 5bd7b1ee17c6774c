import { describe, expect, it } from 'vitest';
import { addReminderPlacement, cycle } from './add-reminder.svelte';

describe('addReminderPlacement', () => {
  const viewport = { width: 1000, height: 800 };
  const size = { width: 300, height: 200 };
  it.each([
    ['below, right edges aligned', { left: 600, right: 700, bottom: 40 }, { x: 400, y: 44 }],
    ['kept 8 px inside on the left', { left: 10, right: 100, bottom: 40 }, { x: 8, y: 44 }],
    ['kept 8 px inside at the bottom', { left: 600, right: 700, bottom: 790 }, { x: 400, y: 592 }],
    ['centred at a fifth of the height without an anchor', null, { x: 350, y: 160 }],
  ])('%s', (_name, anchor, expected) => {
    expect(addReminderPlacement(anchor, size, viewport)).toEqual(expected);
  });
});

describe('cycle', () => {
  it.each([
    [0, 1, 4, 1],
    [3, 1, 4, 0],
    [0, -1, 4, 3],
    [0, 1, 0, 0],
  ] as const)('from %i by %i of %i is %i', (index, step, count, expected) => {
    expect(cycle(index, step, count)).toBe(expected);
  });
});
