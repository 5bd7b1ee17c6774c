// The todos page in Chromium on an unlocked vault: the board and its card
// menu, completing from the list with Undo, sort and group from the route,
// a long list drawn as a window of rows, and nothing lost across a reload.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { dayFrom, manyTodos, projectRecord, seedVault, todoRecord, type SeedTodo } from './todos-page-vault';

const suite = browserSuite();

const hash = (page: Page) => page.evaluate(() => location.hash);

async function openWith(todos: readonly SeedTodo[], route = '#/todos'): Promise<Page> {
  const page = await suite.page();
  await page.goto(`${suite.app}/${route}`);
  await page.waitForSelector('[data-page="todos"]');
  await seedVault(page, todos.map(todoRecord));
  return page;
}

async function visit(page: Page, route: string): Promise<void> {
  await page.evaluate((next) => {
    location.hash = next;
  }, route);
}

const list = (page: Page) => page.getByRole('treegrid', { name: 'Todos' });
const rowTitles = (page: Page) =>
  list(page)
    .locator('[role="row"][data-todo-id]')
    .evaluateAll((rows) => rows.map((row) => row.querySelector('[data-row-title], .title')?.textContent?.trim() ?? ''));

const three: SeedTodo[] = [
  { id: 'todo:a1', title: 'Water plants', rank: 'a1', created: '2026-10-01T09:00:00' },
  { id: 'todo:a2', title: 'Call the bank', rank: 'a2', status: 'doing', created: '2026-10-03T09:00:00' },
  { id: 'todo:a3', title: 'Buy stamps', rank: 'a3', created: '2026-10-02T09:00:00' },
];

describe('todos page', () => {
  it('moves a card to another status column through the card menu and keeps the board after a reload', async () => {
    const page = await openWith(three);
    await page.getByRole('radiogroup', { name: 'Layout' }).getByRole('radio', { name: 'Board' }).click();
    const todoColumn = page.getByRole('region', { name: 'To do' });
    const waiting = page.getByRole('region', { name: 'Waiting' });
    await todoColumn.getByRole('button', { name: /^Water plants, To do/ }).waitFor();
    for (const label of ['To do', 'Doing', 'Waiting', 'Done']) await page.getByRole('region', { name: label }).waitFor();

    const card = todoColumn.locator('[data-card]', { hasText: 'Water plants' });
    await card.hover();
    await card.getByRole('button', { name: 'More' }).click();
    const menu = page.getByRole('menu', { name: 'Card' });
    expect(await menu.getByRole('menuitemcheckbox', { name: 'To do' }).getAttribute('aria-checked')).toBe('true');
    await menu.getByRole('menuitemcheckbox', { name: 'Waiting' }).click();
    await waiting.getByRole('button', { name: /^Water plants, Waiting/ }).waitFor();
    expect(await todoColumn.locator('[data-card]').count()).toBe(1);

    // Keyboard: d on a card moves it to Done, and d again back to To do.
    await waiting.getByRole('button', { name: /^Water plants/ }).focus();
    await page.keyboard.press('d');
    await page.getByRole('region', { name: 'Done' }).getByRole('button', { name: /^Water plants, Done/ }).waitFor();
    await page.getByRole('region', { name: 'Done' }).getByRole('button', { name: /^Water plants/ }).focus();
    await page.keyboard.press('d');
    await todoColumn.getByRole('button', { name: /^Water plants, To do/ }).waitFor();

    // e edits the title in place: Enter commits, Escape cancels, and focus returns to the card.
    await todoColumn.getByRole('button', { name: /^Water plants/ }).focus();
    await page.keyboard.press('e');
    const editor = page.getByRole('textbox', { name: 'Title', exact: true });
    expect(await editor.inputValue()).toBe('Water plants');
    await page.keyboard.type('Water the plants');
    await page.keyboard.press('Enter');
    await todoColumn.getByRole('button', { name: /^Water the plants, To do/ }).waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toMatch(/^Water the plants, To do/);
    await page.keyboard.press('e');
    await page.keyboard.type('Something else');
    await page.keyboard.press('Escape');
    await todoColumn.getByRole('button', { name: /^Water the plants, To do/ }).waitFor();

    await page.reload();
    await page.getByRole('region', { name: 'Doing' }).getByRole('button', { name: /^Call the bank, Doing/ }).waitFor();
    expect(await page.getByRole('radio', { name: 'Board' }).getAttribute('aria-checked')).toBe('true');
  });

  it('completes a todo from its check circle in the list and undoes it from the toast', async () => {
    const page = await openWith(three);
    const row = list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Buy stamps' });
    await row.getByRole('checkbox', { name: 'Done' }).click();
    const toast = page.getByRole('group', { name: 'Notification' }).filter({ hasText: 'Buy stamps' });
    await toast.waitFor();
    // All shows todos completed today, checked.
    await expect.poll(() => row.getByRole('checkbox').first().getAttribute('aria-checked')).toBe('true');
    await toast.getByRole('button', { name: /Undo/ }).click();
    await expect.poll(() => row.getByRole('checkbox').first().getAttribute('aria-checked')).toBe('false');

    await row.getByRole('checkbox', { name: 'Done' }).click();
    await expect.poll(() => row.getByRole('checkbox').first().getAttribute('aria-checked')).toBe('true');
    await page.reload();
    await visit(page, '#/todos/done');
    await list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Buy stamps' }).waitFor();
    expect(await rowTitles(page)).toEqual(['Buy stamps']);
  });

  it('sorts and groups from the route query and from the Group and sort menu', async () => {
    const page = await openWith(three);
    await visit(page, '#/todos?g=none&s=title');
    await expect.poll(() => rowTitles(page)).toEqual(['Buy stamps', 'Call the bank', 'Water plants']);
    await visit(page, '#/todos?g=none&s=-title');
    await expect.poll(() => rowTitles(page)).toEqual(['Water plants', 'Call the bank', 'Buy stamps']);
    await visit(page, '#/todos?g=none&s=created');
    await expect.poll(() => rowTitles(page)).toEqual(['Water plants', 'Buy stamps', 'Call the bank']);
    await visit(page, '#/todos?g=status');
    await expect.poll(() => list(page).getByRole('rowgroup').evaluateAll((groups) => groups.map((g) => g.getAttribute('aria-label')))).toEqual(['Doing', 'To do']);
    expect(await page.getByRole('button', { name: 'Group: Status' }).isVisible()).toBe(true);

    await page.getByRole('button', { name: 'Group: Status' }).click();
    const menu = page.getByRole('menu', { name: 'Group and sort' });
    await menu.getByRole('menuitemcheckbox', { name: 'None' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos?g=none');
    await page.keyboard.press('Shift+V');
    await page.getByRole('menu', { name: 'Group and sort' }).getByRole('menuitemcheckbox', { name: 'Title' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos?g=none&s=title');
    await expect.poll(() => rowTitles(page)).toEqual(['Buy stamps', 'Call the bank', 'Water plants']);
    await page.getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(() => hash(page)).toBe('#/todos?g=none');
  });

  it('shows a notice for an unknown project and replaces the route with #/todos', async () => {
    const page = await openWith(three);
    await visit(page, '#/todos/p/nowhere');
    await page.getByText("There's no project ‘nowhere’. Showing all todos.").waitFor();
    await expect.poll(() => hash(page)).toBe('#/todos');
    await visit(page, '#/todos/today');
    await page.getByRole('heading', { level: 1 }).filter({ hasText: 'Today' }).waitFor();
    expect(await page.getByText('Showing all todos.').count()).toBe(0);
  });

  it('draws only a window of a long list and scrolls through it', async () => {
    const todos = manyTodos(3000);
    const page = await openWith(todos, '#/todos?g=none');
    await list(page).locator('[role="row"][data-todo-id]').first().waitFor();
    const rendered = await list(page).locator('[role="row"][data-todo-id]').count();
    expect(rendered).toBeGreaterThan(5);
    expect(rendered).toBeLessThan(120);
    expect((await rowTitles(page))[0]).toBe('Todo 0000');
    // The first answer after an open is a window of rows; the whole list follows it.
    await page.locator('[data-page="todos"]:not([data-list-partial])').waitFor();

    await page.locator('[data-todo-list]').evaluate((element) => {
      const scroller = element.parentElement!;
      scroller.scrollTop = scroller.scrollHeight;
    });
    await list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Todo 2999' }).waitFor();
    expect(await list(page).locator('[role="row"][data-todo-id]').count()).toBeLessThan(120);

    // Keyboard movement reaches rows outside the drawn window.
    await list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Todo 2999' }).focus();
    for (let i = 0; i < 3; i++) await page.keyboard.press('k');
    expect(await page.evaluate(() => document.activeElement?.textContent?.trim())).toContain('Todo 2996');
  });

  it('keeps a long list of mixed row heights still after adding at its end', async () => {
    // Some todos have a deadline, which gives its row a second line: the
    // drawn window then starts on rows of different heights as it moves.
    const todos = manyTodos(1000).map((todo, i) => ((i * 7) % 11 < 4 ? { ...todo, deadline: dayFrom(30 + (i % 9)) } : todo));
    const page = await openWith(todos, '#/todos?g=none');
    const rows = list(page).locator('[role="row"][data-todo-id]');
    await rows.first().waitFor();
    const field = page.getByRole('textbox', { name: 'Add a todo', exact: true });
    for (let round = 1; round <= 8; round++) {
      const title = `Added at the end ${round}`;
      await field.focus();
      await field.fill(title);
      await page.keyboard.press('Enter');
      await expect.poll(() => field.inputValue()).toBe('');
    }
    // Once the page has settled, the drawn window is not redrawn again and again.
    await page.getByRole('button', { name: /^No date 1008/ }).waitFor();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const redraws = await page.locator('[data-todo-list]').evaluate(
      (element) =>
        new Promise<number>((done) => {
          let count = 0;
          const observer = new MutationObserver((records) => {
            count += records.length;
          });
          observer.observe(element, { childList: true, subtree: true });
          setTimeout(() => {
            observer.disconnect();
            done(count);
          }, 1500);
        }),
    );
    expect(redraws).toBe(0);
  });

  it('moves a row among its siblings with the keyboard and keeps the order after a reload', async () => {
    const page = await openWith(three, '#/todos?g=none');
    await expect.poll(() => rowTitles(page)).toEqual(['Water plants', 'Call the bank', 'Buy stamps']);
    await list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Buy stamps' }).focus();
    await page.keyboard.press('Alt+Shift+ArrowUp');
    await expect.poll(() => rowTitles(page)).toEqual(['Buy stamps', 'Water plants', 'Call the bank']);
    await page.keyboard.press('Alt+ArrowDown');
    await expect.poll(() => rowTitles(page)).toEqual(['Water plants', 'Buy stamps', 'Call the bank']);
    expect(await page.evaluate(() => document.activeElement?.textContent?.trim())).toContain('Buy stamps');
    // Move up on the first sibling does nothing.
    await list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Water plants' }).focus();
    await page.keyboard.press('Alt+ArrowUp');
    await page.reload();
    await expect.poll(() => rowTitles(page)).toEqual(['Water plants', 'Buy stamps', 'Call the bank']);
  });

  it('opens the route of a done todo in Done with its row focused and its details open, and an open todo in All', async () => {
    const page = await openWith([
      ...three,
      { id: 'todo:fin1', title: 'Send the invoice', rank: 'a4', status: 'done', done: '2026-10-20T08:00:00' },
    ]);
    await visit(page, '#/todos/fin1');
    await page.getByRole('heading', { level: 1, name: 'Done' }).waitFor();
    await page.getByRole('complementary', { name: 'Task details' }).or(page.getByRole('dialog', { name: 'Task details' })).first().waitFor();
    const focusRow = () => list(page).locator('[role="row"][data-todo-id][tabindex="0"]').getAttribute('data-todo-id');
    await expect.poll(focusRow).toBe('todo:fin1');

    await visit(page, '#/todos/a2');
    await page.getByRole('heading', { level: 1, name: 'All' }).waitFor();
    await expect.poll(focusRow).toBe('todo:a2');
    expect(await page.evaluate(() => location.hash)).toBe('#/todos/a2');
    // A focus todo forces the list even where the board is stored.
    expect(await page.getByRole('radio', { name: 'List' }).getAttribute('aria-checked')).toBe('true');
  });

  it('collapses a subtask branch and a group, keeps both after a reload, and keeps collapsed rows out of the keys', async () => {
    const page = await openWith(
      [
        { id: 'todo:p1', title: 'Paint the shed', rank: 'a1' },
        { id: 'todo:c1', title: 'Buy paint', rank: 'a2', parentTask: 'todo:p1' },
        { id: 'todo:c2', title: 'Sand the boards', rank: 'a3', parentTask: 'todo:p1' },
        { id: 'todo:o1', title: 'Post a letter', rank: 'a4' },
      ],
      '#/todos?g=none',
    );
    await expect.poll(() => rowTitles(page)).toEqual(['Paint the shed', 'Buy paint', 'Sand the boards', 'Post a letter']);
    expect(await list(page).locator('[role="row"][data-todo-id]').evaluateAll((rows) => rows.map((row) => row.getAttribute('data-depth')))).toEqual(['0', '1', '1', '0']);
    await page.getByRole('button', { name: 'Collapse subtasks of Paint the shed' }).click();
    await expect.poll(() => rowTitles(page)).toEqual(['Paint the shed', 'Post a letter']);
    await list(page).locator('[role="row"][data-todo-id]').first().focus();
    await page.keyboard.press('j');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toContain('Post a letter');

    await page.reload();
    await expect.poll(() => rowTitles(page)).toEqual(['Paint the shed', 'Post a letter']);
    await page.getByRole('button', { name: 'Hide All' }).click();
    await expect.poll(() => list(page).locator('[role="row"][data-todo-id]').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Show All' }).getAttribute('aria-expanded')).toBe('false');
    await page.reload();
    await page.getByRole('button', { name: 'Show All' }).click();
    await page.getByRole('button', { name: 'Expand subtasks of Paint the shed' }).click();
    await expect.poll(() => rowTitles(page)).toEqual(['Paint the shed', 'Buy paint', 'Sand the boards', 'Post a letter']);
  });

  it('shows every view as a list in a compact window, with the Views menu in the header', async () => {
    const page = await openWith(three);
    await page.keyboard.press('2');
    await page.locator('[data-todo-board]').waitFor();
    await page.setViewportSize({ width: 390, height: 760 });
    await list(page).locator('[role="row"][data-todo-id]').first().waitFor();
    expect(await page.locator('[data-todo-board]').count()).toBe(0);
    await page.locator('[data-views-menu]').click();
    const menu = page.getByRole('menu', { name: 'Views' });
    await menu.getByRole('menuitemcheckbox', { name: /Today/ }).or(menu.getByRole('menuitem', { name: /Today/ })).first().click();
    await expect.poll(() => hash(page)).toBe('#/todos/today');
    await page.setViewportSize({ width: 1100, height: 760 });
    await visit(page, '#/todos');
    await page.locator('[data-todo-board]').waitFor();

    // Too narrow to dock: the views column floats over the page, and Escape or a choice closes it.
    await page.setViewportSize({ width: 900, height: 760 });
    await page.getByRole('button', { name: 'Show views' }).click();
    const floating = page.locator('[data-views-float]');
    await floating.waitFor();
    await page.keyboard.press('Escape');
    await floating.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Show views' }).click();
    await floating.getByRole('link', { name: 'Upcoming' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos/upcoming');
    await floating.waitFor({ state: 'detached' });
  });

  it('focuses the add field of a project created from the views column', async () => {
    const page = await openWith(three);
    await page.getByRole('button', { name: 'Show views' }).click();
    const nav = page.getByRole('navigation', { name: 'Todos views' });
    await nav.getByRole('button', { name: 'New project' }).last().click();
    await nav.getByLabel('Project name').fill('Garden');
    await page.keyboard.press('Enter');
    await expect.poll(() => hash(page)).toBe('#/todos/p/garden');
    await page.getByRole('heading', { level: 1 }).filter({ hasText: 'Garden' }).waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Add a todo');
    await page.keyboard.type('Dig the beds');
    await page.keyboard.press('Enter');
    await list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Dig the beds' }).waitFor();
  });

  it('renames a project in the header, offers the free name after a refusal, and says what an empty view holds', async () => {
    const page = await suite.page();
    await page.goto(`${suite.app}/#/todos`);
    await page.waitForSelector('[data-page="todos"]');
    await seedVault(page, [projectRecord('garden', 'Garden', 'teal'), projectRecord('house', 'House', 'plum')]);
    await visit(page, '#/todos/p/house');
    await page.getByText('No open todos in House.').waitFor();
    await page.locator('[data-page="todos"]').focus();
    await page.keyboard.press('e');
    const name = page.locator('[data-page="todos"]').getByRole('textbox', { name: 'Name', exact: true });
    await name.fill('Garden');
    await page.keyboard.press('Enter');
    await page.getByRole('alert').filter({ hasText: 'Garden' }).waitFor();
    expect(await name.getAttribute('aria-invalid')).toBe('true');
    const suggestion = page.getByRole('button', { name: /^Use “/ });
    const free = ((await suggestion.textContent()) ?? '').trim().replace(/^Use “/, '').replace(/”$/, '');
    expect(free).not.toBe('Garden');
    await suggestion.click();
    await page.getByRole('heading', { level: 1 }).filter({ hasText: free }).waitFor();

    await visit(page, '#/todos/today');
    await page.getByText('Nothing for today.').waitFor();
    await page.getByRole('link', { name: 'Pick something from Inbox ›' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos/inbox');
    await page.getByText('No unscheduled todos.').waitFor();
    await page.getByRole('button', { name: /^Add one/ }).click();
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Add a todo');
  });

  it('opens the project picker from the row menu, takes a todo out of its project and puts it back by search', async () => {
    const page = await suite.page();
    await page.goto(`${suite.app}/#/todos`);
    await page.waitForSelector('[data-page="todos"]');
    await seedVault(page, [
      projectRecord('garden', 'Garden', 'teal'),
      todoRecord({ id: 'todo:g1', title: 'Dig the beds', rank: 'a1', project: 'project:garden' }),
      todoRecord({ id: 'todo:g2', title: 'Buy seeds', rank: 'a2', project: 'project:garden' }),
    ]);
    await visit(page, '#/todos/p/garden');
    await expect.poll(() => rowTitles(page)).toEqual(['Dig the beds', 'Buy seeds']);
    await list(page).locator('[role="row"][data-todo-id]').filter({ hasText: 'Buy seeds' }).focus();
    await page.keyboard.press('.');
    await page.getByRole('menu', { name: 'Todo' }).getByRole('menuitem', { name: /^Project…/ }).click();
    const picker = page.getByRole('dialog', { name: 'Project' });
    await picker.getByRole('option', { name: 'Remove project' }).click();
    await expect.poll(() => rowTitles(page)).toEqual(['Dig the beds']);
    await visit(page, '#/todos?g=project');
    const loose = list(page).getByRole('rowgroup', { name: 'No project' }).locator('[role="row"][data-todo-id]').filter({ hasText: 'Buy seeds' });
    await loose.waitFor();

    // Searching the picker puts it back.
    await loose.click({ button: 'right' });
    await page.getByRole('menu', { name: 'Todo' }).getByRole('menuitem', { name: /^Project…/ }).click();
    await picker.getByRole('combobox', { name: 'Project' }).fill('Gard');
    await picker.getByRole('option', { name: /Garden/ }).first().click();
    await list(page).getByRole('rowgroup', { name: 'Garden' }).locator('[role="row"][data-todo-id]').filter({ hasText: 'Buy seeds' }).waitFor();
  });
});
