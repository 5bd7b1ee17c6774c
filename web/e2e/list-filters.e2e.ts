// List filters and in-list search on the todos page in Chromium, on a real
// vault: quick filters, chips, tags inherited from a project, a date span
// from the Between dialog, an unknown clause in the route, Back restoring a
// filter, and the search with its highlights, count and no-match line.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { dayFrom, projectRecord, seedVault, todoRecord, type SeedTodo } from './todos-page-vault';

const suite = browserSuite();

const todos: SeedTodo[] = [
  { id: 'todo:f1', title: 'Water plants', rank: 'a1', day: dayFrom(-3) },
  { id: 'todo:f2', title: 'Call the bank', rank: 'a2', day: dayFrom(0) },
  { id: 'todo:f3', title: 'Buy stamps', rank: 'a3', status: 'waiting' },
  { id: 'todo:f4', title: 'Fix the quarry gate', rank: 'a4', project: 'project:quarry', day: dayFrom(5) },
];

async function openWith(route = '#/todos'): Promise<Page> {
  const page = await suite.page();
  await page.goto(`${suite.app}/${route}`);
  await page.waitForSelector('[data-page="todos"]');
  await seedVault(page, [projectRecord('quarry', 'Quarry', 'teal'), ...todos.map(todoRecord)], {
    areas: [],
    projects: [{ id: 'project:quarry', tags: ['client'], headings: [] }],
    templates: [],
    views: [],
  });
  await page.getByRole('treegrid', { name: 'Todos' }).waitFor();
  return page;
}

async function visit(page: Page, route: string): Promise<void> {
  await page.evaluate((next) => {
    location.hash = next;
  }, route);
}

const rowTitles = (page: Page) =>
  page
    .getByRole('treegrid', { name: 'Todos' })
    .locator('[role="row"][data-todo-id]')
    .evaluateAll((rows) => rows.map((row) => row.querySelector('[data-row-title]')?.textContent?.trim() ?? ''));
const sorted = async (page: Page) => (await rowTitles(page)).sort();
const hash = (page: Page) => page.evaluate(() => decodeURIComponent(location.hash));
const bar = (page: Page) => page.getByRole('toolbar', { name: 'Filters' });
const all = ['Buy stamps', 'Call the bank', 'Fix the quarry gate', 'Water plants'];

describe('list filters', () => {
  it('narrows with a quick filter, adds and removes a chip, and Back restores the filter before', async () => {
    const page = await openWith();
    await expect.poll(() => sorted(page)).toEqual(all);
    const overdue = bar(page).locator('[data-quick="overdue"]');
    await expect.poll(() => overdue.textContent()).toMatch(/Overdue\s*1/);
    await overdue.click();
    await expect.poll(() => rowTitles(page)).toEqual(['Water plants']);
    await expect.poll(() => overdue.getAttribute('aria-pressed')).toBe('true');
    await expect.poll(() => hash(page)).toBe('#/todos?f=day:overdue');

    // Waiting replaces Overdue; its chip-less clause goes when pressed again.
    await bar(page).locator('[data-quick="waiting"]').click();
    await expect.poll(() => hash(page)).toBe('#/todos?f=status:waiting');
    await expect.poll(() => rowTitles(page)).toEqual(['Buy stamps']);

    // Back brings the overdue filter back.
    await page.getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(() => hash(page)).toBe('#/todos?f=day:overdue');
    await expect.poll(() => rowTitles(page)).toEqual(['Water plants']);
    await overdue.click();
    await expect.poll(() => sorted(page)).toEqual(all);

    // A clause from the Filter menu gets a chip; its cross removes it.
    await page.getByRole('treegrid', { name: 'Todos' }).locator('[role="row"][data-todo-id]').first().focus();
    await page.keyboard.press('f');
    const menu = page.getByRole('menu', { name: 'Filter by…' });
    await menu.getByRole('menuitem', { name: 'Project' }).click();
    const values = page.getByRole('menu', { name: 'Project' });
    await values.getByRole('menuitemcheckbox', { name: 'No project' }).click();
    await page.keyboard.press('Escape');
    const chip = bar(page).locator('[data-filter-chip="project"]');
    await expect.poll(() => chip.textContent()).toMatch(/Project\s*is empty/);
    await expect.poll(() => sorted(page)).toEqual(['Buy stamps', 'Call the bank', 'Water plants']);
    await chip.getByRole('button', { name: 'Remove filter Project' }).click();
    await expect.poll(() => sorted(page)).toEqual(all);
    await expect.poll(() => chip.count()).toBe(0);
    await expect.poll(() => hash(page)).toBe('#/todos');
  });

  it('keeps todos that inherit a tag from their project', async () => {
    const page = await openWith();
    await visit(page, '#/todos?f=tag:client');
    await expect.poll(() => rowTitles(page)).toEqual(['Fix the quarry gate']);
    const chip = bar(page).locator('[data-filter-chip="tag"]');
    await expect.poll(() => chip.textContent()).toMatch(/Tag \(including inherited\)\s*include any of client/);
    await visit(page, '#/todos?f=-tag:client');
    await expect.poll(() => sorted(page)).toEqual(['Buy stamps', 'Call the bank', 'Water plants']);
  });

  it('filters by a date span typed into the Between dialog and refuses one in reverse order', async () => {
    const page = await openWith();
    const dm = (day: string) => `${Number(day.slice(8, 10))}. ${Number(day.slice(5, 7))}.`;
    await bar(page).getByRole('button', { name: /^Filter/ }).click();
    await page.getByRole('menu', { name: 'Filter by…' }).getByRole('menuitem', { name: 'When' }).click();
    await page.getByRole('menu', { name: 'When' }).getByRole('menuitem', { name: 'Between…' }).click();
    const dialog = page.getByRole('alertdialog', { name: 'When between' });
    const input = dialog.getByRole('textbox', { name: 'From – to' });
    await input.fill(`${dm(dayFrom(1))} – ${dm(dayFrom(-1))}`);
    await dialog.getByRole('button', { name: 'Done' }).click();
    await dialog.getByText('The first date is after the second.').waitFor();
    await expect.poll(() => input.inputValue()).toBe(`${dm(dayFrom(1))} – ${dm(dayFrom(-1))}`);
    await input.fill(`${dm(dayFrom(-1))} – ${dm(dayFrom(6))}`);
    await dialog.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => sorted(page)).toEqual(['Call the bank', 'Fix the quarry gate']);
    await expect.poll(() => hash(page)).toBe(`#/todos?f=day:${dayFrom(-1)}..${dayFrom(6)}`);
  });

  it('shows an unknown clause typed into the route as its chip and filters nothing with it', async () => {
    const page = await openWith();
    await visit(page, '#/todos?f=colour:red;status:waiting');
    const unknown = bar(page).locator('[data-filter-chip="unknown"]');
    await expect.poll(() => unknown.textContent()).toMatch(/unknown: colour:red/);
    await expect.poll(() => rowTitles(page)).toEqual(['Buy stamps']);
    await visit(page, '#/todos?f=tag:"open');
    await expect.poll(() => unknown.textContent()).toMatch(/unknown: tag:"open/);
    await expect.poll(() => sorted(page)).toEqual(all);
    await bar(page).getByRole('button', { name: 'Clear' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos');
    await expect.poll(() => unknown.count()).toBe(0);
  });
});

describe('in-list search', () => {
  it('highlights matches, says N of M, and shows the no-match line until the search is cleared', async () => {
    const page = await openWith();
    await page.getByRole('treegrid', { name: 'Todos' }).locator('[role="row"][data-todo-id]').first().focus();
    await page.keyboard.press('/');
    const search = page.getByRole('searchbox', { name: 'Search in list' });
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Search in list');
    await page.keyboard.type('BANK');
    await expect.poll(() => rowTitles(page)).toEqual(['Call the bank']);
    await expect.poll(() => bar(page).locator('.search-count').textContent()).toBe('1 of 4');
    const highlighted = () =>
      page.evaluate(() => {
        const highlight = (CSS as unknown as { highlights: Map<string, Set<Range>> }).highlights.get('list-search');
        return highlight === undefined ? [] : [...highlight].map((range) => range.toString());
      });
    await expect.poll(highlighted).toEqual(['bank']);
    expect(await hash(page)).toBe('#/todos');

    await search.fill('nothing like this');
    await page.getByText('No todos match “nothing like this”.').waitFor();
    await expect.poll(() => rowTitles(page)).toEqual([]);
    await page.getByRole('button', { name: 'Clear search' }).click();
    await expect.poll(() => sorted(page)).toEqual(all);
    await expect.poll(() => search.inputValue()).toBe('');
    await expect.poll(highlighted).toEqual([]);

    // Within a filter: no match among the filtered todos names the search.
    await visit(page, '#/todos?f=status:waiting');
    await expect.poll(() => rowTitles(page)).toEqual(['Buy stamps']);
    await search.fill('bank');
    await page.getByText('No todos match “bank”.').waitFor();
    await visit(page, '#/todos?f=status:doing');
    await page.getByText('No todos match these filters.').waitFor();
    await page.getByRole('button', { name: 'Clear filters' }).click();
    await expect.poll(() => sorted(page)).toEqual(all);
  });
});
