// The keyboard in Chromium on an unlocked vault, driven by real key presses:
// undo and redo, the command palette, the shortcuts guide, F6 regions, quick
// capture as an overlay, page keys that wait while typing, and the keys of
// rows, menus and pickers, which run on the key layer too.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';

const suite = browserSuite();

async function openApp(route = '#/todos', size = { width: 1100, height: 760 }): Promise<Page> {
  const page = await suite.page();
  await page.setViewportSize(size);
  await page.goto(`${suite.app}/${route}`);
  await page.waitForSelector('[data-page-region]');
  return page;
}

const hash = (page: Page) => page.evaluate(() => location.hash);
const addField = (page: Page) => page.getByRole('textbox', { name: 'Add a todo' }).first();
const row = (page: Page, title: string) => page.locator('[data-todo-row]').filter({ hasText: title });
const palette = (page: Page) => page.getByRole('dialog', { name: 'Search tasks and commands' });

async function addTodo(page: Page, title: string): Promise<void> {
  const field = addField(page);
  await field.fill(title);
  await field.press('Enter');
  await row(page, title).first().waitFor();
  await expect.poll(() => field.inputValue()).toBe('');
}

/** Moves focus onto the page itself, outside any text field. */
async function focusPage(page: Page): Promise<void> {
  await page.locator('[data-page-region]').first().focus();
}

/** The region holding the focus. */
function focusedRegion(page: Page): Promise<string> {
  return page.evaluate(() => {
    const active = document.activeElement;
    const regions: [string, string][] = [
      ['rail', '[data-rail]'],
      ['sidebar', '[data-sidebar]'],
      ['tabs', '[data-region="tabs"]'],
      ['page', '[data-page-region]'],
      ['panel', '#right-panel'],
      ['settings', '[data-settings-panel]'],
    ];
    for (const [name, selector] of regions) if (active?.closest(selector)) return name;
    return 'none';
  });
}

describe('undo and redo keys', () => {
  it('Ctrl+Z undoes an added todo and Ctrl+Shift+Z brings it back; in a text field Ctrl+Z is the field’s own', async () => {
    const page = await openApp();
    await addTodo(page, 'Buy bread');
    await focusPage(page);
    await page.keyboard.press('Control+z');
    await expect.poll(() => row(page, 'Buy bread').count()).toBe(0);
    await page.keyboard.press('Control+Shift+z');
    await expect.poll(() => row(page, 'Buy bread').count()).toBe(1);

    // Typing then Ctrl+Z in the add field takes back the typing, not the todo.
    const field = addField(page);
    await field.click();
    await page.keyboard.type('Milk');
    await page.keyboard.press('Control+z');
    await expect.poll(() => field.inputValue()).not.toBe('Milk');
    await page.waitForTimeout(200);
    expect(await row(page, 'Buy bread').count()).toBe(1);

    // Ctrl+Y is redo too.
    await focusPage(page);
    await page.keyboard.press('Control+z');
    await expect.poll(() => row(page, 'Buy bread').count()).toBe(0);
    await page.keyboard.press('Control+y');
    await expect.poll(() => row(page, 'Buy bread').count()).toBe(1);
  });
});

describe('command palette', () => {
  it('finds a todo by part of its title and opens it; Ctrl+K again closes; focus returns', async () => {
    const page = await openApp();
    await addTodo(page, 'Water the garden plants');
    await addTodo(page, 'Call the bank');
    await focusPage(page);
    await page.keyboard.press('Control+k');
    await palette(page).waitFor();
    await page.keyboard.press('Control+k');
    await expect.poll(() => palette(page).count()).toBe(0);
    expect(await focusedRegion(page)).toBe('page');

    await page.keyboard.press('Control+k');
    const input = palette(page).getByRole('combobox');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('role'))).toBe('combobox');
    await page.keyboard.type('garden pl');
    const option = palette(page).getByRole('option', { name: /Water the garden plants/ });
    await option.waitFor();
    expect(await palette(page).getByRole('option', { name: /Call the bank/ }).count()).toBe(0);
    expect(await option.getAttribute('aria-selected')).toBe('true');
    expect(await input.inputValue()).toBe('garden pl');
    await page.keyboard.press('Enter');
    await expect.poll(() => palette(page).count()).toBe(0);
    await expect.poll(() => hash(page)).toMatch(/^#\/todos\/todo%3A/);
  });

  it('"> sett" runs Settings, and Escape closes Settings afterwards', async () => {
    const page = await openApp();
    await focusPage(page);
    await page.keyboard.press('Control+k');
    await palette(page).waitFor();
    await page.keyboard.type('> sett');
    const options = palette(page).getByRole('option');
    await expect.poll(() => options.allTextContents()).toEqual([expect.stringContaining('Settings')]);
    await page.keyboard.press('Enter');
    await page.locator('[data-settings-panel]').waitFor();
    expect(await palette(page).count()).toBe(0);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-settings-panel]').count()).toBe(0);
  });

  it('"+ Buy bread" with Ctrl+Enter adds a todo; a plain text lists it and the create entry with arrows wrapping', async () => {
    const page = await openApp();
    await focusPage(page);
    await page.keyboard.press('Control+k');
    await palette(page).waitFor();
    await page.keyboard.type('+ Buy bread');
    await palette(page).getByRole('option', { name: /New task: “Buy bread”/ }).waitFor();
    await page.keyboard.press('Control+Enter');
    await expect.poll(() => palette(page).count()).toBe(0);
    await row(page, 'Buy bread').first().waitFor();

    await page.keyboard.press('Control+k');
    await page.keyboard.type('bread');
    const options = palette(page).getByRole('option');
    await expect.poll(() => options.count()).toBe(2);
    const selected = () => palette(page).locator('[role="option"][aria-selected="true"]').textContent();
    expect(await selected()).toContain('Buy bread');
    await page.keyboard.press('ArrowUp');
    expect(await selected()).toContain('New task: “bread”');
    await page.keyboard.press('ArrowDown');
    expect(await selected()).toContain('Buy bread');

    await palette(page).getByRole('combobox').fill('>zzqq');
    await palette(page).getByText('No matches. Try another word, or press + to create.').waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => palette(page).count()).toBe(0);
  });

  it('the rail’s search tool opens it, and ">new" lists the new-project and new-tab commands', async () => {
    const page = await openApp();
    await page.locator('[data-rail-tool="search"]').click();
    await palette(page).waitFor();
    await page.keyboard.type('>new');
    const labels = await palette(page)
      .getByRole('option')
      .evaluateAll((rows) => rows.map((option) => option.querySelector('.label')?.textContent ?? ''));
    // Commands named "new" answer; Quick capture, whose keywords only say "new", does not.
    expect(labels).toEqual(['New project', 'New tab']);
    await page.keyboard.press('Escape');
  });

  it('Meta+Enter creates from the typed text as Ctrl+Enter does, whichever row is highlighted', async () => {
    const page = await openApp();
    await addTodo(page, 'Buy bread');
    await focusPage(page);
    await page.keyboard.press('Control+k');
    await palette(page).waitFor();
    await page.keyboard.type('bread');
    // The todo found is highlighted; plain Enter would open it.
    const selected = palette(page).locator('[role="option"][aria-selected="true"]');
    await expect.poll(() => selected.textContent()).toContain('Buy bread');
    await page.keyboard.press('Meta+Enter');
    await expect.poll(() => palette(page).count()).toBe(0);
    await expect.poll(() => row(page, 'bread').count()).toBe(2);
    // The typed text became a todo of its own; the found one was not opened.
    expect(await hash(page)).toBe('#/todos');

    // Ctrl+Enter too, and Meta+Enter after "+".
    await page.keyboard.press('Control+k');
    await page.keyboard.type('+ Oat milk');
    await palette(page).getByRole('option', { name: /New task: “Oat milk”/ }).waitFor();
    await page.keyboard.press('Meta+Enter');
    await expect.poll(() => palette(page).count()).toBe(0);
    await row(page, 'Oat milk').first().waitFor();
  });
});

describe('shortcuts guide', () => {
  it('F1 opens it, the filter narrows it, and Escape closes it with focus back', async () => {
    const page = await openApp();
    await focusPage(page);
    await page.keyboard.press('F1');
    const guide = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    await guide.waitFor();
    expect(await guide.getByRole('region').evaluateAll((groups) => groups.map((g) => g.getAttribute('aria-label')))).toEqual([
      'Workspace',
      'Tabs',
      'Navigation',
      'Tasks',
      'Editing',
      'Lists & menus',
    ]);
    expect(await guide.getByText('Ctrl + Shift + Z').count()).toBe(1);
    await page.keyboard.type('region');
    await expect.poll(() => guide.locator('dt').allTextContents()).toEqual(['Focus next app region', 'Focus previous app region']);
    await page.keyboard.press('Escape');
    await expect.poll(() => guide.count()).toBe(0);
    expect(await focusedRegion(page)).toBe('page');
  });

  it('F1 with a menu open does nothing', async () => {
    const page = await openApp();
    await page.getByRole('button', { name: 'Tabs and workspace actions' }).click();
    await page.getByRole('menu').waitFor();
    await page.keyboard.press('F1');
    await page.waitForTimeout(150);
    expect(await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).count()).toBe(0);
    await page.getByRole('menu').getByRole('menuitem', { name: /Keyboard shortcuts/ }).click();
    await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).waitFor();
  });
});

describe('regions', () => {
  it('F6 walks the regions in order and Shift+F6 back', async () => {
    const page = await openApp();
    await page.locator('[data-sidebar]').waitFor();
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    const forward: string[] = [];
    for (let i = 0; i < 5; i++) {
      await page.keyboard.press('F6');
      forward.push(await focusedRegion(page));
    }
    expect(forward).toEqual(['rail', 'sidebar', 'tabs', 'page', 'rail']);
    const backward: string[] = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Shift+F6');
      backward.push(await focusedRegion(page));
    }
    expect(backward).toEqual(['page', 'tabs', 'sidebar', 'rail']);
  });
});

describe('overlays and page keys', () => {
  it('Ctrl+T and Ctrl+W typed inside quick capture do not reach the tabs', async () => {
    const page = await openApp();
    const tabs = () => page.getByRole('tab').count();
    const before = await tabs();
    await focusPage(page);
    await page.keyboard.press('Control+n');
    const capture = page.getByRole('dialog', { name: /Quick capture/i });
    await capture.waitFor();
    await page.keyboard.press('Control+t');
    await page.keyboard.press('Control+w');
    await page.waitForTimeout(150);
    expect(await tabs()).toBe(before);
    expect(await capture.count()).toBe(1);
    await page.keyboard.press('Escape');
    await expect.poll(() => capture.count()).toBe(0);
  });

  it('a plain-letter page key does not fire while typing in the quick-add field', async () => {
    const page = await openApp();
    const field = addField(page);
    await field.click();
    await page.keyboard.type('j2 e');
    expect(await field.inputValue()).toBe('j2 e');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Add a todo');
    const layout = page.getByRole('radiogroup', { name: 'Layout' });
    expect(await layout.getByRole('radio', { name: 'List' }).getAttribute('aria-checked')).toBe('true');

    // Outside the field the same key switches the layout.
    await focusPage(page);
    await page.keyboard.press('2');
    await expect.poll(() => layout.getByRole('radio', { name: 'Board' }).getAttribute('aria-checked')).toBe('true');
  });
});

describe('element keys on the key layer', () => {
  const todoList = (page: Page) => page.getByRole('treegrid', { name: 'Todos' });
  const activeTodo = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('data-todo-id') ?? null);

  it('a row moves, edits, completes and opens its menu by key; its title field keeps its own keys', async () => {
    const page = await openApp('#/todos?g=none');
    await addTodo(page, 'Alpha task');
    await addTodo(page, 'Beta task');
    const options = todoList(page).locator('[role="row"][data-todo-id]');
    const ids = await options.evaluateAll((rows) => rows.map((option) => option.getAttribute('data-todo-id') ?? ''));
    expect(ids).toHaveLength(2);
    const [first, second] = ids as [string, string];
    const firstRow = options.first();

    // j and k move between the rows.
    await firstRow.focus();
    await page.keyboard.press('j');
    await expect.poll(() => activeTodo(page)).toBe(second);
    await page.keyboard.press('k');
    await expect.poll(() => activeTodo(page)).toBe(first);

    // e edits the title; inside the field Ctrl+Backspace deletes a word, not the todo, and Escape cancels.
    await page.keyboard.press('e');
    const field = firstRow.getByRole('textbox');
    await expect.poll(() => page.evaluate(() => document.activeElement?.tagName)).toBe('INPUT');
    await page.keyboard.press('End');
    await page.keyboard.type(' extra');
    await expect.poll(() => field.inputValue()).toContain('extra');
    await page.keyboard.press('Control+Backspace');
    await expect.poll(() => field.inputValue()).not.toContain('extra');
    await page.keyboard.press('Escape');
    await expect.poll(() => field.count()).toBe(0);
    await expect.poll(() => activeTodo(page)).toBe(first);

    // e again, a new title and Enter commits it.
    await page.keyboard.press('e');
    await expect.poll(() => page.evaluate(() => document.activeElement?.tagName)).toBe('INPUT');
    await field.fill('Alpha renamed');
    await page.keyboard.press('Enter');
    await expect.poll(() => firstRow.locator('[data-row-title], .title').first().textContent()).toContain('Alpha renamed');
    await expect.poll(() => activeTodo(page)).toBe(first);

    // d completes the row (a write queued after any earlier one, so a delete would have shown by now).
    await page.keyboard.press('d');
    await expect.poll(() => firstRow.getByRole('checkbox').first().getAttribute('aria-checked')).toBe('true');
    expect(await options.count()).toBe(2);

    // "." opens the row's menu: arrows, Home and End move in it, Escape closes it.
    await firstRow.focus();
    await page.keyboard.press('.');
    const menu = page.getByRole('menu', { name: 'Todo' });
    await menu.waitFor();
    const activeItem = () => menu.locator('.item.active').textContent();
    await page.keyboard.press('End');
    await expect.poll(activeItem).toContain('Delete');
    await page.keyboard.press('Home');
    await expect.poll(activeItem).toContain('When');
    await page.keyboard.press('Escape');
    await expect.poll(() => menu.count()).toBe(0);

    // Shift+F10 opens it again; End and Enter run its last item, Delete.
    await options.nth(1).focus();
    await page.keyboard.press('Shift+F10');
    await menu.waitFor();
    await page.keyboard.press('End');
    await expect.poll(activeItem).toContain('Delete');
    await page.keyboard.press('Enter');
    await expect.poll(() => menu.count()).toBe(0);
    await expect.poll(() => options.count()).toBe(1);
    expect(await options.first().getAttribute('data-todo-id')).toBe(first);
  });

  it('w opens the when-popover: letters go to its field, Escape clears then closes, Enter applies a typed day', async () => {
    const page = await openApp('#/todos?g=none');
    await addTodo(page, 'Plant tulips');
    const option = todoList(page).locator('[role="row"][data-todo-id]').first();
    const before = await option.textContent();
    await option.focus();
    await page.keyboard.press('w');
    const popover = page.getByRole('dialog', { name: 'When: Plant tulips' });
    const field = popover.getByRole('textbox', { name: 'When' });
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('When');
    // j and e are the list's keys, but here they are typed into the field.
    await page.keyboard.type('je');
    await expect.poll(() => field.inputValue()).toBe('je');
    // The first Escape empties the field, the second closes the popover.
    await page.keyboard.press('Escape');
    await expect.poll(() => field.inputValue()).toBe('');
    expect(await popover.count()).toBe(1);
    await page.keyboard.press('Escape');
    await expect.poll(() => popover.count()).toBe(0);
    await expect.poll(() => option.evaluate((row) => row.contains(document.activeElement))).toBe(true);
    expect(await todoList(page).locator('[role="row"][data-todo-id]').count()).toBe(1);

    await page.keyboard.press('w');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('When');
    await page.keyboard.type('tomorrow');
    await popover.locator('button.result:not(.bad)').waitFor();
    await page.keyboard.press('Enter');
    await expect.poll(() => popover.count()).toBe(0);
    await expect.poll(() => option.textContent()).not.toBe(before);
  });
});
