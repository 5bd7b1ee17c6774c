// What the tab strip shows and says: captions, menus, announcements, tab
// widths and where a dragged tab lands.
import { routeTitle, type TitleLookup } from './route-title';
import { isPinned, type TabState } from './tabs';

export function tabCaption(route: string, lookup: TitleLookup): string {
  return routeTitle(route, lookup);
}

export const TAB_TEXT = {
  opened: 'New tab opened.',
  closed: 'Tab closed.',
  unpinFirst: 'Unpin this tab before closing it.',
  pinned: 'Tab pinned.',
  unpinned: 'Tab unpinned.',
} as const;

export function tabMovedAnnouncement(caption: string, position: number, count: number): string {
  return `Moved ${caption} to position ${position} of ${count}`;
}

export function pinButtonLabel(pinned: boolean, caption: string): string {
  return `${pinned ? 'Unpin' : 'Pin'} tab ${caption}`;
}

export function closeButtonLabel(caption: string): string {
  return `Close tab ${caption}`;
}

export interface TabMenuItem {
  readonly id: string;
  readonly label: string;
  readonly icon?: string;
  readonly keyHint?: string;
  /** False, or the reason the item cannot be chosen. */
  readonly disabled: false | string;
  readonly separator?: true;
}

export const TAB_MENU_LABEL = 'Tab actions';

/** The menu of one tab. */
export function tabMenu(state: TabState, id: string): TabMenuItem[] {
  const index = state.tabs.findIndex((tab) => tab.id === id);
  const pinned = isPinned(state, id);
  const unpinned = (tabId: string) => !isPinned(state, tabId);
  const others = state.tabs.filter((tab) => tab.id !== id).some((tab) => unpinned(tab.id));
  const right = state.tabs.slice(index + 1).some((tab) => unpinned(tab.id));
  return [
    { id: 'pin', label: pinned ? 'Unpin tab' : 'Pin tab', icon: 'pin', disabled: false },
    { id: 'duplicate', label: 'Duplicate tab', icon: 'copy', disabled: false },
    { id: 'separator', label: '', disabled: false, separator: true },
    { id: 'close', label: 'Close tab', icon: 'x', keyHint: 'mod+w', disabled: pinned ? 'Unpin this tab first.' : false },
    { id: 'close-others', label: 'Close other tabs', icon: 'x', disabled: others ? false : 'No other unpinned tabs.' },
    { id: 'close-right', label: 'Close tabs to the right', icon: 'x', disabled: right ? false : 'No unpinned tabs to the right.' },
  ];
}

/** The "Close all unpinned tabs" item of the workspace menu. */
export function closeAllUnpinnedItem(state: TabState): TabMenuItem {
  const any = state.tabs.some((tab) => !isPinned(state, tab.id));
  return { id: 'close-all', label: 'Close all unpinned tabs', icon: 'x', disabled: any ? false : 'No unpinned tabs.' };
}

export const TAB_GAP = 4;
export const TAB_MAX_WIDTH = 148;
/** Narrower tabs use a compact look. */
export const TAB_COMPACT_BELOW = 100;
/** Narrower tabs show only their icon. */
export const TAB_ICON_ONLY_BELOW = 64;

/** The width of each of `count` tabs in `room` px (the strip minus its buttons). */
export function tabWidth(room: number, count: number): number {
  const space = Math.max(28, room);
  if (count === 0) return TAB_MAX_WIDTH;
  return Math.max(Math.min(40, space), Math.min(TAB_MAX_WIDTH, (space - TAB_GAP * (count - 1)) / count));
}

export function tabListWidth(width: number, count: number): number {
  return count === 0 ? 0 : count * (width + TAB_GAP) - TAB_GAP;
}

/** The scroll position that just shows tab `index`, a whole number of tab pitches. */
export function scrollToShow(index: number, width: number, scroll: number, viewport: number): number {
  const pitch = width + TAB_GAP;
  const start = index * pitch;
  if (start < scroll) return start;
  const end = start + width;
  if (end <= scroll + viewport) return scroll;
  return Math.ceil((end - viewport) / pitch) * pitch;
}

/** Pixels (Euclidean) a pressed tab moves before it starts to drag. */
export const TAB_DRAG_START = 6;
/** Releasing within this distance above or below the strip places the tab. */
export const TAB_DROP_BAND = 24;

export function tabDragStarted(dx: number, dy: number): boolean {
  return Math.hypot(dx, dy) >= TAB_DRAG_START;
}

export function inDropBand(y: number, strip: { top: number; bottom: number }): boolean {
  return y >= strip.top - TAB_DROP_BAND && y <= strip.bottom + TAB_DROP_BAND;
}

export function liftedCaption(inBand: boolean): string {
  return inBand ? 'Release to place the tab here' : 'Release to cancel';
}

/** Where the lifted copy of a dragged tab sits for a pointer at (x, y). */
export function liftedPosition(x: number, y: number, viewport: { width: number; height: number }): { left: number; top: number } {
  const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, high));
  return { left: clamp(x - 60, 4, viewport.width - 240), top: clamp(y + 12, 4, viewport.height - 68) };
}

/**
 * The tab order after dropping `dragged` at pointer x: before the first other
 * tab whose horizontal midpoint is right of the pointer, else at the end.
 */
export function dropOrder(
  tabs: readonly { id: string; left: number; right: number }[],
  dragged: string,
  x: number,
): string[] {
  const others = tabs.filter((tab) => tab.id !== dragged);
  const at = others.findIndex((tab) => (tab.left + tab.right) / 2 > x);
  const ids = others.map((tab) => tab.id);
  ids.splice(at < 0 ? ids.length : at, 0, dragged);
  return ids;
}

/** The px the list scrolls toward an edge the pointer is near during a drag (negative: left). */
export function edgeScroll(x: number, strip: { left: number; right: number }): number {
  const zone = 36;
  const fromLeft = x - strip.left;
  const fromRight = strip.right - x;
  if (fromLeft < zone) return -Math.min(14, (zone - fromLeft) / 3);
  if (fromRight < zone) return Math.min(14, (zone - fromRight) / 3);
  return 0;
}

/** Which tab a key on a focused tab selects: neighbours wrap, Home and End go to the ends. */
export function tabKeyTarget(state: TabState, id: string, key: string): string | null {
  const count = state.tabs.length;
  const index = state.tabs.findIndex((tab) => tab.id === id);
  if (index < 0 || count === 0) return null;
  const at = (i: number) => state.tabs[((i % count) + count) % count]?.id ?? null;
  switch (key) {
    case 'ArrowLeft':
      return at(index - 1);
    case 'ArrowRight':
      return at(index + 1);
    case 'Home':
      return at(0);
    case 'End':
      return at(count - 1);
    default:
      return null;
  }
}
