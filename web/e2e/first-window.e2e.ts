// The first list after a vault opens is drawn from a window of its rows and
// then read whole: held in between (animation frames paused), the window
// shows the first rows as the whole list does, subtasks under their parents,
// and a press that reaches into the list acts on every row.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { announcement, browserSuite } from './fixture';
import { manyTodos, seedVault, todoRecord, type SeedTodo } from './todos-page-vault';

const suite = browserSuite();

/** Holds animation frame callbacks, after the page asked for it, until released. */
const HOLD_FRAMES = `(() => {
  const frame = window.requestAnimationFrame.bind(window);
  const held = [];
  let holding = false;
  try {
    holding = sessionStorage.getItem('hold-frames') === '1';
  } catch {
    return; // a document without storage (an opaque origin) is never held
  }
  window.requestAnimationFrame = (callback) => {
    if (!holding) return frame(callback);
    held.push(callback);
    return 0;
  };
  window.__releaseFrames = () => {
    holding = false;
    sessionStorage.removeItem('hold-frames');
    for (const callback of held.splice(0)) frame(callback);
  };
})();`;

// 400 todos: a late one under an early one, an early one under a late one.
const todos: SeedTodo[] = manyTodos(400).map((todo) => {
  if (todo.id === 'todo:seed390') return { ...todo, parentTask: 'todo:seed001' };
  if (todo.id === 'todo:seed005') return { ...todo, parentTask: 'todo:seed395' };
  return todo;
});
const firstDrawn = ['Todo 000', 'Todo 001', 'Todo 390', 'Todo 002', 'Todo 003', 'Todo 004', 'Todo 006', 'Todo 007'];

/** The vault with `todos`, opened with animation frames held. */
async function openHeld(): Promise<Page> {
  const context = await suite.context();
  await context.addInitScript(HOLD_FRAMES);
  const page = await context.newPage();
  await page.goto(`${suite.app}/#/todos?g=none`);
  await page.waitForSelector('[data-page="todos"]');
  await page.evaluate(() => sessionStorage.setItem('hold-frames', '1'));
  await seedVault(page, todos.map(todoRecord));
  return page;
}

const rows = (page: Page) => page.getByRole('treegrid', { name: 'Todos' }).locator('[role="row"][data-todo-id]');
const titles = (page: Page) =>
  rows(page).evaluateAll((found) => found.map((row) => row.querySelector('[data-row-title], .title')?.textContent?.trim() ?? ''));

describe('first list window', () => {
  it('draws the first rows from the window as the whole list draws them, then reads the whole list', async () => {
    const page = await openHeld();
    await page.locator('[data-page="todos"][data-list-partial]').waitFor();
    await expect.poll(async () => (await titles(page)).slice(0, firstDrawn.length)).toEqual(firstDrawn);
    expect(await titles(page)).not.toContain('Todo 005');

    await page.evaluate('window.__releaseFrames()');
    await page.locator('[data-page="todos"]:not([data-list-partial])').waitFor();
    await expect.poll(async () => (await titles(page)).slice(0, firstDrawn.length)).toEqual(firstDrawn);
    // The whole list: its last rows are there, the early subtask under its late parent.
    await page.locator('[data-todo-list]').evaluate((element) => {
      const scroller = element.parentElement!;
      scroller.scrollTop = scroller.scrollHeight;
    });
    await rows(page).filter({ hasText: 'Todo 399' }).waitFor();
    await expect.poll(async () => {
      const shown = await titles(page);
      return shown.indexOf('Todo 005') - shown.indexOf('Todo 395');
    }).toBe(1);
  });

  it('reads the whole list before a press in the window acts on it', async () => {
    const page = await openHeld();
    await page.locator('[data-page="todos"][data-list-partial]').waitFor();
    await rows(page).first().focus();
    await page.keyboard.press('Control+a');
    await page.locator('[data-page="todos"]:not([data-list-partial])').waitFor();
    // The announcer speaks on a later frame; the selection was made on the press.
    await page.evaluate('window.__releaseFrames()');
    await expect.poll(() => announcement(page)).toBe('400 selected');
  });
});
