import { describe, expect, it } from 'vitest';
import { breadcrumbs } from './breadcrumbs';
import type { TitleLookup } from './route-title';

const lookup: TitleLookup = {
  projectName: (slug) => (slug === 'garden' ? 'Garden' : null),
  placeName: (slug) => (slug === 'home' ? 'Home' : null),
  todoDone: (id) => (id === 'finished' ? true : id === 'open' ? false : null),
  recordLabel: (section, slug) => (section === 'projects' && slug === 'garden' ? 'Garden' : null),
};

describe('breadcrumbs', () => {
  it.each([
    ['#/todos', [['Tasks', undefined]]],
    ['#/todos/evening', [['Tasks', undefined]]],
    ['#/todos/someday', [['Tasks', undefined]]],
    ['#/todos/open', [['Tasks', undefined]]],
    ['#/todos/today', [['Tasks', '#/todos'], ['Today', undefined]]],
    ['#/todos/anytime', [['Tasks', '#/todos'], ['Inbox', undefined]]],
    ['#/todos/finished', [['Tasks', '#/todos'], ['Done', undefined]]],
    ['#/todos/p/garden', [['Tasks', '#/todos'], ['Garden', undefined]]],
    ['#/todos/at/home', [['Tasks', '#/todos'], ['Home', undefined]]],
    ['#/projects/garden', [['Tasks', '#/todos/p/garden'], ['Garden', undefined]]],
    ['#/places/nowhere', [['Not found', undefined]]],
    ['#/settings', [['Settings', undefined]]],
    ['#/mail', [['Not found', undefined]]],
  ])('%s', (route, crumbs) => {
    expect(breadcrumbs(route, lookup).map((crumb) => [crumb.label, crumb.route])).toEqual(crumbs);
  });

  it('makes a project name renamable', () => {
    expect(breadcrumbs('#/todos/p/garden', lookup).at(-1)?.rename).toEqual({ kind: 'project', slug: 'garden' });
  });
});
