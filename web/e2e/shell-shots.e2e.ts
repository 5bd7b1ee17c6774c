// Screenshots of the shell at the three window classes in both themes, saved
// under shots/ (not committed) for looking at the interface.
import { mkdir } from 'node:fs/promises';
import { beforeAll, describe, expect, it } from 'vitest';
import { browserSuite } from './fixture';

const shotsDir = new URL('../../shots/', import.meta.url);

const SIZES = [
  { name: 'wide', width: 1440, height: 900 },
  { name: 'medium', width: 1100, height: 760 },
  { name: 'compact', width: 390, height: 844 },
] as const;

describe('shell screenshots', () => {
  const suite = browserSuite();
  beforeAll(async () => {
    await mkdir(shotsDir, { recursive: true });
  });

  it.each(SIZES)('draws the shell at $name size in light and dark', async ({ name, width, height }) => {
    const page = await suite.page();
    await page.setViewportSize({ width, height });
    await page.goto(`${suite.app}/#/todos/today`);
    await page.waitForSelector('[data-rail]');
    await page.waitForSelector('[data-page-region]');
    for (const theme of ['light', 'dark'] as const) {
      const current = await page.getAttribute('html', 'data-theme');
      if (current !== theme) await page.getByRole('button', { name: 'Switch colour theme' }).click();
      await expect.poll(() => page.getAttribute('html', 'data-theme')).toBe(theme);
      await page.mouse.move(width - 5, height - 5);
      await page.screenshot({ path: new URL(`${name}-${theme}.png`, shotsDir).pathname });
    }
    if (name !== 'compact') {
      await page.getByRole('button', { name: 'Open right sidebar' }).click();
      await page.getByRole('button', { name: 'Tabs and workspace actions' }).click();
      await page.waitForSelector('[role="menu"]');
      await page.screenshot({ path: new URL(`${name}-menu-panel.png`, shotsDir).pathname });
      await page.keyboard.press('Escape');
      await page.keyboard.press('Control+Comma');
      await page.waitForSelector('[data-settings-panel]');
      await page.screenshot({ path: new URL(`${name}-settings.png`, shotsDir).pathname });
    } else {
      await page.getByRole('button', { name: 'Show sidebar' }).click();
      await page.screenshot({ path: new URL(`${name}-sidebar.png`, shotsDir).pathname });
      await page.mouse.click(385, 600);
      await page.getByRole('button', { name: 'Tasks actions' }).click();
      await page.waitForSelector('[role="menu"]');
      await page.screenshot({ path: new URL(`${name}-menu-sheet.png`, shotsDir).pathname });
    }
  });
});
