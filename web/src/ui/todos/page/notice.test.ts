import { describe, expect, it } from 'vitest';
import { pendingNotice } from './notice.svelte';

describe('pending notice', () => {
  it.each([
    ['kept while the raising path is still current', ['#/todos/p/x'], '#/todos', 'No project.'],
    ['shown once the page reached #/todos', ['#/todos/p/x', '#/todos'], '#/todos', 'No project.'],
    ['dropped when the path leaves #/todos', ['#/todos/p/x', '#/todos', '#/todos/today'], '#/todos', null],
    ['dropped when the raising path comes back after #/todos', ['#/todos', '#/todos/p/x'], '#/todos', null],
  ])('%s', (_name, paths, shownOn, expected) => {
    pendingNotice.raise('No project.', '#/todos/p/x');
    for (const path of paths) pendingNotice.follow(path);
    expect(pendingNotice.shownOn(shownOn)).toBe(expected);
    expect(pendingNotice.shownOn('#/todos/today')).toBeNull();
  });
});
