import { describe, expect, it } from 'vitest';
import { centeredScrollTop, lineOffsets, revealScrollTop, visibleWindow } from './windowing';

const uniform = (count: number, height = 40) => new Array<number>(count).fill(height);

describe('visibleWindow', () => {
  it.each([
    ['top of a long list', { heights: uniform(5000), scrollTop: 0, viewport: 400, overscan: 200 }, { start: 0, end: 15, before: 0 }],
    ['scrolled into the middle', { heights: uniform(5000), scrollTop: 40000, viewport: 400, overscan: 200 }, { start: 995, end: 1015, before: 39800 }],
    ['bottom', { heights: uniform(5000), scrollTop: 199600, viewport: 400, overscan: 200 }, { start: 4985, end: 5000, before: 199400 }],
    ['past the end', { heights: uniform(100), scrollTop: 999999, viewport: 400, overscan: 0 }, { start: 99, end: 100, before: 3960 }],
    ['short list shows everything', { heights: uniform(5), scrollTop: 0, viewport: 400, overscan: 200 }, { start: 0, end: 5, before: 0 }],
    ['mixed heights', { heights: [36, 40, 40, 36, 40, 40], scrollTop: 80, viewport: 40, overscan: 0 }, { start: 2, end: 4, before: 76 }],
  ])('%s', (_name, input, expected) => {
    const window = visibleWindow(input);
    expect({ start: window.start, end: window.end, before: window.before }).toEqual(expected);
    expect(window.before + window.after + lineOffsets(input.heights)[window.end]! - lineOffsets(input.heights)[window.start]!).toBe(window.total);
  });

  it('renders nothing for no lines', () => {
    expect(visibleWindow({ heights: [], scrollTop: 0, viewport: 400, overscan: 100 })).toEqual({ start: 0, end: 0, before: 0, after: 0, total: 0 });
  });

  it('renders a bounded number of lines however long the list', () => {
    for (const count of [1000, 10000, 100000]) {
      const window = visibleWindow({ heights: uniform(count), scrollTop: count * 20, viewport: 600, overscan: 300 });
      expect(window.end - window.start).toBeLessThanOrEqual(31);
    }
  });
});

describe('scroll targets', () => {
  const offsets = lineOffsets(uniform(100));
  it.each([
    [50, 500, 1770],
    [0, 500, 0],
    [99, 500, 3500],
  ])('centres line %i in a %i px viewport at %i', (index, viewport, expected) => {
    expect(centeredScrollTop(offsets, index, viewport)).toBe(expected);
  });

  it.each([
    ['visible line stays', 10, 300, 400, 300],
    ['line above scrolls up to it', 2, 300, 400, 80],
    ['line below scrolls just enough', 20, 300, 400, 440],
  ])('%s', (_name, index, scrollTop, viewport, expected) => {
    expect(revealScrollTop(offsets, index, scrollTop, viewport)).toBe(expected);
  });
});
