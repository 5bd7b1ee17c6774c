// Screenshots of the todos page (Today, Upcoming, a project, the board and an
// open row menu) at 1100 × 760 in light and dark, saved under shots/ (not
// committed) for looking at the interface.
import { mkdir } from 'node:fs/promises';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { dayFrom, projectRecord, seedVault, todoRecord, type SeedTodo } from './todos-page-vault';

const shotsDir = new URL('../../shots/', import.meta.url);

const todos: SeedTodo[] = [
  { id: 'todo:s01', title: 'Renew the passport', rank: 'a1', day: dayFrom(-2) },
  { id: 'todo:s02', title: 'Water the tomatoes', rank: 'a2', day: dayFrom(0), project: 'project:garden' },
  { id: 'todo:s03', title: 'Buy seeds', rank: 'a3', day: dayFrom(0), parentTask: 'todo:s02', project: 'project:garden' },
  { id: 'todo:s04', title: 'Fix the fence', rank: 'a4', day: dayFrom(0), status: 'doing', project: 'project:garden' },
  { id: 'todo:s05', title: 'Call the plumber', rank: 'a5', day: dayFrom(1), status: 'waiting' },
  { id: 'todo:s06', title: 'Book the dentist', rank: 'a6', day: dayFrom(3), deadline: dayFrom(5) },
  { id: 'todo:s07', title: 'Plan the summer trip', rank: 'a7', day: dayFrom(40) },
  { id: 'todo:s08', title: 'Read the lease', rank: 'a8' },
  { id: 'todo:s09', title: 'Prune the roses', rank: 'a9', project: 'project:garden' },
  { id: 'todo:s10', title: 'Send the invoice', rank: 'aA', status: 'done', done: `${dayFrom(0)}T08:00:00` },
];

describe('todos page screenshots', () => {
  const suite = browserSuite();
  beforeAll(async () => {
    await mkdir(shotsDir, { recursive: true });
  });

  async function shoot(page: Page, name: string, theme: string) {
    await page.mouse.move(1095, 755);
    await page.waitForTimeout(100);
    await page.screenshot({ path: new URL(`todos-${name}-${theme}.png`, shotsDir).pathname });
  }

  it('draws the todos page in light and dark', async () => {
    const page = await suite.page();
    await page.setViewportSize({ width: 1100, height: 760 });
    await page.goto(`${suite.app}/#/todos/today`);
    await page.waitForSelector('[data-page="todos"]');
    await seedVault(page, [projectRecord('garden', 'Garden', 'teal'), ...todos.map(todoRecord)]);
    for (const theme of ['light', 'dark'] as const) {
      const current = await page.getAttribute('html', 'data-theme');
      if (current !== theme) await page.getByRole('button', { name: 'Switch colour theme' }).click();
      await expect.poll(() => page.getAttribute('html', 'data-theme')).toBe(theme);
      const go = async (route: string) => {
        await page.evaluate((next) => (location.hash = next), route);
        await page.getByRole('treegrid', { name: 'Todos' }).or(page.locator('[data-todo-board]')).first().waitFor();
      };
      await go('#/todos/today');
      await shoot(page, 'today', theme);
      await go('#/todos/upcoming');
      await shoot(page, 'upcoming', theme);
      await go('#/todos/p/garden');
      await shoot(page, 'project', theme);
      await go('#/todos');
      await page.getByRole('radio', { name: 'Board' }).click();
      await page.locator('[data-todo-board]').waitFor();
      await shoot(page, 'board', theme);
      await page.getByRole('radio', { name: 'List' }).click();
      await page.getByRole('treegrid', { name: 'Todos' }).locator('[role="row"][data-todo-id]').filter({ hasText: 'Fix the fence' }).click({ button: 'right' });
      await page.getByRole('menu', { name: 'Todo' }).waitFor();
      await shoot(page, 'menu', theme);
      await page.keyboard.press('Escape');
    }
    // The views column docked beside the list.
    await page.getByRole('button', { name: 'Show views' }).click();
    await page.getByRole('navigation', { name: 'Todos views' }).waitFor();
    await shoot(page, 'views', 'dark');
  }, 120000);
});
