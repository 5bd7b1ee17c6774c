// The todo detail panel and the when-popover in Chromium on an unlocked
// vault: opening from a row, a key and a sheet route, drafts that survive a
// reload or a blank title, task settings, subtasks, the delete flow's every
// answer, and planning from the when-popover.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { dayFrom, projectRecord, seedVault, storedRecords, todoRecord, type SeedTodo } from './todos-page-vault';

const suite = browserSuite();

async function openWith(records: readonly Record<string, unknown>[], route = '#/todos'): Promise<Page> {
  const page = await suite.page();
  await page.goto(`${suite.app}/${route}`);
  await page.waitForSelector('[data-page="todos"]');
  await seedVault(page, records);
  return page;
}

const seed = (todos: readonly SeedTodo[]) => todos.map(todoRecord);
const list = (page: Page) => page.getByRole('treegrid', { name: 'Todos' });
const row = (page: Page, text: string) => list(page).locator('[role="row"][data-todo-id]').filter({ hasText: text });
const panel = (page: Page) => page.getByRole('complementary', { name: 'Task details' });
const titleField = (page: Page) => panel(page).getByRole('textbox', { name: 'Task title', exact: true });

async function stored(page: Page, id: string): Promise<Record<string, unknown> | undefined> {
  return (await storedRecords(page)).find((record) => record.id === id);
}

const two: SeedTodo[] = [
  { id: 'item:a1', title: 'Water plants', rank: 'a1' },
  { id: 'item:a2', title: 'Call the bank', rank: 'a2' },
];

describe('todo details', () => {
  it('opens an existing todo from a click, Enter and a sheet route, never as unavailable', async () => {
    const page = await openWith(seed(two));
    await row(page, 'Water plants').dblclick();
    await expect.poll(() => titleField(page).inputValue()).toBe('Water plants');
    expect(await page.getByText('This task is no longer available').count()).toBe(0);

    await row(page, 'Call the bank').focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => titleField(page).inputValue()).toBe('Call the bank');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Task title');

    await page.evaluate(() => (location.hash = '#/todos?sheet=todo/item:a1'));
    const sheet = page.getByRole('complementary', { name: 'Todo details' });
    await expect.poll(() => sheet.getByRole('textbox', { name: 'Task title', exact: true }).inputValue()).toBe('Water plants');
    expect(await panel(page).count()).toBe(0);
    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });
    await expect.poll(() => page.evaluate(() => location.hash)).toBe('#/todos');

    // A todo route opens it as well.
    await page.evaluate(() => (location.hash = '#/todos/item%3Aa2'));
    await expect.poll(() => titleField(page).inputValue()).toBe('Call the bank');
  });

  it('stores title and notes on leaving the field, and keeps a blank title as a draft', async () => {
    const page = await openWith(seed(two));
    await row(page, 'Water plants').click();
    await titleField(page).fill('Water the plants');
    const notes = panel(page).getByRole('textbox', { name: 'Task notes' });
    await notes.click();
    await expect.poll(async () => (await stored(page, 'item:a1'))?.title).toBe('Water the plants');
    await notes.fill('Twice a week');
    await titleField(page).click();
    await expect.poll(async () => Boolean((await stored(page, 'item:a1'))?.body)).toBe(true);

    await page.reload();
    await row(page, 'Water the plants').click();
    await expect.poll(() => titleField(page).inputValue()).toBe('Water the plants');
    await expect.poll(() => panel(page).getByRole('textbox', { name: 'Task notes' }).inputValue()).toBe('Twice a week');

    await titleField(page).fill('   ');
    await row(page, 'Call the bank').click();
    await panel(page).getByRole('alert').filter({ hasText: 'Enter a todo title before closing. Your draft is still here.' }).waitFor();
    expect(await titleField(page).inputValue()).toBe('   ');
    expect((await stored(page, 'item:a1'))?.title).toBe('Water the plants');
    await titleField(page).fill('Plants');
    await row(page, 'Call the bank').click();
    await expect.poll(() => titleField(page).inputValue()).toBe('Call the bank');
    await expect.poll(async () => (await stored(page, 'item:a1'))?.title).toBe('Plants');
  });

  it('changes project, date and reminder from the task settings', async () => {
    const page = await openWith([...seed(two), projectRecord('garden', 'Garden', 'teal')]);
    await row(page, 'Water plants').click();
    const settings = panel(page).getByRole('region', { name: 'Task settings' });
    await settings.getByRole('combobox', { name: 'Project' }).selectOption({ label: 'Garden' });
    await expect.poll(async () => ((await stored(page, 'item:a1'))?.links as { project?: string } | undefined)?.project).toBe('project:garden');

    const day = dayFrom(5);
    await settings.getByLabel('Task date').fill(day);
    await expect.poll(async () => ((await stored(page, 'item:a1'))?.task as { day?: string }).day).toBe(day);

    await settings.getByLabel('Task reminder').fill(`${day}T07:30`);
    await expect
      .poll(async () => ((await stored(page, 'item:a1'))?.reminders as Array<{ at?: string }> | undefined)?.[0]?.at)
      .toBe(`${day}T07:30:00`);

    await settings.getByLabel('Task date').fill('');
    await expect.poll(async () => ((await stored(page, 'item:a1'))?.task as { day?: string }).day ?? null).toBe(null);
  });

  it('adds, completes and moves out subtasks', async () => {
    const page = await openWith(seed(two));
    await row(page, 'Water plants').click();
    const section = panel(page).getByRole('region', { name: 'Todo subtasks' });
    const field = section.getByRole('textbox', { name: 'New subtask' });
    await field.fill('Fill the can');
    await page.keyboard.press('Enter');
    await section.getByRole('textbox', { name: 'Subtask title' }).first().waitFor();
    await field.fill('Check the soil');
    // Leaving the form with text adds it.
    await titleField(page).click();
    await expect.poll(() => section.getByRole('textbox', { name: 'Subtask title' }).count()).toBe(2);
    await expect.poll(() => field.inputValue()).toBe('');
    await expect.poll(() => section.locator('.progress').textContent()).toBe('0/2');

    await section.getByRole('checkbox', { name: 'Complete subtask Fill the can' }).click();
    await expect.poll(() => section.locator('.progress').textContent()).toBe('1/2');

    await section.getByRole('button', { name: 'Move Check the soil to top level' }).click();
    await expect.poll(() => section.locator('.progress').textContent()).toBe('1/1');
    await row(page, 'Check the soil').waitFor();

    // The parent choice never offers the todo itself; choosing one nests it, and the parent opens from it.
    await row(page, 'Check the soil').focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => titleField(page).inputValue()).toBe('Check the soil');
    await panel(page).getByText('Move todo').click();
    const parentChoice = panel(page).getByRole('combobox', { name: 'Parent todo' });
    expect(await parentChoice.locator('option').allTextContents()).not.toContain('Check the soil');
    await parentChoice.selectOption({ label: 'Water plants' });
    await panel(page).getByRole('button', { name: 'Open parent todo' }).click();
    await expect.poll(() => titleField(page).inputValue()).toBe('Water plants');
    await expect.poll(() => section.locator('.progress').textContent()).toBe('1/2');

    // Escape in the field drops its text.
    await field.fill('Never mind');
    await field.press('Escape');
    await expect.poll(() => field.inputValue()).toBe('');
    await titleField(page).click();
    expect(await section.getByRole('textbox', { name: 'Subtask title' }).count()).toBe(2);
  });

  it('plans from the when-popover: w on a row, the consequence line first, then Tomorrow', async () => {
    const planned = { ...todoRecord({ id: 'item:r1', title: 'Renew passport', rank: 'a1', day: dayFrom(3) }), reminders: [{ key: 'r1', offset: -15 }] };
    const page = await openWith([planned]);
    await row(page, 'Renew passport').focus();
    await page.keyboard.press('w');
    const popover = page.getByRole('dialog', { name: 'When: Renew passport' });
    await popover.waitFor();
    const tomorrow = popover.getByRole('group', { name: 'Day' }).getByRole('button', { name: /^Tomorrow/ });
    await tomorrow.hover();
    await popover.getByText(/^Reminder moves to /).waitFor();
    await tomorrow.click();
    await popover.waitFor({ state: 'detached' });
    await expect.poll(async () => ((await stored(page, 'item:r1'))?.task as { day?: string }).day).toBe(dayFrom(1));

    // Typed phrases: a date applies, anything else says so.
    await row(page, 'Renew passport').focus();
    await page.keyboard.press('w');
    const field = popover.getByRole('textbox', { name: 'When' });
    await field.fill('call mum tomorrow');
    await popover.getByRole('button', { name: 'Not a date' }).waitFor();
    await field.fill('+7d');
    await page.keyboard.press('Enter');
    await popover.waitFor({ state: 'detached' });
    await expect.poll(async () => ((await stored(page, 'item:r1'))?.task as { day?: string }).day).toBe(dayFrom(7));

    // The row's day chip opens it too; No date takes the day away.
    await row(page, 'Renew passport').getByRole('button', { name: /^When: / }).click();
    await popover.getByRole('group', { name: 'Day' }).getByRole('button', { name: /^No date/ }).click();
    await popover.waitFor({ state: 'detached' });
    await expect.poll(async () => ((await stored(page, 'item:r1'))?.task as { day?: string }).day ?? null).toBe(null);
  });

  it('runs every answer of the delete flow from the panel', async () => {
    const page = await openWith(seed([...two, { id: 'item:a3', title: 'Buy stamps', rank: 'a3' }]));
    // A todo with its own time and a note is asked about.
    await row(page, 'Water plants').click();
    await panel(page).getByRole('textbox', { name: 'Task notes' }).fill('Keep me');
    await titleField(page).click();
    await expect.poll(async () => Boolean((await stored(page, 'item:a1'))?.body)).toBe(true);
    await row(page, 'Water plants').focus();
    await page.keyboard.press('w');
    const popover = page.getByRole('dialog', { name: 'When: Water plants' });
    await popover.getByRole('textbox', { name: 'When' }).fill('jutri 10:00');
    await page.keyboard.press('Enter');
    await popover.waitFor({ state: 'detached' });
    await expect.poll(async () => Boolean((await stored(page, 'item:a1'))?.time)).toBe(true);

    // On a focused row a click edits the title; Enter opens it.
    await row(page, 'Water plants').focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => titleField(page).inputValue()).toBe('Water plants');
    const question = page.getByRole('alertdialog');
    await panel(page).getByRole('button', { name: 'Delete todo' }).click();
    await question.getByRole('button', { name: 'Cancel' }).click();
    await question.waitFor({ state: 'detached' });
    expect(await stored(page, 'item:a1')).toBeDefined();

    await panel(page).getByRole('button', { name: 'Delete todo' }).click();
    await question.getByRole('button', { name: 'Keep the note' }).click();
    await expect.poll(async () => (await stored(page, 'item:a1'))?.time ?? null).toBe(null);
    const kept = await stored(page, 'item:a1');
    expect(kept?.body).toBeDefined();
    expect(kept?.task).toBeDefined();
    await panel(page).getByRole('alert').count().then((n) => expect(n).toBe(0));

    await panel(page).getByRole('button', { name: 'Delete todo' }).click();
    await question.getByRole('button', { name: 'Delete', exact: true }).click();
    // A deleted todo is kept archived, so that it can be recovered.
    await expect.poll(async () => Boolean((await stored(page, 'item:a1'))?.archived)).toBe(true);
    await panel(page).getByText('This task is no longer available').waitFor();

    // A todo nothing depends on goes without a question.
    await row(page, 'Buy stamps').click();
    await panel(page).getByRole('button', { name: 'Delete todo' }).click();
    await expect.poll(async () => Boolean((await stored(page, 'item:a3'))?.archived)).toBe(true);
    await panel(page).getByText('This task is no longer available').waitFor();
  });
});

describe('record reminders', () => {
  const reminders = async (page: Page) =>
    ((await stored(page, 'project:garden'))?.reminders ?? []) as Array<{ key: string; at?: string; label?: string; handled?: string; snoozed?: string }>;

  it('adds a reminder from the palette with a typed label and Enter, then lists, handles, snoozes and removes', async () => {
    const page = await openWith([projectRecord('garden', 'Garden', 'teal')], '#/todos');
    await page.evaluate(() => (location.hash = '#/todos/p/garden'));
    await page.getByRole('button', { name: 'Name: Garden' }).waitFor();
    const section = page.getByRole('region', { name: 'Reminders' });
    expect(await section.count()).toBe(0);

    await page.getByRole('button', { name: 'Name: Garden' }).focus();
    await page.keyboard.press('Control+k');
    const palette = page.getByRole('dialog', { name: 'Search tasks and commands' });
    await palette.waitFor();
    await page.keyboard.type('> add rem');
    await palette.getByRole('option', { name: /Add reminder…/ }).waitFor();
    await page.keyboard.press('Enter');
    const popover = page.getByRole('dialog', { name: 'Add reminder' });
    const label = popover.getByRole('combobox', { name: 'What about? (optional)' });
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('What about? (optional)');
    await label.pressSequentially('Buy seeds');
    await page.keyboard.press('Enter');
    await popover.waitFor({ state: 'detached' });
    await expect.poll(async () => (await reminders(page)).map(({ at, label: text }) => ({ at, label: text }))).toEqual([
      { at: `${dayFrom(1)}T09:00:00`, label: 'Buy seeds' },
    ]);
    await section.getByText('Buy seeds').waitFor();
    await section.getByText('Tomorrow 09:00').waitFor();

    // Two more from the section's button: the next preset, then the first one.
    for (const text of ['Order pots', 'Call the nursery']) {
      await section.getByRole('button', { name: 'Add reminder' }).click();
      await popover.waitFor();
      await label.fill(text);
      await label.press('ArrowDown');
      await popover.getByRole('button', { name: 'Add reminder ↵' }).click();
      await popover.waitFor({ state: 'detached' });
      await section.getByText(text).waitFor();
    }
    await expect.poll(async () => (await reminders(page)).length).toBe(3);

    // Done twice in quick succession handles it once.
    const first = section.locator('[data-reminder-key]').filter({ hasText: 'Buy seeds' });
    await first.getByRole('button', { name: 'Done' }).evaluate((button: HTMLElement) => {
      button.click();
      button.click();
    });
    await expect.poll(async () => Boolean((await reminders(page)).find((entry) => entry.label === 'Buy seeds')?.handled)).toBe(true);
    await first.waitFor({ state: 'detached' });
    await expect.poll(() => page.getByRole('group', { name: 'Notification' }).filter({ hasText: 'Done · Buy seeds' }).count()).toBe(1);

    const pots = section.locator('[data-reminder-key]').filter({ hasText: 'Order pots' });
    // Actions pause briefly after each; the buttons are disabled meanwhile.
    await expect.poll(() => pots.getByRole('button', { name: 'More for this reminder' }).isEnabled()).toBe(true);
    await pots.getByRole('button', { name: 'More for this reminder' }).click();
    await page.getByRole('menu', { name: 'Reminder' }).getByRole('menuitem', { name: 'Snooze…' }).click();
    await page.getByRole('menu', { name: 'Snooze' }).getByRole('menuitem', { name: 'Next week' }).click();
    await expect.poll(async () => Boolean((await reminders(page)).find((entry) => entry.label === 'Order pots')?.snoozed)).toBe(true);

    const nursery = section.locator('[data-reminder-key]').filter({ hasText: 'Call the nursery' });
    await expect.poll(async () => (await nursery.getByRole('button', { name: 'More for this reminder' }).isEnabled())).toBe(true);
    await nursery.getByRole('button', { name: 'More for this reminder' }).click();
    await page.getByRole('menu', { name: 'Reminder' }).getByRole('menuitem', { name: 'Remove' }).click();
    await expect.poll(async () => (await reminders(page)).some((entry) => entry.label === 'Call the nursery')).toBe(false);
  });

  it('keeps the popover open with the message when an add is refused', async () => {
    const page = await openWith([projectRecord('garden', 'Garden', 'teal')], '#/todos');
    await page.evaluate(() => (location.hash = '#/todos/p/garden'));
    await page.getByRole('button', { name: 'Name: Garden' }).waitFor();
    // Fresh reminder keys come from the clock and random bytes; pinning both makes the second key a duplicate.
    await page.evaluate(() => {
      Date.now = () => 1_790_000_000_000;
      const fill = (array: Uint8Array) => array.fill(7);
      crypto.getRandomValues = fill as typeof crypto.getRandomValues;
    });
    const popover = page.getByRole('dialog', { name: 'Add reminder' });
    for (const text of ['First', 'Second']) {
      await page.getByRole('button', { name: 'Tasks actions' }).click();
      await page.getByRole('menuitem', { name: 'Add reminder…' }).click();
      await popover.waitFor();
      await popover.getByRole('combobox', { name: 'What about? (optional)' }).fill(text);
      await page.keyboard.press('Enter');
      if (text === 'First') await popover.waitFor({ state: 'detached' });
    }
    await popover.getByRole('alert').filter({ hasText: 'That reminder exists already' }).waitFor();
    expect(await popover.getByRole('combobox', { name: 'What about? (optional)' }).inputValue()).toBe('Second');
    await page.keyboard.press('Escape');
    await popover.waitFor({ state: 'detached' });
    expect((await reminders(page)).map((entry) => entry.label)).toEqual(['First']);
  });
});
