// Which regions of the shell show, and how the projects sidebar, focus mode
// and Settings flags change: pure functions over the layout state.
import type { WindowClass } from './window-class';

export const SIDEBAR_PREF = 'nuvra.sidebar';
export const FOCUS_PREF = 'nuvra.focus';

export interface LayoutState {
  readonly windowClass: WindowClass;
  /** The vault state is installed. */
  readonly ready: boolean;
  readonly settingsOpen: boolean;
  /** Stored as `nuvra.focus`. */
  readonly focusMode: boolean;
  /** Stored as `nuvra.sidebar`: the sidebar open on wide and medium windows. */
  readonly sidebarPref: boolean;
  /** The compact layout's own sidebar flag, never stored. */
  readonly compactSidebarOpen: boolean;
}

/** The stored flags, read over their defaults. */
export function layoutPrefs(read: (key: string) => unknown): Pick<LayoutState, 'focusMode' | 'sidebarPref'> {
  const focus = read(FOCUS_PREF);
  const sidebar = read(SIDEBAR_PREF);
  return {
    focusMode: typeof focus === 'boolean' ? focus : false,
    sidebarPref: typeof sidebar === 'boolean' ? sidebar : true,
  };
}

/** The preference writes that turn `before` into `after`. */
export function layoutPrefWrites(before: LayoutState, after: LayoutState): Array<[string, boolean]> {
  const writes: Array<[string, boolean]> = [];
  if (before.focusMode !== after.focusMode) writes.push([FOCUS_PREF, after.focusMode]);
  if (before.sidebarPref !== after.sidebarPref) writes.push([SIDEBAR_PREF, after.sidebarPref]);
  return writes;
}

export function sidebarOpen(state: LayoutState): boolean {
  return state.windowClass === 'compact' ? state.compactSidebarOpen : state.sidebarPref;
}

export function sidebarVisible(state: LayoutState): boolean {
  return state.ready && !state.settingsOpen && !state.focusMode && sidebarOpen(state);
}

export function setSidebarOpen(state: LayoutState, open: boolean): LayoutState {
  return state.windowClass === 'compact' ? { ...state, compactSidebarOpen: open } : { ...state, sidebarPref: open };
}

/** Closes Settings, leaves focus mode and opens the sidebar. */
export function showSidebar(state: LayoutState): LayoutState {
  return setSidebarOpen({ ...leaveFocus(state), settingsOpen: false }, true);
}

export function toggleSidebar(state: LayoutState): LayoutState {
  return sidebarVisible(state) ? setSidebarOpen(state, false) : showSidebar(state);
}

/** After choosing an item in the sidebar: the compact sidebar gets out of the way. */
export function sidebarPicked(state: LayoutState): LayoutState {
  return state.windowClass === 'compact' ? setSidebarOpen(state, false) : state;
}

function leaveFocus(state: LayoutState): LayoutState {
  if (!state.focusMode) return state;
  const left = { ...state, focusMode: false };
  return state.windowClass === 'compact' ? { ...left, compactSidebarOpen: false } : left;
}

export function toggleFocus(state: LayoutState): LayoutState {
  return state.focusMode ? leaveFocus(state) : { ...state, focusMode: true };
}

/** The projects sidebar's width in px for a window `windowWidth` wide. */
export function sidebarWidth(chosen: number, windowWidth: number): number {
  return Math.min(chosen, Math.max(200, windowWidth - 480));
}

export interface RailToggle {
  readonly label: string;
  readonly tooltip: string;
  readonly expanded: boolean;
  readonly action: 'leave-focus' | 'toggle-sidebar' | 'enter-focus';
}

/** The rail's first button: it leaves focus mode, toggles the sidebar, or before the vault is ready enters focus mode. */
export function railToggle(state: LayoutState): RailToggle {
  const expanded = sidebarVisible(state);
  if (state.focusMode) return { label: 'Exit focus mode', tooltip: 'Exit focus mode', expanded, action: 'leave-focus' };
  if (!state.ready) return { label: 'Enter focus mode', tooltip: 'Enter focus mode', expanded, action: 'enter-focus' };
  return {
    label: expanded ? 'Hide sidebar' : 'Show sidebar',
    tooltip: 'Toggle navigation sidebar · Ctrl/⌘ \\',
    expanded,
    action: 'toggle-sidebar',
  };
}

export function applyRailToggle(state: LayoutState): LayoutState {
  switch (railToggle(state).action) {
    case 'leave-focus':
      return leaveFocus(state);
    case 'enter-focus':
      return { ...state, focusMode: true };
    case 'toggle-sidebar':
      return toggleSidebar(state);
  }
}

/** Whether the rail shows its tool areas (focus mode keeps only the toggle and Lock). */
export function railToolsVisible(state: LayoutState): boolean {
  return !state.focusMode;
}

/** The right panel shows while open, unless a sheet takes the right side. */
export function rightPanelShown(open: boolean, sheetOpen: boolean): boolean {
  return open && !sheetOpen;
}

/** The right panel is a modal dialog in the compact layout, a side region otherwise. */
export function rightPanelRole(windowClass: WindowClass): 'dialog' | 'complementary' {
  return windowClass === 'compact' ? 'dialog' : 'complementary';
}

/** Menus, pickers and the when-popover are bottom sheets in the compact layout. */
export function popupStyle(windowClass: WindowClass): 'sheet' | 'floating' {
  return windowClass === 'compact' ? 'sheet' : 'floating';
}

/** Whether the host's caption buttons sit over the right end of the tab strip. */
export function captionOverTabs(input: { sheetOpen: boolean; rightPanelOpen: boolean; windowWidth: number }): boolean {
  return (!input.sheetOpen && !input.rightPanelOpen) || input.windowWidth <= 900;
}

/** Whether a press outside a menu closes it (the compact layout uses sheets with a backdrop). */
export function outsidePressClosesMenu(windowClass: WindowClass): boolean {
  return windowClass !== 'compact';
}

/** Whether a press outside the sidebar, the rail and any menu closes the sidebar. */
export function outsidePressClosesSidebar(state: LayoutState): boolean {
  return state.windowClass === 'compact' && sidebarVisible(state);
}
