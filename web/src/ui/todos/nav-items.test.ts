import { describe, expect, it } from 'vitest';
import type { Catalog } from './catalog';
import { currentNavKey, formatCount, navGroups, shownCount, NAV_VIEWS } from './nav-items';
import { resolveRoute } from '../shell/route-table';

const catalog: Catalog = {
  projects: [
    { id: 'project:1', slug: 'garden', title: 'Garden', color: 'teal', status: 'Active', archived: false },
    { id: 'project:2', slug: 'house', title: 'House', color: 'blue', status: 'Paused', archived: false },
    { id: 'project:3', slug: 'old', title: 'Old', color: null, status: 'Done', archived: false },
    { id: 'project:4', slug: 'gone', title: 'Gone', color: null, status: 'Active', archived: true },
  ],
  places: [{ id: 'place:1', slug: 'home', title: 'Home', color: 'plum', archived: false }],
  todoDone: () => undefined,
};

describe('navigation items', () => {
  const groups = navGroups(catalog);

  it('splits unarchived projects by status; paused and done ones are dimmed', () => {
    expect(groups.active.map((item) => item.key)).toEqual(['p:garden']);
    expect(groups.paused).toEqual([
      { key: 'p:house', countKey: 'p:project:2', route: '#/todos/p/house', label: 'House', color: 'blue', dimmed: true, tooltip: 'Paused' },
    ]);
    expect(groups.done.map((item) => [item.key, item.dimmed])).toEqual([['p:old', true]]);
    expect(groups.places.map((item) => item.route)).toEqual(['#/todos/at/home']);
  });

  it.each([
    ['#/todos', 'all'],
    ['#/todos/today', 'today'],
    ['#/todos/anytime', 'inbox'],
    ['#/todos/p/garden', 'p:garden'],
    ['#/todos/at/home', 'at:home'],
    ['#/todos/abc', null],
    ['#/settings', null],
  ])('route %s is the item %s', (route, key) => {
    expect(currentNavKey(resolveRoute(route))).toBe(key);
  });

  it('shows only non-zero counts, never for Done, by id or by key', () => {
    const counts = new Map([
      ['today', { count: 2, overdue: true }],
      ['inbox', { count: 0, overdue: false }],
      ['done', { count: 5, overdue: false }],
      ['p:project:1', { count: 1, overdue: false }],
    ]);
    const view = (key: string) => NAV_VIEWS.find((item) => item.key === key)!;
    expect(shownCount(counts, view('today'))).toEqual({ count: 2, overdue: true });
    expect(shownCount(counts, view('inbox'))).toBeNull();
    expect(shownCount(counts, view('done'))).toBeNull();
    expect(shownCount(counts, groups.active[0]!)).toEqual({ count: 1, overdue: false });
  });

  it.each([
    [7, '7'],
    [1000, '1.000'],
    [1234567, '1.234.567'],
  ])('formats %i as %s', (n, text) => {
    expect(formatCount(n)).toBe(text);
  });
});
