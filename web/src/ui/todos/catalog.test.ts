import { describe, expect, it } from 'vitest';
import { catalogOf, nextProjectColor, readCounts, todoDoneOf, type Project } from './catalog';

const compare = (a: string, b: string) => a.localeCompare(b, 'sl');

const document = {
  recs: [
    { id: 'project:2', type: 'project', slug: 'zebra', title: 'Zebra', status: 'Paused', color: 'teal' },
    { id: 'project:1', type: 'project', slug: 'cebele', title: 'Čebele', status: 'Active' },
    { id: 'project:3', type: 'project', slug: 'cedar', title: 'Cedar', status: 'Done', archived: true },
    { id: 'project:4', type: 'project', title: 'No slug' },
    { id: 'place:1', type: 'place', slug: 'home', title: '', color: 'blue' },
    { id: 'item:a', type: 'item', slug: 'a', title: 'A', task: { status: 'done', done: '2026-12-01T10:00:00' } },
    { id: 'item:b', type: 'item', slug: 'b', title: 'B', task: { status: 'todo', done: null } },
    'not a record',
  ],
};

describe('catalog', () => {
  const catalog = catalogOf(document, compare);

  it('lists projects by title in Slovenian order with their status, skipping unreadable records', () => {
    expect(catalog.projects.map((p) => [p.title, p.status, p.archived])).toEqual([
      ['Cedar', 'Done', true],
      ['Čebele', 'Active', false],
      ['Zebra', 'Paused', false],
    ]);
  });

  it('names a place by its slug when it has no title', () => {
    expect(catalog.places).toEqual([{ id: 'place:1', slug: 'home', title: 'home', color: 'blue', archived: false }]);
  });

  it.each([
    ['a', true],
    ['b', false],
    ['item:b', false],
    ['missing', null],
  ] as const)('todo %s done: %s', (id, done) => {
    expect(todoDoneOf(catalog, id)).toBe(done);
  });

  it('is empty for a document without records', () => {
    expect(catalogOf(null, compare).projects).toEqual([]);
  });
});

describe('counts', () => {
  it.each([
    ['flat map', { today: { count: 2, overdue: true }, inbox: 3, 'p:project:1': 1 }],
    ['grouped maps', { views: { today: { count: 2, overdue: true }, inbox: { count: 3 } }, projects: { 'project:1': 1 } }],
    [
      'lists of keyed entries',
      {
        views: [
          { key: 'today', label: 'Today', count: 2, overdue: true },
          { key: 'inbox', label: 'Inbox', count: 3, overdue: false },
        ],
        projects: [{ key: 'p:project:1', id: 'project:1', count: 1, overdue: false }],
        places: [{ id: 'place:1', count: 4 }],
      },
    ],
  ])('reads a %s', (_name, answer) => {
    const counts = readCounts(answer);
    expect(counts.get('today')).toEqual({ count: 2, overdue: true });
    expect(counts.get('inbox')).toEqual({ count: 3, overdue: false });
    expect(counts.get('p:project:1')).toEqual({ count: 1, overdue: false });
  });

  it('reads nothing from an answer that is not an object', () => {
    expect(readCounts(null).size).toBe(0);
  });
});

describe('next project colour', () => {
  const project = (color: string, status: Project['status'] = 'Active', archived = false): Project => ({
    id: `project:${color}`,
    slug: color,
    title: color,
    color,
    status,
    archived,
  });
  it.each([
    ['no projects', [], 'blue'],
    ['blue taken', [project('blue')], 'plum'],
    ['done and archived ones do not count', [project('blue', 'Done'), project('plum', 'Active', true)], 'blue'],
    ['colours outside the palette do not count', [project('green'), project('blue')], 'plum'],
    [
      'the least used, earliest on a tie',
      ['blue', 'plum', 'crimson', 'brown', 'teal', 'orange', 'blue', 'crimson'].map((c) => project(c)),
      'plum',
    ],
  ])('%s → %s', (_name, projects, color) => {
    expect(nextProjectColor(projects as Project[])).toBe(color);
  });
});
