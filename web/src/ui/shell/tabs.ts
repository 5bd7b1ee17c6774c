// Workspace tabs: each remembers one route; pinned ones survive restarts.
// Every operation returns a new state and leaves the old one untouched.

export interface Tab {
  readonly id: string;
  readonly route: string;
}

export interface TabState {
  readonly tabs: readonly Tab[];
  readonly active: string;
  readonly pins: readonly string[];
}

export type NewId = () => string;

export const PINNED_TABS_PREF = 'nuvra.pinnedTabs';
export const MAX_PINNED_TABS = 20;
export const TAB_ICON = 'list-todo';
export const TAB_FALLBACK_ROUTE = '#/todos';

function fresh(route: string, newId: NewId): TabState {
  const id = newId();
  return { tabs: [{ id, route }], active: id, pins: [] };
}

/** The pinned routes a stored value holds: routes only, no repeats, at most twenty. */
export function storedPinnedRoutes(stored: unknown): string[] {
  if (!Array.isArray(stored)) return [];
  const routes: string[] = [];
  for (const entry of stored) {
    if (typeof entry === 'string' && entry.startsWith('#/') && !routes.includes(entry)) routes.push(entry);
  }
  return routes.slice(0, MAX_PINNED_TABS);
}

/** The tabs at start: the stored pinned tabs, and the current route's tab made active. */
export function loadTabs(currentRoute: string, stored: unknown, newId: NewId): TabState {
  const tabs = storedPinnedRoutes(stored).map((route) => ({ id: newId(), route }));
  const pins = tabs.map((tab) => tab.id);
  const current = tabs.find((tab) => tab.route === currentRoute);
  if (current !== undefined) return { tabs, active: current.id, pins };
  const id = newId();
  return { tabs: [...tabs, { id, route: currentRoute }], active: id, pins };
}

export function activeTab(state: TabState): Tab {
  return state.tabs.find((tab) => tab.id === state.active) ?? (state.tabs[0] as Tab);
}

export function isPinned(state: TabState, id: string): boolean {
  return state.pins.includes(id);
}

/** The active tab takes over `route`. */
export function followRoute(state: TabState, route: string): TabState {
  if (activeTab(state).route === route) return state;
  return { ...state, tabs: state.tabs.map((tab) => (tab.id === state.active ? { ...tab, route } : tab)) };
}

export function addTab(state: TabState, route: string, newId: NewId): TabState {
  const id = newId();
  return { ...state, tabs: [...state.tabs, { id, route }], active: id };
}

export function selectTab(state: TabState, id: string): TabState {
  return state.active !== id && state.tabs.some((tab) => tab.id === id) ? { ...state, active: id } : state;
}

export function closeTab(state: TabState, id: string, fallbackRoute: string, newId: NewId): TabState {
  const index = state.tabs.findIndex((tab) => tab.id === id);
  if (index < 0 || isPinned(state, id)) return state;
  const tabs = state.tabs.filter((tab) => tab.id !== id);
  if (tabs.length === 0) return fresh(fallbackRoute, newId);
  const active = state.active === id ? (tabs[Math.min(index, tabs.length - 1)] as Tab).id : state.active;
  return { tabs, active, pins: state.pins };
}

export type CloseMode = 'others' | 'right' | 'all';

export function closeTabs(
  state: TabState,
  id: string,
  mode: CloseMode,
  fallbackRoute: string,
  newId: NewId,
): TabState {
  const index = state.tabs.findIndex((tab) => tab.id === id);
  if (index < 0) return state;
  const kept = state.tabs.filter(
    (tab, i) => isPinned(state, tab.id) || (mode === 'others' && tab.id === id) || (mode === 'right' && i <= index),
  );
  if (kept.length === 0) return fresh(fallbackRoute, newId);
  if (kept.length === state.tabs.length) return state;
  const keeps = (tabId: string) => kept.some((tab) => tab.id === tabId);
  const active = keeps(state.active) ? state.active : keeps(id) ? id : (kept[kept.length - 1] as Tab).id;
  return { tabs: kept, active, pins: state.pins };
}

/** Makes the tab `step` places away active, wrapping; nothing with fewer than two tabs. */
export function cycleTabs(state: TabState, step: number): TabState {
  const count = state.tabs.length;
  if (count < 2) return state;
  const index = state.tabs.findIndex((tab) => tab.id === state.active);
  const next = (((index + step) % count) + count) % count;
  return { ...state, active: (state.tabs[next] as Tab).id };
}

/** Puts the tabs in the given order, only when `ids` names every tab once. */
export function reorderTabs(state: TabState, ids: readonly string[]): TabState {
  if (ids.length !== state.tabs.length || new Set(ids).size !== ids.length) return state;
  const tabs: Tab[] = [];
  for (const id of ids) {
    const tab = state.tabs.find((other) => other.id === id);
    if (tab === undefined) return state;
    tabs.push(tab);
  }
  return tabs.every((tab, i) => tab === state.tabs[i]) ? state : { ...state, tabs };
}

export function togglePin(state: TabState, id: string): TabState {
  if (!state.tabs.some((tab) => tab.id === id)) return state;
  const pins = isPinned(state, id) ? state.pins.filter((pin) => pin !== id) : [...state.pins, id];
  return { ...state, pins };
}

/** The order after moving one tab a place left (-1) or right (+1), stopping at the ends. */
export function shiftedOrder(state: TabState, id: string, step: -1 | 1): string[] {
  const ids = state.tabs.map((tab) => tab.id);
  const index = ids.indexOf(id);
  const target = index + step;
  if (index < 0 || target < 0 || target >= ids.length) return ids;
  ids.splice(index, 1);
  ids.splice(target, 0, id);
  return ids;
}

/** The stored form: the pinned tabs' routes in tab order. */
export function pinnedRoutes(state: TabState): string[] {
  return state.tabs.filter((tab) => isPinned(state, tab.id)).map((tab) => tab.route);
}

/** Whether the stored pinned list must be written for this state. */
export function pinnedRoutesChanged(state: TabState, stored: unknown): boolean {
  const routes = pinnedRoutes(state);
  if (!Array.isArray(stored)) return routes.length > 0 || stored !== undefined;
  return stored.length !== routes.length || routes.some((route, i) => stored[i] !== route);
}

/** The route to navigate to after installing a state, or null when it is already current. */
export function routeToOpen(state: TabState, currentRoute: string): string | null {
  const route = activeTab(state).route;
  return route === currentRoute ? null : route;
}

/** Selecting a tab does something unless it is already active and Settings is closed. */
export function selectDoesSomething(state: TabState, id: string, settingsOpen: boolean): boolean {
  return state.active !== id || settingsOpen;
}
