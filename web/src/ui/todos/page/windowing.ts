// Rendering only the visible part of a long list: lines have estimated
// heights, and the window covers the viewport plus an overscan on each side.

export interface WindowInput {
  /** Height of every line, in order (not read when the offsets are given). */
  readonly heights: readonly number[];
  readonly scrollTop: number;
  readonly viewport: number;
  /** Extra pixels rendered above and below the viewport. */
  readonly overscan: number;
}

export interface Window {
  /** First rendered line. */
  readonly start: number;
  /** One past the last rendered line. */
  readonly end: number;
  /** Space standing in for the lines before `start`. */
  readonly before: number;
  /** Space standing in for the lines from `end` on. */
  readonly after: number;
  readonly total: number;
}

/** Running offsets: `offsets[i]` is where line i begins; the last entry is the total height. */
export function lineOffsets(heights: readonly number[]): number[] {
  const offsets = new Array<number>(heights.length + 1);
  offsets[0] = 0;
  for (let i = 0; i < heights.length; i++) offsets[i + 1] = offsets[i]! + Math.max(0, heights[i]!);
  return offsets;
}

/**
 * The running offsets of a list made of blocks, each a header line followed
 * by rows of one estimated height: `sizes` are the blocks' line counts. Reads
 * no line, so a long list costs one write per line.
 */
export function blockOffsets(sizes: readonly number[], headerHeight: number, rowHeight: number): Float64Array {
  let count = 0;
  for (const size of sizes) count += size;
  const offsets = new Float64Array(count + 1);
  const header = Math.max(0, headerHeight);
  const row = Math.max(0, rowHeight);
  let at = 0;
  let y = 0;
  for (const size of sizes) {
    if (size <= 0) continue;
    offsets[at++] = y;
    y += header;
    for (let line = 1; line < size; line++) {
      offsets[at++] = y;
      y += row;
    }
  }
  offsets[at] = y;
  return offsets;
}

/** Offsets as `lineOffsets` answers them: `offsets[i]` is where line i begins, the last entry the total. */
export type Offsets = ArrayLike<number>;

/** The first line whose bottom edge lies below `y`. */
function lineAt(offsets: Offsets, y: number): number {
  let low = 0;
  let high = offsets.length - 1;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (offsets[mid + 1]! <= y) low = mid + 1;
    else high = mid;
  }
  return low;
}

/**
 * The lines to render. With `previous`, the window drawn last is kept while it
 * still covers the viewport with half the overscan to spare on each side: a
 * line drawn taller or shorter than its estimate moves the scroll position a
 * little (the browser keeps what is in view in place), and recomputing the
 * window from that position would drop the line again, move back, and redraw
 * the two windows in turn for as long as the page stays open.
 */
export function visibleWindow(
  input: WindowInput,
  offsets: Offsets = lineOffsets(input.heights),
  previous: Pick<Window, 'start' | 'end'> | null = null,
): Window {
  const count = offsets.length - 1;
  const total = offsets[count]!;
  if (count === 0) return { start: 0, end: 0, before: 0, after: 0, total };
  if (previous !== null && previous.start < previous.end && previous.end <= count) {
    const slack = input.overscan / 2;
    const top = Math.max(0, Math.min(input.scrollTop, total) - slack);
    const bottom = Math.min(total, Math.max(0, input.scrollTop) + Math.max(0, input.viewport) + slack);
    const covered = offsets[previous.start]! <= top && offsets[previous.end]! >= bottom;
    // A window grown far beyond what the viewport needs is recomputed too.
    const lean = offsets[previous.end]! - offsets[previous.start]! <= Math.max(0, input.viewport) + 3 * input.overscan;
    if (covered && lean) {
      const { start, end } = previous;
      return { start, end, before: offsets[start]!, after: total - offsets[end]!, total };
    }
  }
  const top = Math.max(0, Math.min(input.scrollTop, total) - input.overscan);
  const bottom = Math.min(total, Math.max(0, input.scrollTop) + Math.max(0, input.viewport) + input.overscan);
  const start = Math.min(lineAt(offsets, top), count - 1);
  // Every line that begins above the bottom edge.
  let end = start;
  let high = count;
  while (end < high) {
    const mid = (end + high) >> 1;
    if (offsets[mid]! < bottom) end = mid + 1;
    else high = mid;
  }
  if (end <= start) end = start + 1;
  return { start, end, before: offsets[start]!, after: total - offsets[end]!, total };
}

/** The scroll position that puts line `index` in the middle of the viewport. */
export function centeredScrollTop(offsets: Offsets, index: number, viewport: number): number {
  const count = offsets.length - 1;
  if (count <= 0) return 0;
  const at = Math.max(0, Math.min(count - 1, index));
  const middle = (offsets[at]! + offsets[at + 1]!) / 2;
  const max = Math.max(0, offsets[count]! - viewport);
  return Math.max(0, Math.min(max, middle - viewport / 2));
}

/** The smallest scroll change that shows line `index` whole; the current position when it is visible. */
export function revealScrollTop(offsets: Offsets, index: number, scrollTop: number, viewport: number): number {
  const count = offsets.length - 1;
  if (count <= 0) return 0;
  const at = Math.max(0, Math.min(count - 1, index));
  const top = offsets[at]!;
  const bottom = offsets[at + 1]!;
  if (top < scrollTop) return top;
  if (bottom > scrollTop + viewport) return Math.max(0, bottom - viewport);
  return scrollTop;
}
