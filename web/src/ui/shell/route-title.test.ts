import { describe, expect, it } from 'vitest';
import { routeTitle, type TitleLookup } from './route-title';

const lookup: TitleLookup = {
  projectName: (slug) => ({ home: 'Home', 'home work': 'Home work' })[slug] ?? null,
  placeName: (slug) => (slug === 'office' ? 'Office' : null),
  todoDone: (id) => ({ 'item:open': false, 'item:done': true })[id] ?? null,
  recordLabel: (section, slug) => (section === 'projects' && slug === 'home' ? 'Home' : null),
};

describe('route titles', () => {
  it.each([
    ['#/todos', 'Todos'],
    ['#/todos?g=day', 'Todos'],
    ['#/todos/inbox', 'Inbox'],
    ['#/todos/anytime', 'Inbox'],
    ['#/todos/today', 'Today'],
    ['#/todos/upcoming', 'Upcoming'],
    ['#/todos/done', 'Done'],
    ['#/todos/evening', 'Todos'],
    ['#/todos/someday', 'Todos'],
    ['#/todos/p/home', 'Home'],
    ['#/todos/p/home%20work', 'Home work'],
    ['#/todos/p/gone', 'Todos'],
    ['#/todos/at/office', 'Office'],
    ['#/todos/at/gone', 'Todos'],
    ['#/todos/item:open', 'Todos'],
    ['#/todos/item:done', 'Done'],
    ['#/todos/item:gone', 'Todos'],
    ['#/settings', 'Settings'],
    ['#/mail', 'Not found'],
    ['#/projects/home', 'Home'],
    ['#/projects/gone', 'Not found'],
    ['#/places/office', 'Not found'],
    ['#/', 'Todo'],
    ['#/todos/today/x', 'Todo'],
    ['#/inbox', 'Todo'],
    ['#/plan', 'Todo'],
    ['#/notes', 'Todo'],
  ])('%s is titled %j', (route, title) => {
    expect(routeTitle(route, lookup)).toBe(title);
  });
});
