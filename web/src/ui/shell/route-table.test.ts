import { describe, expect, it } from 'vitest';
import {
  locate,
  resolveRoute,
  routeEffect,
  startRedirect,
  todoRoute,
  viewRoute,
  type RouteResult,
} from './route-table';

const todos = (params: object): RouteResult => ({ kind: 'page', page: 'todos', params } as RouteResult);
const redirect = (...to: string[]): RouteResult => ({ kind: 'redirect', to });
const notFound: RouteResult = { kind: 'not-found' };

describe('route table', () => {
  it.each<[string, RouteResult]>([
    ['', redirect('inbox')],
    ['#/', redirect('inbox')],
    ['#/inbox', { kind: 'page', page: 'inbox', rest: [] }],
    ['#/inbox/more', notFound],
    ['#/todos', todos({ view: 'all' })],
    ['#/todos?g=day', todos({ view: 'all' })],
    ['#/todos/', redirect('todos')],
    ['#/todos/all', redirect('todos')],
    ['#/todos/all/x', redirect('todos')],
    ['#/todos/inbox', todos({ view: 'inbox' })],
    ['#/todos/today', todos({ view: 'today' })],
    ['#/todos/evening', todos({ view: 'evening' })],
    ['#/todos/someday', todos({ view: 'someday' })],
    ['#/todos/upcoming', todos({ view: 'upcoming' })],
    ['#/todos/anytime', todos({ view: 'anytime' })],
    ['#/todos/done', todos({ view: 'done' })],
    ['#/todos/today/x', redirect('todos', 'today')],
    ['#/todos/today/', redirect('todos', 'today')],
    ['#/todos/p/home', todos({ view: 'project', slug: 'home' })],
    ['#/todos/p/home%20work', todos({ view: 'project', slug: 'home work' })],
    ['#/todos/at/office', todos({ view: 'place', slug: 'office' })],
    ['#/todos/p/home/x', redirect('todos', 'p', 'home')],
    ['#/todos/p/home/', redirect('todos', 'p', 'home')],
    ['#/todos/at/office/x/y', redirect('todos', 'at', 'office')],
    ['#/todos/p', redirect('todos')],
    ['#/todos/p/', redirect('todos')],
    ['#/todos/at', redirect('todos')],
    ['#/todos/item:01hx', todos({ view: 'all', todo: 'item:01hx' })],
    ['#/todos/item%3A01hx', todos({ view: 'all', todo: 'item:01hx' })],
    ['#/todos/%E0%A4%A', todos({ view: 'all', todo: '%E0%A4%A' })],
    ['#/todos/item:01hx/x', redirect('todos', 'item:01hx')],
    ['#/todos/Today', todos({ view: 'all', todo: 'Today' })],
    ['#/projects', redirect('todos')],
    ['#/projects/', redirect('todos')],
    ['#/projects/home', { kind: 'object', section: 'projects', slug: 'home' }],
    ['#/projects/home/x', notFound],
    ['#/places/office', { kind: 'object', section: 'places', slug: 'office' }],
    ['#/places', notFound],
    ['#/people/ana', { kind: 'object', section: 'people', slug: 'ana' }],
    ['#/people', notFound],
    ['#/settings', { kind: 'settings' }],
    ['#/settings/x', notFound],
    ['#/plan', { kind: 'page', page: 'plan', rest: [] }],
    ['#/plan/week', { kind: 'page', page: 'plan', rest: ['week'] }],
    ['#/calendar/2026-01', { kind: 'page', page: 'plan', rest: ['2026-01'] }],
    ['#/notes', { kind: 'page', page: 'notes', rest: [] }],
    ['#/notes/a/b', { kind: 'page', page: 'notes', rest: ['a', 'b'] }],
    ['#/mail', notFound],
    ['#/money', notFound],
    ['#/investments', notFound],
    ['#/invoices', notFound],
    ['#/time', notFound],
    ['#/terminal', notFound],
    ['#/drive', notFound],
    ['#/wiki', notFound],
    ['#/business', notFound],
    ['#/dev', notFound],
    ['#/whatever/else', notFound],
  ])('%j', (route, expected) => {
    expect(resolveRoute(route)).toEqual(expected);
  });

  it('locate carries the path, parsed query and result', () => {
    expect(locate('#/todos/today?g=day&f=x')).toEqual({
      route: '#/todos/today?g=day&f=x',
      path: '/todos/today',
      query: { g: 'day', f: 'x' },
      result: todos({ view: 'today' }),
    });
  });
});

describe('route effects', () => {
  const none = { replace: null, openSettings: false, followTab: false };
  it.each<[string, boolean, string | null, object]>([
    ['#/', false, null, { ...none, replace: '#/inbox' }],
    ['#/inbox', false, null, { ...none, replace: '#/todos' }],
    ['#/inbox', true, null, { ...none, replace: '#/todos' }],
    ['#/todos', true, null, { ...none, followTab: true }],
    ['#/todos/today/x?g=day', true, null, { ...none, replace: '#/todos/today?g=day' }],
    ['#/todos/p/home/x?f=a%20b', true, null, { ...none, replace: '#/todos/p/home?f=a%20b' }],
    ['#/todos/item:1/x', true, null, { ...none, replace: '#/todos/item%3A1' }],
    ['#/todos/all?s=day', true, null, { ...none, replace: '#/todos?s=day' }],
    ['#/settings', true, '#/todos/today', { ...none, replace: '#/todos/today', openSettings: true }],
    ['#/settings', true, null, { ...none, replace: '#/todos', openSettings: true }],
    ['#/plan/week', false, null, none],
    ['#/plan/week', true, null, { ...none, replace: '#/todos' }],
    ['#/calendar', true, null, { ...none, replace: '#/todos' }],
    ['#/todos/anytime', false, null, { ...none, followTab: true }],
    ['#/todos/anytime?g=day', true, null, { ...none, replace: '#/todos/inbox?g=day' }],
    ['#/todos/p/home', true, null, { ...none, followTab: true }],
    ['#/projects/home', true, null, { ...none, followTab: true }],
    ['#/mail', true, '#/todos/today', none],
    ['#/notes', true, null, none],
  ])('%s (ready %s)', (route, ready, activeTabRoute, expected) => {
    expect(routeEffect({ route, ready, activeTabRoute })).toEqual(expected);
  });

  it.each([
    ['', '#/todos'],
    ['#/', '#/todos'],
    ['#/inbox', '#/todos'],
    ['#/inbox?g=day', '#/todos'],
    ['#/todos', null],
    ['#/todos/today', null],
    ['#/mail', null],
  ])('start-up from %j', (route, expected) => {
    expect(startRedirect(route)).toBe(expected);
  });

  it('builds list and todo routes that resolve back', () => {
    expect(viewRoute('all')).toBe('#/todos');
    expect(resolveRoute(viewRoute('upcoming'))).toEqual(todos({ view: 'upcoming' }));
    expect(resolveRoute(todoRoute('item:a/b'))).toEqual(todos({ view: 'all', todo: 'item:a/b' }));
  });
});
