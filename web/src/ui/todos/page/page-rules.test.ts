import { describe, expect, it } from 'vitest';
import type { Catalog } from '../catalog';
import {
  effectiveLayout,
  groupCollapsible,
  layoutChangeAllowed,
  listParams,
  parseSort,
  routeGroupMode,
  sortQuery,
  storedLayout,
  viewKeyOf,
} from './page-rules';

const catalog: Catalog = {
  projects: [{ id: 'project:g1', slug: 'garden', title: 'Garden', color: 'teal', archived: false, status: 'Active' }],
  places: [{ id: 'place:h1', slug: 'home', title: 'Home', color: null, archived: false }],
  todoDone: (id) => new Map([
    ['todo:open1', false],
    ['item:done1', true],
  ]).get(id),
};

describe('viewKeyOf', () => {
  it.each([
    [{ view: 'today' }, 'today'],
    [{ view: 'anytime' }, 'inbox'],
    [{ view: 'all' }, 'all'],
    [{ view: 'project', slug: 'garden' }, 'p:project:g1'],
    [{ view: 'project', slug: 'nowhere' }, 'all'],
    [{ view: 'place', slug: 'home' }, 'at:place:h1'],
    [{ view: 'place', slug: 'garden' }, 'all'],
    [{ view: 'all', todo: 'open1' }, 'all'],
    [{ view: 'all', todo: 'done1' }, 'done'],
    [{ view: 'all', todo: 'item:done1' }, 'done'],
    [{ view: 'all', todo: 'missing' }, 'all'],
  ] as const)('%o → %s', (params, key) => {
    expect(viewKeyOf(params, catalog)).toBe(key);
  });
});

describe('layout', () => {
  it.each([
    ['board stored', { viewKey: 'today', stored: 'board', compact: false, focus: false }, 'board'],
    ['list stored', { viewKey: 'today', stored: 'list', compact: false, focus: false }, 'list'],
    ['Done is a list', { viewKey: 'done', stored: 'board', compact: false, focus: false }, 'list'],
    ['compact is a list', { viewKey: 'today', stored: 'board', compact: true, focus: false }, 'list'],
    ['a focus todo forces list', { viewKey: 'all', stored: 'board', compact: false, focus: true }, 'list'],
  ] as const)('%s', (_name, input, layout) => {
    expect(effectiveLayout(input)).toBe(layout);
  });

  it.each([
    [{ today: 'board' }, 'today', 'board'],
    [{ today: 'board' }, 'inbox', 'list'],
    [{ today: 'grid' }, 'today', 'list'],
    [null, 'today', 'list'],
    ['board', 'today', 'list'],
  ] as const)('stored %o for %s reads %s', (stored, key, layout) => {
    expect(storedLayout(stored, key)).toBe(layout);
  });

  it.each([
    [{ viewKey: 'today', current: 'list', next: 'board', compact: false }, true],
    [{ viewKey: 'today', current: 'board', next: 'board', compact: false }, false],
    [{ viewKey: 'done', current: 'list', next: 'board', compact: false }, false],
    [{ viewKey: 'today', current: 'list', next: 'board', compact: true }, false],
  ] as const)('change %o allowed: %s', (input, allowed) => {
    expect(layoutChangeAllowed(input)).toBe(allowed);
  });
});

describe('sort and group from the query', () => {
  it.each([
    [undefined, { key: 'manual', descending: false }, null],
    ['manual', { key: 'manual', descending: false }, null],
    ['title', { key: 'title', descending: false }, 'title'],
    ['-day', { key: 'day', descending: true }, '-day'],
    ['-created', { key: 'created', descending: true }, '-created'],
    ['size', { key: 'manual', descending: false }, null],
    ['-', { key: 'manual', descending: false }, null],
  ] as const)('s=%s', (s, sort, query) => {
    expect(parseSort(s)).toEqual(sort);
    expect(sortQuery(parseSort(s))).toBe(query);
  });

  it.each([
    ['heading', 'heading'],
    ['none', 'none'],
    ['completed', null],
    ['', null],
    [undefined, null],
  ] as const)('g=%s', (g, mode) => {
    expect(routeGroupMode(g)).toBe(mode);
  });

  it.each([
    [{ view: 'today' }, { s: '-title', g: 'status' }, { today: '2026-03-10', layout: 'list', view: 'today', s: '-title', g: 'status' }],
    [{ view: 'project', slug: 'garden' }, { g: 'weird' }, { today: '2026-03-10', layout: 'list', view: 'project', key: 'garden' }],
    [{ view: 'all', todo: 'abc' }, {}, { today: '2026-03-10', layout: 'list', view: 'all', todo: 'abc' }],
  ] as const)('list params for %o %o', (params, query, expected) => {
    expect(listParams(params, query, '2026-03-10', 'list')).toEqual(expected);
  });

  it('passes the route filter and a non-blank search text to the list read', () => {
    expect(listParams({ view: 'all' }, { f: 'status:waiting' }, '2026-03-10', 'list', 'bank')).toEqual({
      today: '2026-03-10',
      layout: 'list',
      view: 'all',
      f: 'status:waiting',
      q: 'bank',
    });
    expect(listParams({ view: 'all' }, { f: '' }, '2026-03-10', 'list', '  ')).toEqual({ today: '2026-03-10', layout: 'list', view: 'all' });
  });

  it('keeps the Done group of status grouping open', () => {
    expect(groupCollapsible('status', 'done')).toBe(false);
    expect(groupCollapsible('status', 'doing')).toBe(true);
    expect(groupCollapsible('completed', 'done')).toBe(true);
  });
});
