// The shell's live state and the actions every part of it shares: navigation
// with its history and route effects, the layout flags, the rail, the tabs,
// the right panel and Settings. Each action that leaves the current view
// settles pending edits first and shows a failure as a toast.
import type { AppServices } from '../../app/services';
import { appState, refreshClock } from '../../ops/app-state';
import { announcer } from '../overlays/overlay-hosts.svelte';
import { captureDialog } from './capture-flag.svelte';
import { NavigationHistory } from './history';
import {
  applyRailToggle,
  layoutPrefs,
  layoutPrefWrites,
  setSidebarOpen,
  showSidebar,
  sidebarPicked,
  sidebarVisible,
  toggleFocus,
  toggleSidebar,
  type LayoutState,
} from './layout';
import { PaneSizes, PANES_PREF, type Panes } from './panes';
import { DEFAULT_RAIL, loadRail, moveTool, railMoveAnnouncement, RAIL_PREF, type RailArea, type RailArrangement } from './rail';
import { FALLBACK_ROUTE, locate, routeEffect, startRedirect, viewRoute, type Location } from './route-table';
import { routeTitle, type TitleLookup } from './route-title';
import { TAB_TEXT, tabMovedAnnouncement } from './tab-strip';
import {
  activeTab,
  addTab,
  closeTab,
  closeTabs,
  cycleTabs,
  followRoute,
  isPinned,
  loadTabs,
  PINNED_TABS_PREF,
  pinnedRoutes,
  pinnedRoutesChanged,
  reorderTabs,
  routeToOpen,
  selectDoesSomething,
  selectTab,
  TAB_FALLBACK_ROUTE,
  togglePin,
  type CloseMode,
  type TabState,
} from './tabs';
import { windowClassOf, type WindowClass } from './window-class';
import { catalogOf, EMPTY_CATALOG, readCounts, todoDoneOf, type Catalog, type Count } from '../todos/catalog';

interface TitleBarController {
  setNavigation(navigation: { canBack: boolean; canForward: boolean; back: () => void; forward: () => void }): void;
}

declare global {
  interface Window {
    __NUVRA_TITLEBAR__?: TitleBarController;
  }
}

export const CLOCK_MS = 15000;
const slovenian = new Intl.Collator('sl');
const TITLEBAR_READY = 'nuvra-titlebar-ready';

function message(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function newId(): string {
  return crypto.randomUUID();
}

export class ShellModel {
  readonly services: AppServices;
  readonly history: NavigationHistory;
  readonly panes: PaneSizes;

  route = $state('');
  canBack = $state(false);
  canForward = $state(false);
  width = $state(typeof window === 'undefined' ? 1200 : window.innerWidth);
  layout = $state<LayoutState>() as LayoutState;
  rail = $state<RailArrangement>(DEFAULT_RAIL);
  tabs = $state<TabState>() as TabState;
  rightOpen = $state(false);
  selectedTodo = $state<string | null>(null);
  version = $state(0);
  today = $state('');
  toolError = $state<string | null>(null);
  saveError = $state<string | null>(null);
  paneVersion = $state(0);
  catalog = $state<Catalog>(EMPTY_CATALOG);
  counts = $state<ReadonlyMap<string, Count>>(new Map());

  readonly windowClass: WindowClass = $derived(windowClassOf(this.width));
  readonly location: Location = $derived(locate(this.route));
  readonly sidebarShown: boolean = $derived(sidebarVisible(this.layout));
  readonly settingsOpen: boolean = $derived(this.layout.settingsOpen);
  /** The command palette and the keyboard shortcuts dialog (never stored). */
  paletteOpen = $state(false);
  helpOpen = $state(false);

  #rightSerial = 0;
  #catalogRead = false;
  #catalogPending = false;
  #started = false;
  #settingsOpening = false;
  #settingsReturn: Element | null = null;
  readonly #cleanups: Array<() => void> = [];
  #countsRead = false;

  constructor(services: AppServices) {
    this.services = services;
    const read = (key: string) => services.prefs.getPref(key);
    const start = typeof location === 'undefined' ? '' : location.hash;
    this.history = new NavigationHistory(start);
    this.route = start;
    this.layout = {
      windowClass: windowClassOf(this.width),
      ready: false,
      settingsOpen: false,
      compactSidebarOpen: false,
      ...layoutPrefs(read),
    };
    this.rail = loadRail(read(RAIL_PREF));
    this.tabs = loadTabs(start, read(PINNED_TABS_PREF), newId);
    this.panes = new PaneSizes(
      read(PANES_PREF),
      (panes: Panes) => {
        this.paneVersion++;
        void this.#savePref(PANES_PREF, panes);
      },
      { set: (run, ms) => setTimeout(run, ms), clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>) },
    );
  }

  /** Start-up once the shell is mounted; returns the shutdown. */
  start(): () => void {
    this.#started = true;
    if (!this.panes.collapsed('todosNav')) this.panes.setCollapsed('todosNav', true);
    refreshClock();
    this.#cleanups.push(
      appState.subscribe((held) => {
        if (held.version === this.version && held.today === this.today && this.#catalogRead) return;
        this.version = held.version;
        this.today = held.today;
        if (!this.#catalogRead) {
          this.#catalogRead = true;
          this.#refreshCatalog();
        } else this.#refreshCatalogSoon();
      }),
    );
    this.#cleanups.push(
      this.history.subscribe((snapshot) => {
        const backChanged = snapshot.canGoBack !== this.canBack || snapshot.canGoForward !== this.canForward;
        this.canBack = snapshot.canGoBack;
        this.canForward = snapshot.canGoForward;
        if (snapshot.route !== this.route) {
          this.route = snapshot.route;
          this.#writeAddress(snapshot.route);
        }
        this.#routeChanged(snapshot.route);
        if (backChanged) this.#registerTitleBar();
      }),
    );
    const onHash = () => {
      if (location.hash !== this.route) this.history.observe(location.hash);
    };
    const onResize = () => {
      this.width = window.innerWidth;
      appState.update((held) => ({ ...held, width: this.width }));
      if (this.layout.windowClass !== this.windowClass) this.layout = { ...this.layout, windowClass: this.windowClass };
    };
    const onTitleBar = () => this.#registerTitleBar();
    window.addEventListener('hashchange', onHash);
    window.addEventListener('resize', onResize);
    window.addEventListener(TITLEBAR_READY, onTitleBar);
    this.#cleanups.push(() => {
      window.removeEventListener('hashchange', onHash);
      window.removeEventListener('resize', onResize);
      window.removeEventListener(TITLEBAR_READY, onTitleBar);
    });
    onResize();

    const redirect = startRedirect(this.route);
    if (redirect !== null) this.go(redirect, { replace: true });
    void this.#becomeReady();
    this.#registerTitleBar();
    const clock = setInterval(() => refreshClock(), CLOCK_MS);
    this.#cleanups.push(() => clearInterval(clock));
    document.documentElement.setAttribute('data-nuvra-workspace', '');

    return () => {
      this.#started = false;
      for (const cleanup of this.#cleanups.splice(0)) cleanup();
      this.panes.flush();
      window.__NUVRA_TITLEBAR__?.setNavigation({ canBack: false, canForward: false, back: () => {}, forward: () => {} });
      document.documentElement.removeAttribute('data-nuvra-workspace');
    };
  }

  async #becomeReady(): Promise<void> {
    this.layout = { ...this.layout, ready: true };
    this.saveError = this.services.prefs.failure();
    this.#routeChanged(this.route);
  }

  // Navigation.

  go(route: string, options: { replace?: boolean } = {}): void {
    this.history.navigate(route, options);
  }

  back(): void {
    this.history.back();
  }

  forward(): void {
    this.history.forward();
  }

  setQuery(changes: Readonly<Record<string, string | null>>, options: { replace?: boolean } = {}): void {
    this.history.setQuery(changes, options);
  }

  #writeAddress(route: string): void {
    if (typeof location === 'undefined' || location.hash === route) return;
    // The shell keeps its own history; the address only mirrors the current route.
    history.replaceState(history.state, '', route === '' ? location.pathname : route);
  }

  #routeChanged(route: string): void {
    const effect = routeEffect({ route, ready: this.layout.ready, activeTabRoute: activeTab(this.tabs).route });
    if (effect.openSettings) void this.openSettings();
    if (effect.replace !== null) {
      this.go(effect.replace, { replace: true });
      return;
    }
    if (effect.followTab) this.#installTabs(followRoute(this.tabs, route));
  }

  #registerTitleBar(): void {
    window.__NUVRA_TITLEBAR__?.setNavigation({
      canBack: this.canBack,
      canForward: this.canForward,
      back: () => this.back(),
      forward: () => this.forward(),
    });
  }

  /** Settles pending edits; a failure is shown as a toast and answers false. */
  async settle(native = false): Promise<boolean> {
    try {
      await this.services.flush(native);
      return true;
    } catch (error) {
      this.services.toasts.show(message(error), { tone: 'error' });
      return false;
    }
  }

  // Preferences.

  async #savePref(key: string, value: unknown): Promise<void> {
    await this.services.prefs.setPref(key, value);
    this.saveError = this.services.prefs.failure();
  }

  #installLayout(next: LayoutState): void {
    for (const [key, value] of layoutPrefWrites(this.layout, next)) void this.#savePref(key, value);
    this.layout = next;
  }

  // Rail and layout.

  async showView(view: 'all' | 'inbox' | 'today' | 'upcoming' | 'done'): Promise<void> {
    if (!(await this.settle())) return;
    this.closeSettings();
    this.go(viewRoute(view));
    this.#installLayout(sidebarPicked(this.layout));
  }

  /** Opens a route picked from the navigation or a palette. */
  async openRoute(route: string): Promise<void> {
    if (!(await this.settle())) return;
    this.closeSettings();
    this.go(route);
  }

  railToggle(): void {
    this.#installLayout(applyRailToggle(this.layout));
  }

  toggleSidebar(): void {
    this.#installLayout(toggleSidebar(this.layout));
  }

  showSidebar(): void {
    this.#installLayout(showSidebar(this.layout));
  }

  closeSidebar(): void {
    this.#installLayout(setSidebarOpen(this.layout, false));
  }

  sidebarPicked(): void {
    this.#installLayout(sidebarPicked(this.layout));
  }

  toggleFocus(): void {
    this.#installLayout(toggleFocus(this.layout));
  }

  get dark(): boolean {
    return this.services.theme() === 'dark';
  }

  toggleTheme(): void {
    this.services.toggleTheme();
  }

  moveRailTool(id: string, area: RailArea, before: string | null): void {
    const moved = moveTool(this.rail, id, area, before);
    if (moved === this.rail) return;
    this.setRail(moved);
    announcer.announce(railMoveAnnouncement(id, area));
  }

  setRail(arrangement: RailArrangement): void {
    this.rail = arrangement;
    void this.#savePref(RAIL_PREF, { top: [...arrangement.top], bottom: [...arrangement.bottom] });
  }

  async lock(): Promise<void> {
    if (!(await this.settle(true))) return;
    try {
      await this.services.lock();
    } catch (error) {
      this.services.toasts.show(message(error), { tone: 'error' });
    }
  }

  /** Shows the projects sidebar and moves focus into it. */
  focusSidebar(): void {
    this.showSidebar();
    this.closeSettings();
    const focusIn = (tries: number) => {
      const sidebar = document.querySelector<HTMLElement>('[data-sidebar]');
      const target =
        sidebar?.querySelector<HTMLElement>('[aria-current]:not([aria-current="false"]), a[href], button:not([disabled]), input') ??
        null;
      if (target !== null) target.focus();
      else if (tries > 0) requestAnimationFrame(() => focusIn(tries - 1));
    };
    queueMicrotask(() => focusIn(3));
  }

  /** Counts requests to start a new project in the projects sidebar. */
  newProjectRequest = $state(0);
  /** The last request the sidebar took up. */
  newProjectTaken = 0;

  /** Shows the projects sidebar and starts a new project there. */
  startNewProject(): void {
    this.showSidebar();
    this.closeSettings();
    this.newProjectRequest++;
  }

  // The command palette and the shortcuts dialog.

  openPalette(): void {
    captureDialog.open = false;
    this.helpOpen = false;
    this.paletteOpen = true;
  }

  closePalette(): void {
    this.paletteOpen = false;
  }

  openHelp(): void {
    this.paletteOpen = false;
    this.helpOpen = true;
  }

  closeHelp(): void {
    this.helpOpen = false;
  }

  // Settings.

  async openSettings(): Promise<void> {
    if (this.layout.settingsOpen || this.#settingsOpening) return;
    this.#settingsOpening = true;
    this.#settingsReturn = document.activeElement;
    try {
      if (!(await this.settle())) return;
      this.layout = { ...this.layout, settingsOpen: true };
    } finally {
      this.#settingsOpening = false;
    }
  }

  closeSettings(): void {
    if (!this.layout.settingsOpen) return;
    this.layout = { ...this.layout, settingsOpen: false };
    const back = this.#settingsReturn;
    this.#settingsReturn = null;
    queueMicrotask(() => {
      if (back instanceof HTMLElement && back.isConnected) back.focus({ preventScroll: true });
      else document.querySelector<HTMLElement>('[data-page-region]')?.focus({ preventScroll: true });
    });
  }

  // Right panel.

  async openTask(id: string): Promise<void> {
    const serial = ++this.#rightSerial;
    if (!(await this.settle())) return;
    if (serial !== this.#rightSerial) return;
    this.selectedTodo = id;
    this.rightOpen = true;
    this.closeSettings();
  }

  async closeRightPanel(): Promise<void> {
    this.#rightSerial++;
    if (!(await this.settle())) return;
    this.rightOpen = false;
    const id = this.selectedTodo;
    queueMicrotask(() => {
      const row = id === null ? null : document.querySelector<HTMLElement>(`[data-todo-id="${CSS.escape(id)}"]`);
      (row ?? document.querySelector<HTMLElement>('[data-right-panel-toggle]'))?.focus({ preventScroll: true });
    });
  }

  async toggleRightPanel(): Promise<void> {
    if (this.rightOpen) return this.closeRightPanel();
    if (this.selectedTodo !== null) return this.openTask(this.selectedTodo);
    this.#rightSerial++;
    this.rightOpen = true;
    this.closeSettings();
  }

  // Tabs.

  #installTabs(next: TabState): void {
    if (next === this.tabs) return;
    this.tabs = next;
    const stored = this.services.prefs.getPref(PINNED_TABS_PREF);
    if (pinnedRoutesChanged(next, stored)) void this.#savePref(PINNED_TABS_PREF, pinnedRoutes(next));
  }

  #activate(next: TabState): void {
    this.#installTabs(next);
    this.closeSettings();
    const route = routeToOpen(next, this.route);
    if (route !== null) this.go(route);
  }

  async newTab(route: string = TAB_FALLBACK_ROUTE): Promise<void> {
    if (!(await this.settle())) return;
    this.#activate(addTab(this.tabs, route, newId));
    announcer.announce(TAB_TEXT.opened);
    this.#focusActiveTab();
  }

  async selectTab(id: string): Promise<void> {
    if (!selectDoesSomething(this.tabs, id, this.layout.settingsOpen)) return;
    if (!(await this.settle())) return;
    this.#activate(selectTab(this.tabs, id));
  }

  async closeTab(id: string): Promise<void> {
    if (isPinned(this.tabs, id)) {
      announcer.announce(TAB_TEXT.unpinFirst);
      return;
    }
    if (!(await this.settle())) return;
    this.#activate(closeTab(this.tabs, id, FALLBACK_ROUTE, newId));
    announcer.announce(TAB_TEXT.closed);
  }

  async closeTabs(id: string, mode: CloseMode): Promise<void> {
    if (!(await this.settle())) return;
    this.#activate(closeTabs(this.tabs, id, mode, FALLBACK_ROUTE, newId));
  }

  async cycleTab(step: 1 | -1): Promise<void> {
    if (this.tabs.tabs.length < 2) return;
    if (!(await this.settle())) return;
    this.#activate(cycleTabs(this.tabs, step));
  }

  togglePin(id: string): void {
    const pinned = isPinned(this.tabs, id);
    this.#installTabs(togglePin(this.tabs, id));
    announcer.announce(pinned ? TAB_TEXT.unpinned : TAB_TEXT.pinned);
  }

  reorderTabs(ids: readonly string[], moved: string): void {
    const next = reorderTabs(this.tabs, ids);
    if (next === this.tabs) return;
    this.#installTabs(next);
    const index = next.tabs.findIndex((tab) => tab.id === moved);
    const tab = next.tabs[index];
    if (tab !== undefined) {
      announcer.announce(tabMovedAnnouncement(this.title(tab.route), index + 1, next.tabs.length));
    }
  }

  #focusActiveTab(): void {
    queueMicrotask(() => document.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]')?.focus());
  }

  // Vault lookups.

  readonly titleLookup: TitleLookup = {
    projectName: (slug) => this.catalog.projects.find((p) => p.slug === slug)?.title ?? null,
    placeName: (slug) => this.catalog.places.find((p) => p.slug === slug)?.title ?? null,
    todoDone: (id) => todoDoneOf(this.catalog, id),
    recordLabel: (section, slug) => {
      const list = section === 'projects' ? this.catalog.projects : section === 'places' ? this.catalog.places : [];
      return list.find((record) => record.slug === slug)?.title ?? null;
    },
  };

  title(route: string): string {
    return routeTitle(route, this.titleLookup);
  }

  /**
   * Reads the catalog and the navigation counts again once the frame that
   * shows the new state has been drawn: both are read over the whole vault,
   * and the page's own list comes first. Several states before that frame
   * cost one read.
   */
  #refreshCatalogSoon(): void {
    if (this.#catalogPending) return;
    this.#catalogPending = true;
    const run = () => {
      this.#catalogPending = false;
      // A shell shut down before then reads nothing more.
      if (this.#started) this.#refreshCatalog();
    };
    // Two tasks on: behind what the frame's own callbacks left for after it.
    if (typeof requestAnimationFrame === 'function' && !(typeof document !== 'undefined' && document.hidden)) {
      requestAnimationFrame(() => setTimeout(() => setTimeout(run, 0), 0));
    } else setTimeout(run, 0);
  }

  #refreshCatalog(): void {
    try {
      // The engine's catalog, not the whole document: this runs on every new state.
      const answer = this.services.engine.call('todos.catalog');
      const engine = this.services.engine;
      this.catalog = catalogOf(
        answer,
        slovenian.compare,
        (id) => engine.call<string>('todos.color', { key: id }),
        (id) => engine.call<boolean | null>('todos.done', { id }) ?? undefined,
      );
    } catch {
      this.catalog = EMPTY_CATALOG;
    }
    if (this.#countsRead || typeof requestAnimationFrame !== 'function') {
      this.refreshCounts();
      return;
    }
    // The first counts follow the first painted frame: they count every
    // list of the vault, which the first drawn rows need not wait for.
    this.#countsRead = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => this.refreshCounts(), 0);
    });
    this.#cleanups.push(() => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    });
  }

  refreshCounts(): void {
    try {
      this.counts = readCounts(this.services.engine.call('todos.counts', { today: this.today || appState.get().today }));
    } catch {
      this.counts = new Map();
    }
  }
}
