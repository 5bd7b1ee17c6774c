// Where menus, pickers, popovers and tooltips appear: kept inside the window
// with margins, below their anchor when they fit, else above.

export interface Rect {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

export interface Size {
  readonly width: number;
  readonly height: number;
}

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface Placement {
  readonly x: number;
  readonly y: number;
  readonly maxHeight: number;
  /** Below or above the anchor; `point` when placed at the fallback point. */
  readonly side: 'below' | 'above' | 'point';
}

export const EDGE_MARGIN = 8;
export const ANCHOR_GAP = 4;

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, high));

/** Places a surface of `size` by `anchor`, or at `fallback` when there is no anchor. */
export function place(anchor: Rect | null, size: Size, viewport: Size, fallback: Point): Placement {
  const margin = EDGE_MARGIN;
  const x = Math.max(margin, Math.min(anchor?.left ?? fallback.x, viewport.width - size.width - margin));
  if (anchor === null) {
    const y = Math.max(margin, Math.min(fallback.y, viewport.height - size.height - margin));
    return { x, y, maxHeight: viewport.height - 2 * margin, side: 'point' };
  }
  const top = clamp(anchor.top, margin, viewport.height - margin);
  const bottom = clamp(anchor.bottom, margin, viewport.height - margin);
  const roomBelow = Math.max(0, viewport.height - margin - bottom - ANCHOR_GAP);
  const roomAbove = Math.max(0, top - ANCHOR_GAP - margin);
  if (size.height <= roomBelow) return { x, y: bottom + ANCHOR_GAP, maxHeight: roomBelow, side: 'below' };
  if (size.height <= roomAbove) {
    return { x, y: top - ANCHOR_GAP - size.height, maxHeight: roomAbove, side: 'above' };
  }
  if (roomAbove > roomBelow) return { x, y: margin, maxHeight: roomAbove, side: 'above' };
  return {
    x,
    y: Math.min(viewport.height - margin, bottom + ANCHOR_GAP),
    maxHeight: roomBelow,
    side: 'below',
  };
}

/** The point a picker opens at when it has no anchor. */
export function pickerFallback(viewport: Size): Point {
  return { x: viewport.width / 2 - 160, y: viewport.height * 0.2 };
}

export const TOOLTIP_GAP = 6;
/** A tooltip goes below its element only with at least this much room there. */
export const TOOLTIP_ROOM_BELOW = 32;

/** A tooltip's anchor point, centred on the element: below it when there is room, else above. */
export function placeTooltip(element: Rect, viewportHeight: number): Point & { side: 'below' | 'above' } {
  const x = (element.left + element.right) / 2;
  if (viewportHeight - element.bottom >= TOOLTIP_ROOM_BELOW) {
    return { x, y: element.bottom + TOOLTIP_GAP, side: 'below' };
  }
  return { x, y: element.top - TOOLTIP_GAP, side: 'above' };
}
