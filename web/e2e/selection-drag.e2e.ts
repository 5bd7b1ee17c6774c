// Selection, bulk actions, the "Move to…" menu and dragging todos, in
// Chromium with real pointer events on an unlocked vault.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { announcement, browserSuite } from './fixture';
import { dayFrom, projectRecord, seedVault, storedRecords, todoRecord, type SeedTodo } from './todos-page-vault';

const suite = browserSuite();

const four: SeedTodo[] = [
  { id: 'todo:a1', title: 'Water plants', rank: 'a1' },
  { id: 'todo:a2', title: 'Call the bank', rank: 'a2' },
  { id: 'todo:a3', title: 'Buy stamps', rank: 'a3' },
  { id: 'todo:a4', title: 'Fix the gate', rank: 'a4' },
];

async function openWith(todos: readonly SeedTodo[], extra: Record<string, unknown>[] = [], route = '#/todos'): Promise<Page> {
  const page = await suite.page();
  await page.goto(`${suite.app}/${route}`);
  await page.waitForSelector('[data-page="todos"]');
  await seedVault(page, [...todos.map(todoRecord), ...extra]);
  await row(page, todos[0]!.id).waitFor();
  return page;
}

const list = (page: Page) => page.getByRole('treegrid', { name: 'Todos' });
const row = (page: Page, id: string) => page.locator(`[role="row"][data-todo-id="${id}"]`);
const card = (page: Page, id: string) => page.locator(`[data-card][data-todo-id="${id}"]`);
const announced = (page: Page) => announcement(page);
const ghostLabel = (page: Page) => page.locator('[data-drag-ghost] [data-drag-label]').textContent().catch(() => null);
const rowIds = (page: Page) => list(page).locator('[role="row"][data-todo-id]').evaluateAll((rows) => rows.map((el) => (el as HTMLElement).dataset.todoId));

async function stored(page: Page, id: string): Promise<Record<string, any>> {
  const found = (await storedRecords(page)).find((record) => record.id === id);
  if (found === undefined) throw new Error(`no record ${id}`);
  return found as Record<string, any>;
}

const taskOf = async (page: Page, id: string) => (await stored(page, id)).task as Record<string, unknown>;

/** Presses on `from`, moves in steps to a point of `to` (fractions of its box) and waits; the caller releases. */
async function pickUpAndHover(page: Page, from: Locator, to: Locator, at: { x: number; y: number } = { x: 0.5, y: 0.5 }) {
  const source = (await from.boundingBox())!;
  await page.mouse.move(source.x + source.width / 2, source.y + source.height / 2);
  await page.mouse.down();
  await page.mouse.move(source.x + source.width / 2 + 12, source.y + source.height / 2 + 6, { steps: 3 });
  await expect.poll(() => page.locator('[data-drag-ghost]').count()).toBe(1);
  const target = (await to.boundingBox())!;
  await page.mouse.move(target.x + target.width * at.x, target.y + target.height * at.y, { steps: 8 });
}

describe('selection and bulk actions', () => {
  it('selects three todos by keys, completes them in one step from the bulk bar, and one undo reopens all three', async () => {
    const page = await openWith(four);
    await row(page, 'todo:a1').focus();
    await page.keyboard.press('x');
    await expect.poll(() => announced(page)).toBe('1 selected');
    await page.keyboard.press('Shift+ArrowDown');
    await page.keyboard.press('Shift+ArrowDown');
    await expect.poll(() => announced(page)).toBe('3 selected');
    await expect.poll(() => list(page).locator('[role="row"][aria-selected="true"]').count()).toBe(3);
    const bar = page.getByRole('toolbar', { name: 'Selection' });
    await expect.poll(() => bar.locator('.count').textContent()).toBe('3 selected');
    await bar.getByRole('button', { name: 'Done' }).click();
    await expect.poll(async () => Promise.all(['todo:a1', 'todo:a2', 'todo:a3', 'todo:a4'].map(async (id) => (await taskOf(page, id)).done !== null))).toEqual([
      true,
      true,
      true,
      false,
    ]);
    await page.locator('body').click({ position: { x: 5, y: 700 } });
    await page.keyboard.press('Control+z');
    await expect.poll(async () => Promise.all(['todo:a1', 'todo:a2', 'todo:a3'].map(async (id) => (await taskOf(page, id)).done))).toEqual([null, null, null]);
  });

  it('moves a selection to a project through m and the menu search', async () => {
    const page = await openWith(four, [projectRecord('garden', 'Garden', 'green')]);
    await row(page, 'todo:a2').click({ modifiers: ['Control'] });
    await row(page, 'todo:a4').click({ modifiers: ['Control'] });
    await expect.poll(() => announced(page)).toBe('2 selected');
    await row(page, 'todo:a4').focus();
    await page.keyboard.press('m');
    const menu = page.getByRole('menu', { name: 'Move 2 todos to…' });
    await menu.waitFor();
    await page.keyboard.type('gard');
    await expect.poll(() => menu.getByRole('menuitem').allTextContents()).toEqual([expect.stringContaining('Garden')]);
    await page.keyboard.press('Enter');
    await expect.poll(async () => [(await stored(page, 'todo:a2')).links?.project, (await stored(page, 'todo:a4')).links?.project]).toEqual([
      'project:garden',
      'project:garden',
    ]);
    expect((await stored(page, 'todo:a1')).links?.project ?? null).toBe(null);
  });

  it('plans a selection for a day after a confirmation, as one step that one undo reverses', async () => {
    const page = await openWith([{ ...four[0]!, deadline: dayFrom(9) }, ...four.slice(1)]);
    await row(page, 'todo:a1').click({ modifiers: ['Control'] });
    await row(page, 'todo:a3').click({ modifiers: ['Control'] });
    await page.getByRole('toolbar', { name: 'Selection' }).getByRole('button', { name: 'Set day…' }).click();
    await page.getByRole('option', { name: /^Tomorrow/ }).click();
    const confirm = page.getByRole('alertdialog');
    await confirm.waitFor();
    expect(await confirm.locator('h2').textContent()).toMatch(/^Plan 2 tasks on .+\?$/);
    expect(await confirm.locator('p').first().textContent()).toBe(
      '1 deadlines stay unchanged. Existing times remain when setting a day; clearing removes planned times. Reminders follow their existing rules. Undo reverses this whole batch.',
    );
    await confirm.getByRole('button', { name: 'Apply planning change' }).click();
    const tomorrow = dayFrom(1);
    await expect.poll(async () => [(await taskOf(page, 'todo:a1')).day, (await taskOf(page, 'todo:a2')).day, (await taskOf(page, 'todo:a3')).day]).toEqual([
      tomorrow,
      undefined,
      tomorrow,
    ]);
    await page.keyboard.press('Control+z');
    await expect.poll(async () => [(await taskOf(page, 'todo:a1')).day, (await taskOf(page, 'todo:a3')).day]).toEqual([undefined, undefined]);
  });

  it('keeps the selection across a filter change, counts the hidden ones, and drops it on another view', async () => {
    const page = await openWith(four);
    await row(page, 'todo:a1').focus();
    await page.keyboard.press('Control+a');
    await expect.poll(() => announced(page)).toBe('4 selected');
    const bar = page.getByRole('toolbar', { name: 'Selection' });
    await page.locator('[data-quick="waiting"]').click();
    await expect.poll(() => announced(page)).toBe('4 selected, 4 hidden');
    await expect.poll(() => bar.locator('.count').textContent()).toBe('4 selected · 4 hidden');
    await page.locator('[data-quick="waiting"]').click();
    await expect.poll(() => announced(page)).toBe('4 selected');
    await expect.poll(() => list(page).locator('[role="row"][aria-selected="true"]').count()).toBe(4);
    await page.evaluate(() => (location.hash = '#/todos/inbox'));
    await bar.waitFor({ state: 'detached' });
    await page.evaluate(() => (location.hash = '#/todos'));
    await row(page, 'todo:a1').waitFor();
    expect(await list(page).locator('[role="row"][aria-selected="true"]').count()).toBe(0);
    expect(await bar.count()).toBe(0);
  });

  it('deletes a selection with hidden todos only after naming them, and one undo brings all back', async () => {
    const page = await openWith(four);
    await row(page, 'todo:a1').focus();
    await page.keyboard.press('Control+a');
    await page.locator('[data-quick="waiting"]').click();
    const bar = page.getByRole('toolbar', { name: 'Selection' });
    await expect.poll(() => bar.locator('.count').textContent()).toBe('4 selected · 4 hidden');
    await bar.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('menu', { name: '4 selected' }).getByRole('menuitem', { name: 'Delete' }).click();
    const confirm = page.getByRole('alertdialog');
    expect(await confirm.locator('h2').textContent()).toBe('Delete 4 todos, including 4 hidden by the filter?');
    await confirm.getByRole('button', { name: 'Delete 4' }).click();
    await bar.waitFor({ state: 'detached' });
    const archived = async () => Promise.all(four.map(async (todo) => (await stored(page, todo.id)).archived !== null));
    await expect.poll(archived).toEqual([true, true, true, true]);
    await page.keyboard.press('Control+z');
    await expect.poll(archived).toEqual([false, false, false, false]);
  });

  it('in the compact layout taps toggle rows while selecting, and the top bar completes them', async () => {
    const page = await openWith(four);
    await page.setViewportSize({ width: 480, height: 800 });
    const bar = page.getByRole('toolbar', { name: 'Selection' });
    await row(page, 'todo:a1').focus();
    await page.keyboard.press('x');
    await expect.poll(() => bar.textContent()).toContain('1 selected');
    expect(await bar.getByRole('button', { name: 'Cancel' }).count()).toBe(1);
    await row(page, 'todo:a3').click();
    await expect.poll(() => announced(page)).toBe('2 selected');
    await bar.getByRole('button', { name: 'Done' }).click();
    await expect.poll(async () => Promise.all(['todo:a1', 'todo:a2', 'todo:a3'].map(async (id) => (await taskOf(page, id)).done !== null))).toEqual([
      true,
      false,
      true,
    ]);
    await bar.waitFor({ state: 'detached' });
  });

  it('leaves Ctrl+A to a row title being edited', async () => {
    const page = await openWith(four);
    await row(page, 'todo:a2').focus();
    await page.keyboard.press('e');
    const field = row(page, 'todo:a2').locator('input');
    await field.waitFor();
    await page.keyboard.press('Control+a');
    await expect
      .poll(() => field.evaluate((input) => [(input as HTMLInputElement).selectionStart, (input as HTMLInputElement).selectionEnd]))
      .toEqual([0, 'Call the bank'.length]);
    expect(await page.getByRole('toolbar', { name: 'Selection' }).count()).toBe(0);
    expect(await list(page).locator('[role="row"][aria-selected="true"]').count()).toBe(0);
  });

  it('offers Select and Move to… in the row and card menus', async () => {
    const page = await openWith(four);
    await row(page, 'todo:a1').click({ button: 'right' });
    const menu = page.getByRole('menu', { name: 'Todo' });
    await menu.waitFor();
    for (const name of ['Select', 'Move to…']) {
      expect(await menu.getByRole('menuitem', { name }).getAttribute('aria-disabled')).not.toBe('true');
    }
    await menu.getByRole('menuitem', { name: 'Select' }).click();
    await expect.poll(() => row(page, 'todo:a1').getAttribute('aria-selected')).toBe('true');
    await page.keyboard.press('Escape');
    await expect.poll(() => announced(page)).toBe('Selection cleared');
    await page.getByRole('radiogroup', { name: 'Layout' }).getByRole('radio', { name: 'Board' }).click();
    await card(page, 'todo:a2').click({ button: 'right' });
    const cardMenu = page.getByRole('menu', { name: 'Card' });
    await cardMenu.waitFor();
    for (const name of ['Select', 'Move to…']) {
      expect(await cardMenu.getByRole('menuitem', { name }).getAttribute('aria-disabled')).not.toBe('true');
    }
    await cardMenu.getByRole('menuitem', { name: 'Move to…' }).click();
    const move = page.getByRole('menu', { name: 'Move Call the bank to…' });
    await move.waitFor();
    expect(await move.getByRole('menuitem', { name: 'To do' }).getAttribute('aria-disabled')).toBe('true');
  });
});

describe('dragging todos', () => {
  it('drags a card onto another status column, and Ctrl+Z undoes it', async () => {
    const page = await openWith(four);
    await page.getByRole('radiogroup', { name: 'Layout' }).getByRole('radio', { name: 'Board' }).click();
    await card(page, 'todo:a1').waitFor();
    await pickUpAndHover(page, card(page, 'todo:a1'), page.getByRole('region', { name: 'Waiting' }));
    await expect.poll(() => page.locator('[data-drag-ghost]').textContent()).toContain('Move to Waiting');
    await page.mouse.up();
    await expect.poll(async () => (await taskOf(page, 'todo:a1')).status).toBe('waiting');
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await taskOf(page, 'todo:a1')).status).toBe('todo');
  });

  it('drags a row onto a project in the navigation, and Ctrl+Z undoes it', async () => {
    const page = await openWith(four, [projectRecord('garden', 'Garden', 'green')]);
    const garden = page.locator('[data-drop-target="todos.nav"][data-nav-key="p:garden"]:visible').first();
    await garden.waitFor();
    await pickUpAndHover(page, row(page, 'todo:a3'), garden);
    await expect.poll(() => ghostLabel(page)).toBe('Move to Garden');
    await page.mouse.up();
    await expect.poll(async () => (await stored(page, 'todo:a3')).links?.project).toBe('project:garden');
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await stored(page, 'todo:a3')).links?.project ?? null).toBe(null);
  });

  it('drags a row onto the header of another status group of the list', async () => {
    const page = await openWith([...four, { id: 'todo:w1', title: 'Wait for the parcel', rank: 'a9', status: 'waiting' }], [], '#/todos?g=status');
    const header = list(page).locator('[role="row"][data-group-key="waiting"]');
    await header.waitFor();
    await pickUpAndHover(page, row(page, 'todo:a2'), header);
    await expect.poll(() => ghostLabel(page)).toBe('Move to Waiting');
    await page.mouse.up();
    await expect.poll(async () => (await taskOf(page, 'todo:a2')).status).toBe('waiting');
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await taskOf(page, 'todo:a2')).status).toBe('todo');
  });

  it('nests a row under another todo, and Ctrl+Z undoes it', async () => {
    const page = await openWith(four);
    await pickUpAndHover(page, row(page, 'todo:a3'), row(page, 'todo:a1'));
    await expect.poll(() => ghostLabel(page)).toBe('Nest under Water plants');
    await page.mouse.up();
    await expect.poll(async () => (await taskOf(page, 'todo:a3')).parentTask).toBe('todo:a1');
    await expect.poll(() => row(page, 'todo:a3').getAttribute('aria-level')).toBe('2');
    await page.keyboard.press('Control+z');
    await expect.poll(async () => (await taskOf(page, 'todo:a3')).parentTask ?? null).toBe(null);
  });

  it('reorders a row between two siblings, and Ctrl+Z undoes it', async () => {
    const page = await openWith(four);
    // The top quarter of "Call the bank": between it and "Water plants".
    await pickUpAndHover(page, row(page, 'todo:a4'), row(page, 'todo:a2'), { x: 0.5, y: 0.1 });
    await expect.poll(() => ghostLabel(page)).toBe('Move between sibling todos');
    await page.mouse.up();
    await expect.poll(() => rowIds(page)).toEqual(['todo:a1', 'todo:a4', 'todo:a2', 'todo:a3']);
    await page.keyboard.press('Control+z');
    await expect.poll(() => rowIds(page)).toEqual(['todo:a1', 'todo:a2', 'todo:a3', 'todo:a4']);
  });

  it('puts a drag back on Escape and changes nothing', async () => {
    const page = await openWith(four);
    const before = await taskOf(page, 'todo:a2');
    await pickUpAndHover(page, row(page, 'todo:a2'), row(page, 'todo:a4'));
    await expect.poll(() => ghostLabel(page)).toBe('Nest under Fix the gate');
    await page.keyboard.press('Escape');
    await expect.poll(() => announced(page)).toBe('Cancelled, back in place');
    await expect.poll(() => page.locator('[data-drag-ghost]').count()).toBe(0);
    await page.mouse.up();
    expect(await page.locator('[data-dragging]').count()).toBe(0);
    expect(await taskOf(page, 'todo:a2')).toEqual(before);
    expect(await rowIds(page)).toEqual(['todo:a1', 'todo:a2', 'todo:a3', 'todo:a4']);
  });

  it('refuses nesting a todo under its own descendant: the refusal shows and nothing changes', async () => {
    const page = await openWith([...four, { id: 'todo:c1', title: 'Buy soil', rank: 'a1', parentTask: 'todo:a1' }]);
    await row(page, 'todo:c1').waitFor();
    const before = await taskOf(page, 'todo:a1');
    await pickUpAndHover(page, row(page, 'todo:a1'), row(page, 'todo:c1'));
    await expect.poll(() => ghostLabel(page)).toBe('⊘ A todo cannot be nested under itself or its descendants');
    expect(await row(page, 'todo:c1').getAttribute('data-drop-state')).toBe('refused');
    await page.mouse.up();
    await expect
      .poll(() => page.getByText('A todo cannot be nested under itself or its descendants').count())
      .toBeGreaterThan(0);
    expect(await taskOf(page, 'todo:a1')).toEqual(before);
    expect(await taskOf(page, 'todo:c1')).toMatchObject({ parentTask: 'todo:a1' });
  });

  it('treats a press that moves 3 px as a click', async () => {
    const page = await openWith(four);
    await page.getByRole('radiogroup', { name: 'Layout' }).getByRole('radio', { name: 'Board' }).click();
    const title = card(page, 'todo:a2').locator('[data-card-title]');
    const box = (await title.boundingBox())!;
    await page.mouse.move(box.x + 10, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + 13, box.y + box.height / 2, { steps: 3 });
    await page.mouse.up();
    // The click opened the todo; no drag ever started.
    await page.getByRole('complementary', { name: 'Task details' }).getByRole('textbox', { name: 'Task title', exact: true }).waitFor();
    expect(await page.locator('[data-drag-ghost], [data-dragging]').count()).toBe(0);
    expect(await taskOf(page, 'todo:a2')).toMatchObject({ status: 'todo' });
  });

  it('drops a list row among the subtasks in the task details panel', async () => {
    const page = await openWith([...four, { id: 'todo:c1', title: 'Buy soil', rank: 'a1', parentTask: 'todo:a1' }]);
    await row(page, 'todo:a1').focus();
    await page.keyboard.press('Enter');
    const details = page.getByRole('complementary', { name: 'Task details' });
    const subtask = details.locator('[data-subtask-id="todo:c1"]');
    await subtask.waitFor();
    await pickUpAndHover(page, row(page, 'todo:a4'), subtask, { x: 0.5, y: 0.9 });
    await expect.poll(() => ghostLabel(page)).toBe('Move between sibling todos');
    await page.mouse.up();
    await expect.poll(async () => (await taskOf(page, 'todo:a4')).parentTask).toBe('todo:a1');
    await expect.poll(() => details.locator('[data-subtask-id]').evaluateAll((items) => items.map((item) => (item as HTMLElement).dataset.subtaskId))).toEqual([
      'todo:c1',
      'todo:a4',
    ]);
  });

  it('drags a whole selection: dropping one selected row moves every selected todo', async () => {
    const page = await openWith(four, [projectRecord('garden', 'Garden', 'green')]);
    await row(page, 'todo:a1').click({ modifiers: ['Control'] });
    await row(page, 'todo:a2').click({ modifiers: ['Shift'] });
    await expect.poll(() => announced(page)).toBe('2 selected');
    const garden = page.locator('[data-drop-target="todos.nav"][data-nav-key="p:garden"]:visible').first();
    await pickUpAndHover(page, row(page, 'todo:a2'), garden);
    await expect.poll(() => page.locator('[data-drag-ghost]').textContent()).toContain('2 todos');
    await page.mouse.up();
    await expect.poll(async () => [(await stored(page, 'todo:a1')).links?.project, (await stored(page, 'todo:a2')).links?.project]).toEqual([
      'project:garden',
      'project:garden',
    ]);
    await expect.poll(() => page.getByText('Moved 2 todos to Garden').count()).toBeGreaterThan(0);
  });
});
