// The three layouts of the window, chosen by its inner width in logical pixels.
export type WindowClass = 'compact' | 'medium' | 'wide';

export const COMPACT_BELOW = 761;
export const MEDIUM_BELOW = 1000;

export function windowClassOf(width: number): WindowClass {
  if (width < COMPACT_BELOW) return 'compact';
  if (width < MEDIUM_BELOW) return 'medium';
  return 'wide';
}
