// Todo rows, the inline title editor, the quick-add field and the quick-capture
// dialog in Chromium on the real app. A place tagged `home` is created first
// through the real write path (todo-row-lab.ts) before the app opens the vault.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { routeLab, runOperations } from './todo-row-lab';
import { dayFrom, storedRecords } from './todos-page-vault';

const suite = browserSuite();

async function openApp(route: string, withHome = true): Promise<Page> {
  const page = await suite.page();
  await routeLab(page, suite.app);
  if (withHome) await runOperations(page, suite.app, [{ op: 'page.create', args: { type: 'place', title: 'Home' } }]);
  await page.goto(`${suite.app}/${route}`);
  await page.waitForSelector('[data-page-region]');
  return page;
}

async function visit(page: Page, route: string): Promise<void> {
  await page.evaluate((next) => {
    location.hash = next;
  }, route);
}

const row = (page: Page, text: string) => page.locator('[data-todo-row]').filter({ hasText: text });
const titleButton = (page: Page, text: string) => page.getByRole('button', { name: `Todo title: ${text}. Rename`, exact: true });
const chipLabels = (page: Page) =>
  page.locator('[data-quick-add] .chips > *').evaluateAll((chips) => chips.map((chip) => chip.textContent?.trim() ?? ''));

describe('quick-add field', () => {
  it('shows the chips of a typed line, adds the todo and lists it in Upcoming with its facts', async () => {
    const page = await openApp('#/todos/today');
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    // Today's default day shows as a chip until the line names its own day.
    await field.focus();
    expect(await field.getAttribute('placeholder')).toBe('Try: Call Alex #home fri 17:00 remind 1h');
    await field.fill('Call mum');
    await expect.poll(() => chipLabels(page)).toEqual(['Today']);
    await field.fill('Call mum tomorrow 18:00 #home remind 17:30');
    await expect.poll(() => chipLabels(page)).toEqual([expect.stringMatching(/ 18:00$/), '30 min', 'Home', 'Remind 17:30']);
    expect(await page.getByRole('button', { name: 'Home. Remove from the parse' }).count()).toBe(1);
    expect(await page.getByRole('button', { name: 'Add todo' }).count()).toBe(1);
    await field.press('Enter');
    await expect.poll(() => field.inputValue()).toBe('');

    await visit(page, '#/todos/upcoming');
    const added = row(page, 'Call mum');
    await added.waitFor();
    await expect.poll(() => added.locator('.facts').innerText()).toMatch(/Home\s+Tomorrow 18:00\s+17:30/);
    expect(await titleButton(page, 'Call mum').count()).toBe(1);
  });

  it('takes a chip back into the title, removes a default and submits when focus leaves', async () => {
    const page = await openApp('#/todos/today');
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    await field.fill('Water fri');
    await page.getByRole('button', { name: /\. Remove from the parse$/ }).click();
    await expect.poll(() => field.inputValue()).toBe('Water "fri"');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Add a todo');
    await page.getByRole('button', { name: 'Today, the default. Remove it' }).click();
    await expect.poll(() => chipLabels(page)).toEqual([]);
    // Leaving the field adds the line, without the removed default day.
    await page.locator('[data-page-region]').click({ position: { x: 5, y: 5 } });
    await expect.poll(() => field.inputValue()).toBe('');
    await visit(page, '#/todos/inbox');
    await row(page, 'Water "fri"').waitFor();
  });

  it('reads a weekly repeat on a named weekday with a time, and completing the todo plans the next week', async () => {
    const page = await openApp('#/todos/today', false);
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    await field.fill('Write report every monday 9:00');
    await expect.poll(() => chipLabels(page)).toEqual(['Every week', expect.stringMatching(/ 09:00$/), '30 min']);
    await field.press('Enter');
    await expect.poll(() => field.inputValue()).toBe('');

    // The coming Monday (today on a Monday), at 09:00, repeating weekly.
    const monday = dayFrom((8 - new Date().getDay()) % 7);
    const nextMonday = dayFrom(((8 - new Date().getDay()) % 7) + 7);
    // A todo with a time keeps its day in the time's start.
    type Stored = { title?: string; task?: { repeat?: string; done?: string | null }; time?: { start?: string } };
    const reports = async () =>
      ((await storedRecords(page)) as Stored[])
        .filter((record) => record.title === 'Write report')
        .map((record) => [record.time?.start, record.task?.repeat, record.task?.done ? 'done' : 'open']);
    await expect.poll(reports, { timeout: 15_000 }).toEqual([[`${monday}T09:00:00`, 'weekly', 'open']]);

    await visit(page, '#/todos');
    await row(page, 'Write report').getByRole('checkbox', { name: 'Done' }).click();
    await expect
      .poll(async () => (await reports()).sort((a, b) => String(a[0]).localeCompare(String(b[0]))), { timeout: 15_000 })
      .toEqual([
        [`${monday}T09:00:00`, 'weekly', 'done'],
        // The successor carries the same rule, written out as a structured rule.
        [`${nextMonday}T09:00:00`, 'nuvra:{"unit":"week","interval":1,"basis":"schedule"}', 'open'],
      ]);
  });

  it('clears with Escape and leaves an empty field with the next Escape', async () => {
    const page = await openApp('#/todos/today', false);
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    await field.fill('Something');
    await field.press('Escape');
    expect(await field.inputValue()).toBe('');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Add a todo');
    await field.press('Escape');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).not.toBe('Add a todo');
  });
});

describe('todo row', () => {
  it('renames inline, cancels with Escape, refuses an empty title and keeps edits across a reload', async () => {
    const page = await openApp('#/todos/today', false);
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    await field.fill('Call mum');
    await field.press('Enter');
    await titleButton(page, 'Call mum').click();
    const editor = page.getByRole('textbox', { name: 'Todo title' });
    expect(await editor.evaluate((input: HTMLInputElement) => [input.selectionStart, input.selectionEnd])).toEqual([0, 8]);
    await editor.fill('Call dad');
    await editor.press('Escape');
    await titleButton(page, 'Call mum').waitFor();

    await titleButton(page, 'Call mum').click();
    await editor.fill('   ');
    await editor.press('Enter');
    await page.getByRole('alert').filter({ hasText: "Name can't be empty" }).waitFor();
    expect(await editor.getAttribute('aria-invalid')).toBe('true');
    await editor.fill('Call  mum   and dad ');
    await editor.press('Enter');
    await titleButton(page, 'Call mum and dad').waitFor();

    // Leaving the editor commits 120 ms later.
    await titleButton(page, 'Call mum and dad').click();
    await editor.fill('Call the family');
    await page.locator('[data-page-region]').click({ position: { x: 5, y: 5 } });
    await titleButton(page, 'Call the family').waitFor();

    // Switching views settles the open editor first: the rename is saved, not lost.
    await titleButton(page, 'Call the family').click();
    await editor.fill('Call everyone');
    await page.locator('[data-rail-tool="inbox"]').click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#/todos/inbox');
    await visit(page, '#/todos/today');
    await titleButton(page, 'Call everyone').waitFor();

    await page.reload();
    await page.waitForSelector('[data-page-region]');
    await titleButton(page, 'Call everyone').waitFor();
  });

  it('completes with the circle and offers the row menu', async () => {
    const page = await openApp('#/todos/today', false);
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    await field.fill('Water plants');
    await field.press('Enter');
    const added = row(page, 'Water plants');
    await added.waitFor();
    await added.hover();
    await added.getByRole('button', { name: 'More' }).click();
    const menu = page.getByRole('menu', { name: 'Todo' });
    await menu.waitFor();
    expect(await menu.getByRole('menuitem').allInnerTexts()).toEqual([
      expect.stringContaining('Edit title'),
      expect.stringContaining('Open details'),
      expect.stringContaining('Remove date'),
      expect.stringContaining('Delete'),
    ]);
    await page.keyboard.press('Escape');
    await added.getByRole('checkbox', { name: 'Done' }).click();
    await visit(page, '#/todos/done');
    await row(page, 'Water plants').getByRole('checkbox', { name: 'Reopen' }).waitFor();
  });
});

describe('swipe in the compact layout', () => {
  async function swipe(page: Page, text: string, dx: number, dy = 0) {
    const box = (await row(page, text).boundingBox())!;
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let step = 1; step <= 8; step++) await page.mouse.move(x + (dx * step) / 8, y + (dy * step) / 8);
    await page.mouse.up();
  }

  it('springs back from 60 px, completes at 80 px and ignores a mainly vertical move', async () => {
    const page = await openApp('#/todos/today', false);
    await page.setViewportSize({ width: 390, height: 844 });
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    await field.fill('Water plants');
    await field.press('Enter');
    await row(page, 'Water plants').waitFor();
    const checked = () => row(page, 'Water plants').getByRole('checkbox').getAttribute('aria-checked');

    await swipe(page, 'Water plants', 60);
    expect(await checked()).toBe('false');
    await swipe(page, 'Water plants', 20, 120);
    expect(await checked()).toBe('false');
    expect(await page.getByRole('menu').count()).toBe(0);
    // The click that ends a swipe or a scroll does not open the todo.
    expect(await page.locator('#right-panel').count()).toBe(0);

    await swipe(page, 'Water plants', 80);
    expect(await checked()).toBe('true');
    await visit(page, '#/todos/done');
    await row(page, 'Water plants').getByRole('checkbox', { name: 'Reopen' }).waitFor();
  });
});

describe('quick capture', () => {
  it('opens with Ctrl+N, shows the parse, adds the todo with its context and keeps it after a reload', async () => {
    const page = await openApp('#/todos', true);
    await page.locator('[data-page-region]').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+n');
    const dialog = page.getByRole('dialog', { name: 'Quick capture' });
    await dialog.waitFor();
    await expect.poll(() => dialog.innerText()).toContain('Add a title. Dates and projects are optional.');
    expect(await dialog.innerText()).toContain('Enter Add · Esc Cancel');
    const input = dialog.getByRole('textbox', { name: 'Capture a task' });
    expect(await input.getAttribute('placeholder')).toBe('Capture a task, e.g. Call Ana tomorrow 9:00…');
    expect(await input.getAttribute('maxlength')).toBe('2000');
    await input.fill('Buy milk #home tomorrow');
    await expect.poll(() => dialog.innerText()).toContain('#home · tomorrow');
    await input.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    const added = row(page, 'Buy milk');
    await added.waitFor();
    expect(await added.getAttribute('data-todo-id')).toMatch(/^item:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/);
    await visit(page, '#/todos/upcoming');
    await expect.poll(() => row(page, 'Buy milk').locator('.facts').innerText()).toMatch(/Home\s+Tomorrow/);

    await page.reload();
    await page.waitForSelector('[data-page-region]');
    await row(page, 'Buy milk').waitFor();
  });

  it('cycles focus inside, closes with Escape and Cancel, and adds a draft when the backdrop is pressed', async () => {
    const page = await openApp('#/todos', false);
    const newTask = page.locator('[data-rail-tool="new-tab"]');
    await newTask.click();
    const dialog = page.getByRole('dialog', { name: 'Quick capture' });
    await dialog.waitFor();
    const focused = () =>
      page.evaluate(() => {
        const active = document.activeElement;
        return active instanceof HTMLInputElement ? (active.labels?.[0]?.textContent?.trim() ?? '') : active?.textContent?.trim();
      });
    await expect.poll(focused).toBe('Capture a task');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Cancel');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Add task');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Capture a task');
    await page.keyboard.press('Shift+Tab');
    expect(await focused()).toBe('Add task');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await newTask.evaluate((tool) => tool === document.activeElement)).toBe(true);

    await newTask.click();
    await dialog.getByRole('textbox', { name: 'Capture a task' }).fill('Dropped draft');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });

    await newTask.click();
    await dialog.getByRole('textbox', { name: 'Capture a task' }).fill('Kept by the backdrop');
    await page.mouse.click(20, 740);
    await dialog.waitFor({ state: 'detached' });
    await row(page, 'Kept by the backdrop').waitFor();
    expect(await row(page, 'Dropped draft').count()).toBe(0);
  });
});
