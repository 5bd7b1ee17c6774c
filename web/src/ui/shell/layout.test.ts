import { describe, expect, it } from 'vitest';
import {
  applyRailToggle,
  captionOverTabs,
  layoutPrefs,
  layoutPrefWrites,
  railToggle,
  rightPanelRole,
  rightPanelShown,
  showSidebar,
  sidebarPicked,
  sidebarVisible,
  sidebarWidth,
  toggleFocus,
  toggleSidebar,
  type LayoutState,
} from './layout';

const wide: LayoutState = {
  windowClass: 'wide',
  ready: true,
  settingsOpen: false,
  focusMode: false,
  sidebarPref: true,
  compactSidebarOpen: false,
};
const compact: LayoutState = { ...wide, windowClass: 'compact' };

describe('sidebar visibility', () => {
  it.each<[string, LayoutState, boolean]>([
    ['wide, stored open', wide, true],
    ['medium, stored open', { ...wide, windowClass: 'medium' }, true],
    ['wide, stored closed', { ...wide, sidebarPref: false }, false],
    ['not ready', { ...wide, ready: false }, false],
    ['Settings open', { ...wide, settingsOpen: true }, false],
    ['focus mode', { ...wide, focusMode: true }, false],
    ['compact starts closed whatever is stored', compact, false],
    ['compact with its own flag open', { ...compact, compactSidebarOpen: true, sidebarPref: false }, true],
  ])('%s', (_name, state, visible) => {
    expect(sidebarVisible(state)).toBe(visible);
  });

  it('reads the stored flags over their defaults', () => {
    expect(layoutPrefs(() => undefined)).toEqual({ focusMode: false, sidebarPref: true });
    expect(layoutPrefs((key) => (key === 'nuvra.focus' ? true : false))).toEqual({ focusMode: true, sidebarPref: false });
    expect(layoutPrefs(() => 'yes')).toEqual({ focusMode: false, sidebarPref: true });
  });
});

describe('sidebar and focus changes', () => {
  type Change = (state: LayoutState) => LayoutState;
  it.each<[string, LayoutState, Change, Partial<LayoutState>, Array<[string, boolean]>]>([
    ['toggle hides a visible wide sidebar', wide, toggleSidebar, { sidebarPref: false }, [['nuvra.sidebar', false]]],
    ['toggle shows a hidden one', { ...wide, sidebarPref: false }, toggleSidebar, { sidebarPref: true }, [['nuvra.sidebar', true]]],
    ['toggle while Settings covers it closes Settings', { ...wide, settingsOpen: true }, toggleSidebar, { settingsOpen: false }, []],
    ['toggle in focus mode leaves focus mode', { ...wide, focusMode: true }, toggleSidebar, { focusMode: false }, [['nuvra.focus', false]]],
    ['compact toggle uses the unsaved flag', compact, toggleSidebar, { compactSidebarOpen: true }, []],
    ['compact toggle closes', { ...compact, compactSidebarOpen: true }, toggleSidebar, { compactSidebarOpen: false }, []],
    ['show opens and leaves focus mode', { ...wide, sidebarPref: false, focusMode: true, settingsOpen: true }, showSidebar, { sidebarPref: true, focusMode: false, settingsOpen: false }, [['nuvra.focus', false], ['nuvra.sidebar', true]]],
    ['picking in compact closes', { ...compact, compactSidebarOpen: true }, sidebarPicked, { compactSidebarOpen: false }, []],
    ['picking on a wide window keeps it', wide, sidebarPicked, {}, []],
    ['entering focus mode', wide, toggleFocus, { focusMode: true }, [['nuvra.focus', true]]],
    ['leaving focus mode', { ...wide, focusMode: true }, toggleFocus, { focusMode: false }, [['nuvra.focus', false]]],
    ['leaving focus mode in compact closes the sidebar', { ...compact, focusMode: true, compactSidebarOpen: true }, toggleFocus, { focusMode: false, compactSidebarOpen: false }, [['nuvra.focus', false]]],
  ])('%s', (_name, before, change, patch, writes) => {
    const after = change(before);
    expect(after).toEqual({ ...before, ...patch });
    expect(layoutPrefWrites(before, after)).toEqual(writes);
  });
});

describe('rail toggle button', () => {
  it.each<[string, LayoutState, string, string, boolean, Partial<LayoutState>]>([
    ['sidebar visible', wide, 'Hide sidebar', 'Toggle navigation sidebar · Ctrl/⌘ \\', true, { sidebarPref: false }],
    ['sidebar hidden', { ...wide, sidebarPref: false }, 'Show sidebar', 'Toggle navigation sidebar · Ctrl/⌘ \\', false, { sidebarPref: true }],
    ['focus mode', { ...wide, focusMode: true }, 'Exit focus mode', 'Exit focus mode', false, { focusMode: false }],
    ['not ready', { ...wide, ready: false }, 'Enter focus mode', 'Enter focus mode', false, { focusMode: true }],
  ])('%s', (_name, state, label, tooltip, expanded, patch) => {
    expect(railToggle(state)).toMatchObject({ label, tooltip, expanded });
    expect(applyRailToggle(state)).toEqual({ ...state, ...patch });
  });
});

describe('sizes and roles', () => {
  it.each([
    [280, 1200, 280],
    [420, 800, 320],
    [280, 600, 200],
    [280, 300, 200],
  ])('sidebar chosen %d at window %d is %d px', (chosen, windowWidth, width) => {
    expect(sidebarWidth(chosen, windowWidth)).toBe(width);
  });

  it('the right panel hides under a sheet and is modal only in compact layout', () => {
    expect(rightPanelShown(true, false)).toBe(true);
    expect(rightPanelShown(true, true)).toBe(false);
    expect(rightPanelShown(false, false)).toBe(false);
    expect(rightPanelRole('compact')).toBe('dialog');
    expect(rightPanelRole('medium')).toBe('complementary');
  });

  it.each([
    [false, false, 1200, true],
    [false, true, 1200, false],
    [true, false, 1200, false],
    [true, true, 900, true],
    [true, false, 901, false],
  ])('caption buttons over tabs: sheet %s, panel %s, width %d', (sheetOpen, rightPanelOpen, windowWidth, expected) => {
    expect(captionOverTabs({ sheetOpen, rightPanelOpen, windowWidth })).toBe(expected);
  });
});
