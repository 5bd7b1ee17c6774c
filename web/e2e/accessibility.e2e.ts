// axe-core over every screen and overlay in both colour themes: the opening
// screen, the todos list and board with their menus, pickers, the
// when-popover and a todo's details, the tab
// and workspace menus, the palette, the shortcuts guide, Settings, the CSV
// review and the lock screen. A serious or critical violation fails the run;
// the figures of every screen are printed at the end.
import axe from 'axe-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { launchChromium, serveDist, type StaticServer } from './harness';
import { dayFrom, projectRecord, seedVault, todoRecord, type SeedTodo } from './todos-page-vault';

const PASSPHRASE = 'correct horse battery staple';
type Theme = 'light' | 'dark';

interface Finding {
  id: string;
  impact: string;
  help: string;
  nodes: string[];
}
interface Figure {
  theme: Theme;
  screen: string;
  serious: number;
  other: number;
}

let server: StaticServer;
let browser: Browser;
const contexts: BrowserContext[] = [];
const problems: string[] = [];
const figures: Figure[] = [];

beforeAll(async () => {
  server = await serveDist();
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
  const lines = figures.map((f) => `${f.theme.padEnd(6)} ${f.screen.padEnd(28)} serious/critical ${f.serious}  moderate/minor ${f.other}`);
  console.log(`axe-core ${axe.version}, violations per screen:\n${lines.join('\n')}`);
});
afterEach(async () => {
  expect(problems).toEqual([]);
  problems.length = 0;
  for (const context of contexts.splice(0)) await context.close();
});

async function newPage(theme: Theme): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1100, height: 760 }, colorScheme: theme, reducedMotion: 'reduce' });
  contexts.push(context);
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  return page;
}

/** Runs axe on the page as it stands; answers the serious and critical findings. */
async function audit(page: Page, theme: Theme, screen: string): Promise<string[]> {
  // Evaluated through the debugging protocol, so the page's content policy does not apply.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axe.source);
  const findings: Finding[] = await page.evaluate(async () => {
    const run = (window as unknown as { axe: typeof axe }).axe.run;
    const result = await run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact ?? 'minor',
      help: v.help,
      nodes: v.nodes.map((node) => `${node.target.join(' ')} ${node.failureSummary ?? ''}`.slice(0, 400)),
    }));
  });
  const serious = findings.filter((f) => f.impact === 'serious' || f.impact === 'critical');
  figures.push({ theme, screen, serious: serious.length, other: findings.length - serious.length });
  return serious.map((f) => `${theme} ${screen}: ${f.id} (${f.impact}) ${f.help}\n    ${f.nodes.join('\n    ')}`);
}

const seed: SeedTodo[] = [
  { id: 'todo:t1', title: 'Water plants', rank: 'a1', day: dayFrom(0) },
  { id: 'todo:t2', title: 'Call the bank', rank: 'a2', status: 'doing', day: dayFrom(-2), project: 'project:garden' },
  { id: 'todo:t3', title: 'Buy seeds', rank: 'a3', project: 'project:garden', deadline: dayFrom(3) },
  { id: 'todo:t4', title: 'Pick the tomatoes', rank: 'a1', parentTask: 'todo:t3', day: dayFrom(1) },
  { id: 'todo:t5', title: 'Post the letter', rank: 'a4', status: 'done' },
];

const rail = (page: Page) => page.locator('[data-rail]');
const todoRow = (page: Page, title: string) =>
  page.getByRole('treegrid', { name: 'Todos' }).locator('[role="row"][data-todo-id]').filter({ hasText: title });

async function closeOverlay(page: Page, overlay: ReturnType<Page['getByRole']>): Promise<void> {
  await page.keyboard.press('Escape');
  await overlay.waitFor({ state: 'detached' });
}

describe('accessibility audit', () => {
  it.each(['light', 'dark'] as const)('finds no serious or critical violation on any screen in the %s theme', async (theme) => {
    const found: string[] = [];
    const page = await newPage(theme);

    // The opening screen shows until the engine has loaded: its binary is held back meanwhile.
    let release = (): void => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/*.wasm', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(`${server.origin}/#/todos`);
    await page.getByRole('status').filter({ hasText: /^Opening your space…$/ }).waitFor();
    found.push(...(await audit(page, theme, 'opening')));
    release();
    await page.locator('[data-page="todos"]').waitFor();
    await page.unroute('**/*.wasm');
    await seedVault(page, [projectRecord('garden', 'Garden', 'teal'), ...seed.map(todoRecord)]);
    await todoRow(page, 'Pick the tomatoes').waitFor();
    expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
    found.push(...(await audit(page, theme, 'todos list')));

    // The row's menu, its date picker and its project picker.
    await todoRow(page, 'Water plants').click({ button: 'right' });
    const rowMenu = page.getByRole('menu', { name: 'Todo' });
    await rowMenu.waitFor();
    found.push(...(await audit(page, theme, 'row menu')));
    await closeOverlay(page, rowMenu);
    await todoRow(page, 'Water plants').focus();
    await page.keyboard.press('w');
    const picker = page.getByRole('dialog').last();
    await picker.waitFor();
    found.push(...(await audit(page, theme, 'when-popover')));
    await closeOverlay(page, picker);

    // The todo's details in the right panel.
    await page.locator('[role="row"][data-todo-id="todo:t3"]').focus();
    await page.keyboard.press('Enter');
    const details = page.getByRole('complementary', { name: 'Task details' });
    await details.getByRole('textbox', { name: 'Task title', exact: true }).waitFor();
    await details.locator('[data-subtask-id="todo:t4"]').waitFor();
    found.push(...(await audit(page, theme, 'todo details')));
    await details.getByRole('button', { name: 'Close task details' }).last().click();
    await details.waitFor({ state: 'detached' });
    await todoRow(page, 'Water plants').focus();
    await page.keyboard.press('Shift+F10');
    await rowMenu.waitFor();
    await rowMenu.getByRole('menuitem', { name: /project/i }).first().click();
    const projectPicker = page.getByRole('dialog').last();
    await projectPicker.waitFor();
    found.push(...(await audit(page, theme, 'project picker')));
    await page.keyboard.press('Escape');

    // A selection with its bulk bar, and the "Move to…" menu of the selection.
    await todoRow(page, 'Water plants').focus();
    await page.keyboard.press('x');
    await page.keyboard.press('Shift+ArrowDown');
    const bulkBar = page.getByRole('toolbar', { name: 'Selection' });
    await bulkBar.getByText('2 selected').waitFor();
    found.push(...(await audit(page, theme, 'bulk bar')));
    await page.keyboard.press('m');
    const moveMenu = page.getByRole('menu', { name: 'Move 2 todos to…' });
    await moveMenu.waitFor();
    found.push(...(await audit(page, theme, 'move menu')));
    await closeOverlay(page, moveMenu);
    await page.keyboard.press('Escape');
    await bulkBar.waitFor({ state: 'detached' });

    // The board and a card's menu.
    await page.getByRole('radiogroup', { name: 'Layout' }).getByRole('radio', { name: 'Board' }).click();
    const column = page.getByRole('region', { name: 'To do' });
    await column.getByRole('button', { name: /^Water plants/ }).waitFor();
    found.push(...(await audit(page, theme, 'todos board')));
    const card = column.locator('[data-card]', { hasText: 'Water plants' });
    await card.hover();
    await card.getByRole('button', { name: 'More' }).click();
    const cardMenu = page.getByRole('menu', { name: 'Card' });
    await cardMenu.waitFor();
    found.push(...(await audit(page, theme, 'card menu')));
    await closeOverlay(page, cardMenu);
    await page.getByRole('radiogroup', { name: 'Layout' }).getByRole('radio', { name: 'List' }).click();
    await todoRow(page, 'Water plants').waitFor();

    // The workspace menu of the tab strip, the palette and the shortcuts guide.
    await page.getByRole('button', { name: 'Tabs and workspace actions' }).click();
    const workspace = page.getByRole('menu').last();
    await workspace.waitFor();
    found.push(...(await audit(page, theme, 'workspace menu')));
    await closeOverlay(page, workspace);
    await page.keyboard.press('Control+k');
    const palette = page.getByRole('dialog', { name: 'Search tasks and commands' });
    await palette.waitFor();
    await page.keyboard.type('water');
    await palette.getByRole('option').first().waitFor();
    found.push(...(await audit(page, theme, 'command palette')));
    await closeOverlay(page, palette);
    await page.keyboard.press('F1');
    const guide = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    await guide.waitFor();
    found.push(...(await audit(page, theme, 'shortcuts guide')));
    await closeOverlay(page, guide);

    // Settings and the review of a CSV file.
    await rail(page).getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    found.push(...(await audit(page, theme, 'settings')));
    await page.getByText('Import tasks from CSV').click();
    await page.getByLabel('Task CSV').setInputFiles({
      name: 'tasks.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from('Title,Notes\nWater plants,\nRepot the fern,soon\n'),
    });
    await page.getByText('Reviewed file: tasks.csv').waitFor();
    found.push(...(await audit(page, theme, 'csv review')));

    // Password protection, then the lock screen.
    await page.keyboard.press('Escape');
    await page.getByRole('heading', { name: 'Settings' }).waitFor({ state: 'detached' });
    await rail(page).getByRole('button', { name: 'Lock', exact: true }).click();
    const prompt = page.getByRole('dialog', { name: 'Turn on password protection' });
    await prompt.waitFor();
    found.push(...(await audit(page, theme, 'passphrase dialog')));
    await prompt.getByLabel('New passphrase').fill(PASSPHRASE);
    await prompt.getByLabel('Repeat passphrase').fill(PASSPHRASE);
    await prompt.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('button', { name: 'Unlock your space' }).waitFor();
    found.push(...(await audit(page, theme, 'lock screen')));

    expect(found).toEqual([]);
  });
});
