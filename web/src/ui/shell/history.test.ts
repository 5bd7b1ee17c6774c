import { describe, expect, it } from 'vitest';
import { NavigationHistory, type HistorySnapshot } from './history';

type Step =
  | ['go', string]
  | ['replace', string]
  | ['observe', string]
  | ['back']
  | ['forward']
  | ['query', Record<string, string | null>, boolean?];

function run(history: NavigationHistory, step: Step): boolean {
  switch (step[0]) {
    case 'go':
      return history.navigate(step[1]);
    case 'replace':
      return history.navigate(step[1], { replace: true });
    case 'observe':
      return history.observe(step[1]);
    case 'back':
      return history.back();
    case 'forward':
      return history.forward();
    case 'query':
      return history.setQuery(step[1], { replace: step[2] ?? false });
  }
}

describe('navigation history', () => {
  it.each<[string, Step[], string[], number]>([
    ['starts with the start route', [], ['#/todos'], 0],
    ['pushes', [['go', '#/todos/today'], ['go', '#/todos/done']], ['#/todos', '#/todos/today', '#/todos/done'], 2],
    ['ignores a push of the current route', [['go', '#/todos']], ['#/todos'], 0],
    ['replaces the current entry', [['go', '#/a'], ['replace', '#/b']], ['#/todos', '#/b'], 1],
    ['replace at start keeps one entry', [['replace', '#/todos/inbox']], ['#/todos/inbox'], 0],
    ['back and forward move one place', [['go', '#/a'], ['go', '#/b'], ['back'], ['back'], ['forward']], ['#/todos', '#/a', '#/b'], 1],
    ['back stops at the first entry', [['back'], ['back']], ['#/todos'], 0],
    ['forward stops at the last entry', [['go', '#/a'], ['forward']], ['#/todos', '#/a'], 1],
    ['a push after back drops the forward entries', [['go', '#/a'], ['go', '#/b'], ['back'], ['back'], ['go', '#/c']], ['#/todos', '#/c'], 1],
    ['a replace after back keeps the forward entries', [['go', '#/a'], ['go', '#/b'], ['back'], ['replace', '#/x']], ['#/todos', '#/x', '#/b'], 1],
    ['an outside change counts as a push', [['go', '#/a'], ['back'], ['observe', '#/z']], ['#/todos', '#/z'], 1],
    ['an outside change to the current route does nothing', [['go', '#/a'], ['back'], ['observe', '#/todos']], ['#/todos', '#/a'], 0],
    ['setQuery pushes', [['query', { g: 'day' }]], ['#/todos', '#/todos?g=day'], 1],
    ['setQuery with replace overwrites', [['query', { g: 'day' }, true]], ['#/todos?g=day'], 0],
    ['setQuery removes with null', [['query', { g: 'day' }], ['query', { g: null }]], ['#/todos', '#/todos?g=day', '#/todos'], 2],
    ['setQuery without a change does nothing', [['query', { g: null }]], ['#/todos'], 0],
  ])('%s', (_name, steps, entries, position) => {
    const history = new NavigationHistory('#/todos');
    for (const step of steps) run(history, step);
    expect(history.entries).toEqual(entries);
    expect(history.position).toBe(position);
    expect(history.route).toBe(entries[position]);
    expect(history.canGoBack).toBe(position > 0);
    expect(history.canGoForward).toBe(position < entries.length - 1);
  });

  it('tells subscribers at once and after each change, and stops when asked', () => {
    const history = new NavigationHistory('#/todos');
    const seen: HistorySnapshot[] = [];
    const stop = history.subscribe((snapshot) => seen.push(snapshot));
    history.navigate('#/todos/today');
    history.navigate('#/todos/today');
    history.back();
    history.back();
    stop();
    history.forward();
    expect(seen).toEqual([
      { route: '#/todos', canGoBack: false, canGoForward: false },
      { route: '#/todos/today', canGoBack: true, canGoForward: false },
      { route: '#/todos', canGoBack: false, canGoForward: true },
    ]);
  });

  it('reports whether a step changed anything', () => {
    const history = new NavigationHistory('#/todos');
    expect(history.back()).toBe(false);
    expect(history.navigate('#/a')).toBe(true);
    expect(history.navigate('#/a', { replace: true })).toBe(false);
    expect(history.back()).toBe(true);
  });
});
