import { describe, expect, it } from 'vitest';
import { buildRoute, parseRoute, routePath, setQuery, withPath } from './route';
import { windowClassOf } from './window-class';

describe('window class', () => {
  it.each([
    [0, 'compact'],
    [760, 'compact'],
    [761, 'medium'],
    [999, 'medium'],
    [1000, 'wide'],
    [2560, 'wide'],
  ] as const)('%d px is %s', (width, expected) => {
    expect(windowClassOf(width)).toBe(expected);
  });
});

describe('parseRoute', () => {
  it.each([
    ['', '/', [], {}],
    ['#/', '/', [], {}],
    ['#/todos', '/todos', ['todos'], {}],
    ['#/todos/', '/todos/', ['todos', ''], {}],
    ['#/todos/p/home%20work', '/todos/p/home%20work', ['todos', 'p', 'home work'], {}],
    ['#/todos/p/%E0%A4%A', '/todos/p/%E0%A4%A', ['todos', 'p', '%E0%A4%A'], {}],
    ['#/todos/100%', '/todos/100%', ['todos', '100%'], {}],
    ['#/todos/a+b', '/todos/a+b', ['todos', 'a+b'], {}],
    ['#/todos/today?g=day&s=-title', '/todos/today', ['todos', 'today'], { g: 'day', s: '-title' }],
    ['#/todos?f=tag%3Ahome+due&sheet=item%3A1&x=1', '/todos', ['todos'], { f: 'tag:home due', sheet: 'item:1' }],
    ['#/todos?g=', '/todos', ['todos'], { g: '' }],
    ['todos/today', '/todos/today', ['todos', 'today'], {}],
  ] as const)('%j', (route, path, segments, query) => {
    const parsed = parseRoute(route);
    expect(parsed.path).toBe(path);
    expect(parsed.segments).toEqual(segments);
    expect(parsed.query).toEqual(query);
  });
});

describe('buildRoute', () => {
  it.each([
    [[], {}, '#/'],
    [['todos'], {}, '#/todos'],
    [['todos', 'p', 'home work'], {}, '#/todos/p/home%20work'],
    [['todos', 'a/b?c'], {}, '#/todos/a%2Fb%3Fc'],
    [['todos'], { g: 'day', s: null, f: '' }, '#/todos?g=day'],
    [['todos'], { f: 'tag:home due' }, '#/todos?f=tag:home%20due'],
    [['todos'], { f: 'tag:"a,b";-day:none@(x)!~\'' }, "#/todos?f=tag:%22a,b%22;-day:none@(x)!~'"],
  ] as const)('%j %j', (segments, query, expected) => {
    expect(buildRoute(segments, query)).toBe(expected);
  });

  it('round-trips through parseRoute', () => {
    const segments = ['todos', 'p', 'čaj & 100%/x'];
    const query = { f: 'a b&c=d', s: '-day', g: 'none', sheet: 'item:01' };
    const parsed = parseRoute(buildRoute(segments, query));
    expect(parsed.segments).toEqual(segments);
    expect(parsed.query).toEqual(query);
  });
});

describe('setQuery', () => {
  it.each([
    ['#/todos', { g: 'day' }, '#/todos?g=day'],
    ['#/todos?g=day', { g: null }, '#/todos'],
    ['#/todos?g=day', { g: '' }, '#/todos'],
    ['#/todos?f=a&g=day&x=keep', { g: 'status', s: 'title' }, '#/todos?f=a&g=status&x=keep&s=title'],
    ['#/todos/p/home%20work?s=day', { s: '-day' }, '#/todos/p/home%20work?s=-day'],
    ['#/todos/today', { sheet: 'item:1 2' }, '#/todos/today?sheet=item:1%202'],
  ] as const)('%s with %j', (route, changes, expected) => {
    expect(setQuery(route, changes)).toBe(expected);
  });
});

describe('path helpers', () => {
  it('withPath keeps the query text as written', () => {
    expect(withPath('#/todos/anytime?f=a%20b&g=day', ['todos', 'inbox'])).toBe('#/todos/inbox?f=a%20b&g=day');
    expect(withPath('#/todos/today/x', ['todos', 'today'])).toBe('#/todos/today');
  });

  it('routePath drops the query', () => {
    expect(routePath('#/todos/today?g=day')).toBe('#/todos/today');
    expect(routePath('')).toBe('#/');
  });
});
