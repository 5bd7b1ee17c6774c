import { describe, expect, it } from 'vitest';
import { decide, followOffset, isArmed, releaseAction } from './swipe';

const both = { right: true, left: true };
const rightOnly = { right: true, left: false };

describe('swipe decision', () => {
  it.each([
    // dx, dy, elapsed ms, actions, decision
    [6, 6, 50, both, 'undecided'],
    [10, 0, 50, both, 'undecided'],
    [11, 0, 50, both, 'swipe'],
    [-30, 5, 100, both, 'swipe'],
    [15, 10, 100, both, 'scroll'], // 15 is not more than 1.5 × 10
    [16, 10, 100, both, 'swipe'],
    [3, 40, 100, both, 'scroll'], // mainly vertical
    [40, 2, 400, both, 'swipe'],
    [40, 2, 401, both, 'scroll'], // too late
    [-40, 2, 100, rightOnly, 'scroll'], // no left action
    [40, 2, 100, rightOnly, 'swipe'],
  ] as const)('dx %d dy %d after %d ms → %s', (dx, dy, elapsed, actions, decision) => {
    expect(decide(dx, dy, elapsed, actions)).toBe(decision);
  });
});

describe('following and release', () => {
  it.each([
    [60, both, 60, false, null], // springs back
    [72, both, 72, true, 'right'],
    [80, both, 80, true, 'right'],
    [400, both, 160, true, 'right'],
    [-71, both, -71, false, null],
    [-72, both, -72, true, 'left'],
    [-400, both, -160, true, 'left'],
    [-90, rightOnly, 0, false, null],
  ] as const)('dx %d → offset %d, armed %s, action %s', (dx, actions, offset, armed, action) => {
    const at = followOffset(dx, actions);
    expect(at).toBe(offset);
    expect(isArmed(at)).toBe(armed);
    expect(releaseAction(at)).toBe(action);
  });
});
