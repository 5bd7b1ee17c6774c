import { describe, expect, it } from 'vitest';
import { blockOffsets, centeredScrollTop, lineOffsets, revealScrollTop, visibleWindow } from './windowing';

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

describe('visibleWindow with the window drawn last', () => {
  const input = { heights: uniform(5000), scrollTop: 40000, viewport: 400, overscan: 200 };
  const fresh = visibleWindow(input);

  it.each([
    ['a small move is absorbed', 40017, { start: fresh.start, end: fresh.end }],
    ['a small move back is absorbed', 39983, { start: fresh.start, end: fresh.end }],
    ['a move past half the overscan redraws', 40150, { start: 998, end: 1019 }],
    ['a jump redraws', 120000, { start: 2995, end: 3015 }],
  ])('%s', (_name, scrollTop, expected) => {
    const window = visibleWindow({ ...input, scrollTop }, undefined, fresh);
    expect({ start: window.start, end: window.end }).toEqual(expected);
    expect(window.before).toBe(window.start * 40);
    expect(window.after).toBe(5000 * 40 - window.end * 40);
  });

  it('settles when a drawn line moves the scroll position by its misestimate', () => {
    // Drawing the boundary line scrolls by +17 px and dropping it scrolls back;
    // recomputed from scratch, each position gives the other window.
    const positions = [39990, 40007];
    expect(new Set(positions.map((scrollTop) => visibleWindow({ ...input, scrollTop }).start)).size).toBe(2);
    let drawn = visibleWindow({ ...input, scrollTop: positions[0]! });
    const seen = new Set<number>();
    for (let frame = 1; frame <= 10; frame++) {
      drawn = visibleWindow({ ...input, scrollTop: positions[frame % 2]! }, undefined, drawn);
      seen.add(drawn.start);
    }
    expect(seen.size).toBe(1);
  });

  it('recomputes a window that no longer fits the lines', () => {
    const window = visibleWindow({ ...input, heights: uniform(100), scrollTop: 0 }, undefined, fresh);
    expect(window).toEqual(visibleWindow({ ...input, heights: uniform(100), scrollTop: 0 }));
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

describe('blockOffsets', () => {
  // Each block: a header line, then its rows.
  const heightsOf = (sizes: number[], header: number, row: number) =>
    sizes.flatMap((size) => (size <= 0 ? [] : [header, ...new Array<number>(size - 1).fill(row)]));
  it.each([
    ['no blocks', [] as number[]],
    ['one header alone', [1]],
    ['one long block', [9001]],
    ['blocks of several sizes', [3, 1, 5, 2]],
    ['an empty block between others', [2, 0, 3]],
  ])('equals the offsets of every line: %s', (_name, sizes) => {
    expect(Array.from(blockOffsets(sizes, 36, 44))).toEqual(lineOffsets(heightsOf(sizes, 36, 44)));
  });

  it('windows a list the same as the offsets of its lines', () => {
    const sizes = [1, 40, 3, 200, 1, 12];
    const input = { heights: heightsOf(sizes, 36, 44), scrollTop: 2500, viewport: 600, overscan: 480 };
    expect(visibleWindow(input, blockOffsets(sizes, 36, 44))).toEqual(visibleWindow(input));
  });
});
