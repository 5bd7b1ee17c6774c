import { describe, expect, it } from 'vitest';
import {
  activeTab,
  addTab,
  closeTab,
  closeTabs,
  cycleTabs,
  followRoute,
  loadTabs,
  pinnedRoutes,
  pinnedRoutesChanged,
  reorderTabs,
  routeToOpen,
  selectDoesSomething,
  selectTab,
  shiftedOrder,
  storedPinnedRoutes,
  togglePin,
  type CloseMode,
  type TabState,
} from './tabs';

function ids(): () => string {
  let next = 0;
  return () => `t${++next}`;
}

/** A state written as "a* b! c": * marks the active tab, ! a pinned one; each route is "#/" + name. */
function tabs(text: string): TabState {
  const words = text.split(' ');
  const name = (word: string) => word.replace(/[*!]/g, '');
  return {
    tabs: words.map((word) => ({ id: name(word), route: `#/${name(word)}` })),
    active: name(words.find((word) => word.includes('*')) ?? words[0]!),
    pins: words.filter((word) => word.includes('!')).map(name),
  };
}

/** The same notation back, for comparing whole states. */
function show(state: TabState): string {
  return state.tabs
    .map((tab) => `${tab.id}${tab.id === state.active ? '*' : ''}${state.pins.includes(tab.id) ? '!' : ''}`)
    .join(' ');
}

describe('loading tabs', () => {
  const valid = Array.from({ length: 25 }, (_, i) => `#/todos/p/p${i}`);

  it.each<[string, unknown, string[]]>([
    ['absent', undefined, []],
    ['not a list', { 0: '#/todos' }, []],
    ['routes kept in order', ['#/todos/today', '#/todos'], ['#/todos/today', '#/todos']],
    ['bad entries and repeats dropped, twenty kept', [3, 'todos', '#/todos/p/p0', null, ...valid], valid.slice(0, 20)],
  ])('%s', (_name, stored, routes) => {
    expect(storedPinnedRoutes(stored)).toEqual(routes);
    const state = loadTabs('#/mail', stored, ids());
    expect(pinnedRoutes(state)).toEqual(routes);
    expect(state.tabs.map((tab) => tab.route)).toEqual([...routes, '#/mail']);
    expect(activeTab(state).route).toBe('#/mail');
    expect(state.pins).not.toContain(state.active);
  });

  it('activates the pinned tab on the current route instead of adding one', () => {
    const state = loadTabs('#/todos', ['#/todos/today', '#/todos'], ids());
    expect(state).toEqual({
      tabs: [
        { id: 't1', route: '#/todos/today' },
        { id: 't2', route: '#/todos' },
      ],
      active: 't2',
      pins: ['t1', 't2'],
    });
  });
});

describe('tab operations', () => {
  const newId = () => 'new';
  type Op = (state: TabState) => TabState;
  it.each<[string, string, Op, string]>([
    ['add appends and activates', 'a* b', (s) => addTab(s, '#/x', newId), 'a b new*'],
    ['select activates', 'a* b', (s) => selectTab(s, 'b'), 'a b*'],
    ['select of an unknown id', 'a* b', (s) => selectTab(s, 'z'), 'a* b'],
    ['close the active middle tab: the next slides in', 'a b* c', (s) => closeTab(s, 'b', '#/todos', newId), 'a c*'],
    ['close the active last tab: the new last', 'a b c*', (s) => closeTab(s, 'c', '#/todos', newId), 'a b*'],
    ['close an inactive tab keeps the active one', 'a* b c', (s) => closeTab(s, 'c', '#/todos', newId), 'a* b'],
    ['close a pinned tab does nothing', 'a*! b', (s) => closeTab(s, 'a', '#/todos', newId), 'a*! b'],
    ['close an unknown tab does nothing', 'a* b', (s) => closeTab(s, 'z', '#/todos', newId), 'a* b'],
    ['close the only tab leaves a fresh one', 'a*', (s) => closeTab(s, 'a', '#/todos', newId), 'new*'],
    ['others keeps pinned tabs and the tab', 'a! b c* d', (s) => closeTabs(s, 'b', 'others', '#/todos', newId), 'a! b*'],
    ['others on a pinned tab', 'a! b c*! d', (s) => closeTabs(s, 'a', 'others', '#/todos', newId), 'a! c*!'],
    ['others moves a closed active tab to the tab', 'a! b* c', (s) => closeTabs(s, 'a', 'others', '#/todos', newId), 'a*!'],
    ['others keeps the active tab when it is pinned', 'a*! b c', (s) => closeTabs(s, 'c', 'others', '#/todos', newId), 'a*! c'],
    ['right keeps the tabs up to the tab and pinned ones after', 'a b* c d! e', (s) => closeTabs(s, 'b', 'right', '#/todos', newId), 'a b* d!'],
    ['right moves the active tab to the tab', 'a b c d* e', (s) => closeTabs(s, 'b', 'right', '#/todos', newId), 'a b*'],
    ['all keeps only pinned tabs; the last kept becomes active', 'a! b c! d*', (s) => closeTabs(s, 'd', 'all', '#/todos', newId), 'a! c*!'],
    ['all with nothing pinned leaves a fresh tab', 'a b*', (s) => closeTabs(s, 'b', 'all', '#/todos', newId), 'new*'],
    ['close many with an unknown id', 'a b*', (s) => closeTabs(s, 'z', 'others', '#/todos', newId), 'a b*'],
    ['cycle forward wraps', 'a b c*', (s) => cycleTabs(s, 1), 'a* b c'],
    ['cycle back wraps', 'a* b c', (s) => cycleTabs(s, -1), 'a b c*'],
    ['cycle with one tab does nothing', 'a*', (s) => cycleTabs(s, 1), 'a*'],
    ['reorder', 'a* b c', (s) => reorderTabs(s, ['c', 'a', 'b']), 'c a* b'],
    ['reorder missing a tab', 'a* b c', (s) => reorderTabs(s, ['c', 'a']), 'a* b c'],
    ['reorder with a repeat', 'a* b c', (s) => reorderTabs(s, ['c', 'a', 'a']), 'a* b c'],
    ['reorder with an unknown id', 'a* b c', (s) => reorderTabs(s, ['c', 'a', 'z']), 'a* b c'],
    ['pin', 'a* b', (s) => togglePin(s, 'b'), 'a* b!'],
    ['unpin', 'a*! b', (s) => togglePin(s, 'a'), 'a* b'],
    ['pin an unknown tab', 'a* b', (s) => togglePin(s, 'z'), 'a* b'],
  ])('%s', (_name, before, op, after) => {
    expect(show(op(tabs(before)))).toBe(after);
  });

  it('closing the only tab opens the fallback route', () => {
    const state = closeTab(tabs('a*'), 'a', '#/todos', () => 'new');
    expect(state.tabs).toEqual([{ id: 'new', route: '#/todos' }]);
    expect(state.pins).toEqual([]);
  });

  it.each<[CloseMode, string]>([
    ['others', 'a*!'],
    ['right', 'a*!'],
    ['all', 'a*!'],
  ])('close %s with only pinned tabs changes nothing', (mode, after) => {
    const state = tabs('a*!');
    const closed = closeTabs(state, 'a', mode, '#/todos', () => 'new');
    expect(closed).toBe(state);
    expect(show(closed)).toBe(after);
  });

  it('follow gives the active tab the route, and is a no-op when it has it', () => {
    const state = tabs('a b*');
    const followed = followRoute(state, '#/todos/today');
    expect(followed.tabs.map((tab) => tab.route)).toEqual(['#/a', '#/todos/today']);
    expect(followRoute(followed, '#/todos/today')).toBe(followed);
    expect(state.tabs[1]?.route).toBe('#/b');
  });

  it.each<[string, -1 | 1, string[]]>([
    ['b', -1, ['b', 'a', 'c']],
    ['b', 1, ['a', 'c', 'b']],
    ['a', -1, ['a', 'b', 'c']],
    ['c', 1, ['a', 'b', 'c']],
  ])('moving %s by %d', (id, step, order) => {
    expect(shiftedOrder(tabs('a* b c'), id, step)).toEqual(order);
  });

  it('navigates only when the active route differs, and select acts while Settings is open', () => {
    expect(routeToOpen(tabs('a* b'), '#/a')).toBeNull();
    expect(routeToOpen(tabs('a b*'), '#/a')).toBe('#/b');
    expect(selectDoesSomething(tabs('a* b'), 'a', false)).toBe(false);
    expect(selectDoesSomething(tabs('a* b'), 'a', true)).toBe(true);
    expect(selectDoesSomething(tabs('a* b'), 'b', false)).toBe(true);
  });
});

describe('saving pinned tabs', () => {
  it.each<[string, string, unknown, boolean]>([
    ['nothing pinned, nothing stored', 'a* b', undefined, false],
    ['nothing pinned, an empty list stored', 'a* b', [], false],
    ['a pin added', 'a*! b', [], true],
    ['same list', 'a! b*!', ['#/a', '#/b'], false],
    ['order changed', 'b! a*!', ['#/a', '#/b'], true],
    ['a pin removed', 'a*! b', ['#/a', '#/b'], true],
    ['a pinned tab followed another route', 'a*! b', ['#/old'], true],
    ['junk stored', 'a* b', 'junk', true],
  ])('%s', (_name, state, stored, save) => {
    expect(pinnedRoutesChanged(tabs(state), stored)).toBe(save);
  });

  it('stores only pinned routes, in tab order', () => {
    expect(pinnedRoutes(tabs('c! a* b!'))).toEqual(['#/c', '#/b']);
  });
});
