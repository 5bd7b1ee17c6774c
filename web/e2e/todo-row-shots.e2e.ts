// Screenshots of the quick-add field with chips, a row with its facts and the
// quick-capture dialog at 1100 × 760 in both themes, saved under shots/ (not
// committed) for looking at the interface.
import { mkdir } from 'node:fs/promises';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { routeLab, runOperations } from './todo-row-lab';

const shotsDir = new URL('../../shots/', import.meta.url);

describe('todo row screenshots', () => {
  const suite = browserSuite();
  beforeAll(async () => {
    await mkdir(shotsDir, { recursive: true });
  });

  async function setTheme(page: Page, theme: 'light' | 'dark') {
    if ((await page.getAttribute('html', 'data-theme')) !== theme) {
      await page.getByRole('button', { name: 'Switch colour theme' }).click();
    }
    await expect.poll(() => page.getAttribute('html', 'data-theme')).toBe(theme);
  }

  it('draws the field with chips, rows and the capture dialog in light and dark', async () => {
    const page = await suite.page();
    await routeLab(page, suite.app);
    await runOperations(page, suite.app, [
      { op: 'page.create', args: { type: 'place', title: 'Home' } },
      { op: 'todo.add', args: { text: 'Call mum tomorrow 18:00 #home remind 17:30' } },
      { op: 'todo.add', args: { text: 'Renew passport due fri' } },
      { op: 'todo.add', args: { text: 'Water the plants every week' } },
    ]);
    await page.goto(`${suite.app}/#/todos/upcoming`);
    await page.waitForSelector('[data-page-region]');
    await page.locator('[data-todo-id]').first().waitFor();
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    for (const theme of ['light', 'dark'] as const) {
      await setTheme(page, theme);
      await page.mouse.move(600, 200);
      await page.screenshot({ path: new URL(`todo-rows-${theme}.png`, shotsDir).pathname });
      await field.fill('Call Alex #home fri 17:00 remind 1h due mon every week #garden');
      await page.locator('[data-quick-add] .chips').waitFor();
      await page.mouse.move(1095, 755);
      await page.screenshot({ path: new URL(`quick-add-${theme}.png`, shotsDir).pathname });
      await field.fill('');
      await page.locator('[data-page-region]').click({ position: { x: 5, y: 5 } });
      await page.keyboard.press('Control+n');
      const dialog = page.getByRole('dialog', { name: 'Quick capture' });
      await dialog.getByRole('textbox', { name: 'Capture a task' }).fill('Call Ana tomorrow 9:00 #home');
      await page.screenshot({ path: new URL(`quick-capture-${theme}.png`, shotsDir).pathname });
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
    }
  });
});
