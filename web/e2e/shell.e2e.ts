// The application shell in Chromium on an unlocked vault (a first start opens
// a device-protected vault silently): routes, rail, tabs, history, overlays,
// toasts with Undo, and the sidebar and right panel at the three window sizes.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { announcement, browserSuite } from './fixture';

const suite = browserSuite();

async function openApp(route = '', size = { width: 1100, height: 760 }): Promise<Page> {
  const page = await suite.page();
  await page.setViewportSize(size);
  await page.goto(`${suite.app}/${route}`);
  await page.waitForSelector('[data-page-region]');
  return page;
}

const hash = (page: Page) => page.evaluate(() => location.hash);
const announced = (page: Page) => announcement(page);
const tabCaptions = (page: Page) => page.getByRole('tab').evaluateAll((tabs) => tabs.map((tab) => tab.getAttribute('aria-label')));

async function visit(page: Page, route: string): Promise<void> {
  await page.evaluate((next) => {
    location.hash = next;
  }, route);
}

describe('routes', () => {
  it('starts at #/todos with Back disabled when no route is given', async () => {
    const page = await openApp();
    await expect.poll(() => hash(page)).toBe('#/todos');
    expect(await page.getByRole('button', { name: 'Back', exact: true }).isDisabled()).toBe(true);
  });

  it('follows redirects with replacing navigations', async () => {
    const page = await openApp('#/todos');
    // The todos page sends an unknown project to #/todos, so the project route needs a real project.
    const sidebar = page.locator('[data-sidebar]');
    await sidebar.getByRole('button', { name: 'New project' }).click();
    await sidebar.getByRole('textbox', { name: 'Project name' }).fill('Garden');
    await page.keyboard.press('Enter');
    await sidebar.getByRole('link', { name: 'Garden' }).waitFor();
    for (const [route, target] of [
      ['#/', '#/todos'],
      ['#/inbox', '#/todos'],
      ['#/todos/', '#/todos'],
      ['#/todos/all', '#/todos'],
      ['#/todos/anytime', '#/todos/inbox'],
      ['#/todos/today/more', '#/todos/today'],
      ['#/todos/p', '#/todos'],
      ['#/todos/p/garden/more', '#/todos/p/garden'],
      ['#/todos/upcoming?g=day', '#/todos/upcoming?g=day'],
      ['#/projects', '#/todos'],
      ['#/calendar/day', '#/todos'],
      ['#/plan', '#/todos'],
    ] as const) {
      await visit(page, route);
      await expect.poll(() => hash(page), { message: route }).toBe(target);
    }
    // Every redirect replaced the entry its visit pushed.
    for (let step = 0; step < 3; step++) await page.getByRole('button', { name: 'Back', exact: true }).click();
    await expect.poll(() => hash(page)).toBe('#/todos/upcoming?g=day');
  });

  it('shows the unavailable notice with the way back for routes outside this product', async () => {
    const page = await openApp('#/todos/today');
    await visit(page, '#/mail');
    await page.getByText('This page is unavailable.').waitFor();
    expect(await tabCaptions(page)).toEqual(['Today']);
    await page.getByRole('button', { name: 'Go to Todo' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos');
  });

  it('opens Settings at #/settings and keeps the active tab route', async () => {
    const page = await openApp('#/todos/today');
    await visit(page, '#/settings');
    await page.locator('[data-settings-panel]').waitFor();
    await expect.poll(() => hash(page)).toBe('#/todos/today');
    await page.getByRole('button', { name: 'Back to tasks' }).click();
    await page.locator('[data-settings-panel]').waitFor({ state: 'detached' });
  });

  it('goes back and forward through the history', async () => {
    const page = await openApp('#/todos');
    await page.locator('[data-rail]').getByRole('button', { name: 'Today' }).click();
    await page.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos/done');
    const back = page.getByRole('button', { name: 'Back', exact: true });
    const forward = page.getByRole('button', { name: 'Forward', exact: true });
    await back.click();
    await expect.poll(() => hash(page)).toBe('#/todos/today');
    await back.click();
    await expect.poll(() => hash(page)).toBe('#/todos');
    expect(await back.isDisabled()).toBe(true);
    await forward.click();
    await expect.poll(() => hash(page)).toBe('#/todos/today');
    await page.keyboard.press('Alt+ArrowRight');
    await expect.poll(() => hash(page)).toBe('#/todos/done');
    expect(await forward.isDisabled()).toBe(true);
  });
});

describe('rail', () => {
  it('shows each view and marks it current', async () => {
    const page = await openApp('#/todos');
    for (const [label, route] of [
      ['Inbox', '#/todos/inbox'],
      ['Today', '#/todos/today'],
      ['Upcoming', '#/todos/upcoming'],
      ['Done', '#/todos/done'],
      ['All tasks', '#/todos'],
    ] as const) {
      const tool = page.locator('[data-rail]').getByRole('button', { name: label, exact: true });
      await tool.click();
      await expect.poll(() => hash(page)).toBe(route);
      expect(await tool.getAttribute('aria-current')).toBe('page');
    }
  });

  it('toggles the projects sidebar, the theme and Settings, and asks before locking an unprotected vault', async () => {
    const page = await openApp('#/todos');
    const rail = page.locator('[data-rail]');
    const projects = rail.getByRole('button', { name: 'Projects' });
    expect(await projects.getAttribute('aria-pressed')).toBe('true');
    await projects.click();
    await page.locator('[data-sidebar]').waitFor({ state: 'detached' });
    expect(await projects.getAttribute('aria-pressed')).toBe('false');
    expect(await rail.getByRole('button', { name: 'Show sidebar' }).getAttribute('aria-expanded')).toBe('false');
    await projects.click();
    await page.locator('[data-sidebar]').waitFor();

    const before = await page.getAttribute('html', 'data-theme');
    await rail.getByRole('button', { name: 'Switch colour theme' }).click();
    await expect.poll(() => page.getAttribute('html', 'data-theme')).not.toBe(before);

    await rail.getByRole('button', { name: 'Settings' }).click();
    await page.locator('[data-settings-panel]').waitFor();
    await rail.getByRole('button', { name: 'Today' }).click();
    await page.locator('[data-settings-panel]').waitFor({ state: 'detached' });

    await rail.getByRole('button', { name: 'Lock' }).click();
    const prompt = page.getByRole('dialog');
    await prompt.waitFor();
    await prompt.getByRole('button', { name: 'Cancel' }).click();
    await prompt.waitFor({ state: 'detached' });
  });

  it('enters and leaves focus mode from the workspace menu and opens Settings by key', async () => {
    const page = await openApp('#/todos');
    await page.getByRole('button', { name: 'Tabs and workspace actions' }).click();
    await page.getByRole('menuitem', { name: 'Enter focus mode' }).click();
    await page.locator('[data-sidebar]').waitFor({ state: 'detached' });
    expect(await page.locator('[data-rail-tool]').count()).toBe(0);
    await page.getByRole('button', { name: 'Exit focus mode' }).click();
    await page.locator('[data-sidebar]').waitFor();
    await page.keyboard.press('Control+Comma');
    await page.locator('[data-settings-panel]').waitFor();
  });

  it('rearranges tools by keyboard and menu and keeps the arrangement after a reload', async () => {
    const page = await openApp('#/todos');
    const order = () => page.locator('[data-rail-tool]').evaluateAll((tools) => tools.map((tool) => tool.getAttribute('data-rail-tool')));
    expect(await order()).toEqual(['new-tab', 'search', 'all', 'inbox', 'today', 'upcoming', 'done', 'lists', 'theme', 'settings']);
    await page.locator('[data-rail-tool="today"]').focus();
    await page.keyboard.press('Alt+Shift+ArrowUp');
    await expect.poll(order).toEqual(['new-tab', 'search', 'all', 'today', 'inbox', 'upcoming', 'done', 'lists', 'theme', 'settings']);
    await expect.poll(() => announced(page)).toBe('Today moved to the top area');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-rail-tool'))).toBe('today');
    await page.keyboard.press('Alt+Shift+ArrowRight');
    await expect.poll(order).toEqual(['new-tab', 'search', 'all', 'inbox', 'upcoming', 'done', 'lists', 'theme', 'settings', 'today']);

    await page.locator('[data-rail-tool="new-tab"]').focus();
    await page.keyboard.press('Shift+F10');
    const menu = page.getByRole('menu', { name: 'Arrange rail' });
    expect(await menu.getByRole('menuitem', { name: 'Move up' }).getAttribute('aria-disabled')).toBe('true');
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });

    await page.reload();
    await page.waitForSelector('[data-page-region]');
    await expect.poll(order).toEqual(['new-tab', 'search', 'all', 'inbox', 'upcoming', 'done', 'lists', 'theme', 'settings', 'today']);
    await page.locator('[data-rail-tool="today"]').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Reset rail order' }).click();
    await expect.poll(order).toEqual(['new-tab', 'search', 'all', 'inbox', 'today', 'upcoming', 'done', 'lists', 'theme', 'settings']);
  });

  it('moves a tool by dragging it into the other area', async () => {
    const page = await openApp('#/todos');
    const source = await page.locator('[data-rail-tool="done"]').boundingBox();
    const target = await page.locator('[data-rail-tool="settings"]').boundingBox();
    if (!source || !target) throw new Error('rail tools are not laid out');
    await page.mouse.move(source.x + 20, source.y + 20);
    await page.mouse.down();
    await page.mouse.move(source.x + 20, source.y + 40, { steps: 3 });
    await page.mouse.move(target.x + 20, target.y + 8, { steps: 8 });
    await page.mouse.up();
    await expect
      .poll(() => page.locator('[data-rail] [role="group"][aria-label="Bottom tools"] [data-rail-tool]').evaluateAll((tools) => tools.map((t) => t.getAttribute('data-rail-tool'))))
      .toEqual(['theme', 'done', 'settings']);
  });
});

describe('tabs', () => {
  // A tab's pin and close buttons are for the pointer; the keyboard and screen
  // readers reach the same actions through the tab's keys and menu.
  const tabButton = (page: Page, label: string) => page.locator(`[data-region="tabs"] button[aria-label="${label}"]`);

  it('opens, pins, reorders and closes tabs, and brings pinned tabs back after a reload', async () => {
    const page = await openApp('#/todos/today');
    await page.getByRole('button', { name: 'New tab' }).click();
    await expect.poll(() => tabCaptions(page)).toEqual(['Today', 'Todos']);
    await expect.poll(() => announced(page)).toBe('New tab opened.');
    await page.locator('[data-rail]').getByRole('button', { name: 'Upcoming' }).click();
    await expect.poll(() => tabCaptions(page)).toEqual(['Today', 'Upcoming']);

    await tabButton(page, 'Pin tab Upcoming').click();
    await expect.poll(() => announced(page)).toBe('Tab pinned.');
    expect(await tabButton(page, 'Close tab Upcoming').count()).toBe(0);

    await page.getByRole('tab', { name: 'Upcoming' }).focus();
    await page.keyboard.press('Alt+Shift+ArrowLeft');
    await expect.poll(() => tabCaptions(page)).toEqual(['Upcoming', 'Today']);
    await expect.poll(() => announced(page)).toBe('Moved Upcoming to position 1 of 2');

    await page.keyboard.press('Delete');
    await expect.poll(() => announced(page)).toBe('Unpin this tab before closing it.');
    await page.getByRole('tab', { name: 'Today' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos/today');
    await tabButton(page, 'Close tab Today').click();
    await expect.poll(() => tabCaptions(page)).toEqual(['Upcoming']);
    await expect.poll(() => hash(page)).toBe('#/todos/upcoming');

    await page.getByRole('button', { name: 'New tab' }).click();
    await expect.poll(() => tabCaptions(page)).toEqual(['Upcoming', 'Todos']);
    await page.reload();
    await page.waitForSelector('[data-page-region]');
    await expect.poll(() => tabCaptions(page)).toEqual(['Upcoming', 'Todos']);
    expect(await tabButton(page, 'Unpin tab Upcoming').getAttribute('aria-pressed')).toBe('true');
  });

  it('reorders tabs by dragging and cancels a drop far below the strip', async () => {
    const page = await openApp('#/todos/inbox');
    await page.getByRole('button', { name: 'New tab' }).click();
    await page.locator('[data-rail]').getByRole('button', { name: 'Today' }).click();
    await expect.poll(() => tabCaptions(page)).toEqual(['Inbox', 'Today']);
    const drag = async (dy: number) => {
      const from = await page.getByRole('tab', { name: 'Today' }).boundingBox();
      const to = await page.getByRole('tab', { name: 'Inbox' }).boundingBox();
      if (!from || !to) throw new Error('tabs are not laid out');
      await page.mouse.move(from.x + 20, from.y + 10);
      await page.mouse.down();
      await page.mouse.move(from.x + 10, from.y + 10, { steps: 3 });
      await page.mouse.move(to.x + 5, to.y + 10 + dy, { steps: 8 });
      await page.mouse.up();
    };
    await drag(60);
    await expect.poll(() => tabCaptions(page)).toEqual(['Inbox', 'Today']);
    await drag(0);
    await expect.poll(() => tabCaptions(page)).toEqual(['Today', 'Inbox']);
  });

  it('offers the tab menu with close actions disabled when nothing unpinned is left', async () => {
    const page = await openApp('#/todos');
    await page.getByRole('tab', { name: 'Todos' }).click({ button: 'right' });
    const menu = page.getByRole('menu', { name: 'Tab actions' });
    expect(await menu.getByRole('menuitem', { name: 'Close other tabs' }).getAttribute('aria-disabled')).toBe('true');
    await menu.getByRole('menuitem', { name: 'Duplicate tab' }).click();
    await expect.poll(() => tabCaptions(page)).toEqual(['Todos', 'Todos']);
  });
});

describe('overlays', () => {
  it('closes the topmost overlay first with Escape', async () => {
    const page = await openApp('#/todos', { width: 390, height: 844 });
    await page.getByRole('button', { name: 'Open right sidebar' }).click();
    const panel = page.getByRole('dialog', { name: 'Task details' });
    await panel.waitFor();
    await page.getByRole('tab', { name: 'Todos' }).focus();
    await page.keyboard.press('Shift+F10');
    const menu = page.getByRole('menu', { name: 'Tab actions' });
    await menu.waitFor();
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
    expect(await panel.isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
  });

  it('moves through menu items by keyboard, wrapping, and chooses with Enter', async () => {
    const page = await openApp('#/todos');
    await page.getByRole('button', { name: 'Tabs and workspace actions' }).click();
    const menu = page.getByRole('menu', { name: 'Tabs and workspace actions' });
    await page.keyboard.press('ArrowUp');
    expect(await menu.locator('.active').textContent()).toContain('Back up');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await menu.waitFor({ state: 'detached' });
    await expect.poll(() => tabCaptions(page)).toEqual(['Todos', 'Todos']);
  });

  it('undoes a transaction from its toast, only while it is the newest, and renames a project from its crumb', async () => {
    const page = await openApp('#/todos');
    const sidebar = page.locator('[data-sidebar]');
    for (const name of ['Garden', 'House']) {
      await sidebar.getByRole('button', { name: 'New project' }).click();
      await sidebar.getByRole('textbox', { name: 'Project name' }).fill(name);
      await page.keyboard.press('Enter');
      await sidebar.getByRole('link', { name }).waitFor();
    }
    const toasts = page.getByRole('group', { name: 'Notification' });
    await expect.poll(() => toasts.count()).toBe(2);
    const garden = toasts.filter({ hasText: 'Created project Garden' });
    const house = toasts.filter({ hasText: 'Created project House' });
    expect(await garden.getByRole('button', { name: 'Undo' }).isDisabled()).toBe(true);
    await house.getByRole('button', { name: 'Undo' }).click();
    await sidebar.getByRole('link', { name: 'House' }).waitFor({ state: 'detached' });
    expect(await sidebar.getByRole('link', { name: 'Garden' }).isVisible()).toBe(true);
    await expect.poll(() => garden.getByRole('button', { name: 'Undo' }).isDisabled()).toBe(false);

    await sidebar.getByRole('link', { name: 'Garden' }).click();
    await expect.poll(() => hash(page)).toBe('#/todos/p/garden');
    await expect.poll(() => tabCaptions(page)).toEqual(['Garden']);
    const name = page.getByRole('textbox', { name: 'Name' });
    await name.fill('Orchard');
    await page.keyboard.press('Enter');
    await sidebar.getByRole('link', { name: 'Orchard' }).waitFor();
    await expect.poll(() => tabCaptions(page)).toEqual(['Orchard']);
  });

  it('keeps a refused or blank project name in the input', async () => {
    const page = await openApp('#/todos');
    const sidebar = page.locator('[data-sidebar]');
    await sidebar.getByRole('button', { name: 'New project' }).click();
    const input = sidebar.getByRole('textbox', { name: 'Project name' });
    await input.fill('   ');
    await page.keyboard.press('Enter');
    expect(await input.isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await input.waitFor({ state: 'detached' });
  });
});

describe('todos navigation', () => {
  it('counts open todos as they are added and completed, and marks Today overdue the next day', async () => {
    const page = await suite.page();
    await page.setViewportSize({ width: 1440, height: 900 });
    await page.clock.install({ time: new Date('2026-03-10T09:00:00') });
    await page.goto(`${suite.app}/#/todos/today`);
    await page.waitForSelector('[data-page-region]');
    const views = page.getByRole('navigation', { name: 'Todos views' });
    await page.getByRole('button', { name: 'Show views' }).click();
    await views.waitFor();
    const count = (key: string) =>
      views.locator(`[data-nav-key="${key}"] .count`).evaluateAll((found) => found.map((el) => el.textContent?.trim() ?? '').join(''));
    const field = page.getByRole('textbox', { name: 'Add a todo' });
    for (const line of ['Buy milk', 'Call Ana', 'Paint the shed tomorrow']) {
      await field.fill(line);
      await field.press('Enter');
      await expect.poll(() => field.inputValue()).toBe('');
    }
    await expect.poll(() => count('today')).toBe('2');
    await expect.poll(() => count('all')).toBe('3');
    await expect.poll(() => count('upcoming')).toBe('1');
    expect(await views.locator('[data-nav-key="today"] .count.overdue').count()).toBe(0);

    const milk = page.locator('[data-todo-row]').filter({ hasText: 'Buy milk' });
    await milk.getByRole('checkbox', { name: 'Done' }).click();
    await expect.poll(() => count('today')).toBe('1');
    await expect.poll(() => count('all')).toBe('2');

    // A day later the open todo planned for yesterday is overdue and Today
    // says so; yesterday's "tomorrow" is today's.
    await page.clock.fastForward('24:00:00');
    await page.clock.runFor(16000);
    await views.locator('[data-nav-key="today"] .count.overdue').waitFor();
    expect(await count('today')).toBe('2');
    expect(await count('upcoming')).toBe('');
  });
});

describe('sidebar and right panel by window size', () => {
  it.each([
    ['wide', 1440, 900],
    ['medium', 1100, 760],
  ] as const)('at %s size the sidebar starts open and the right panel is a side region', async (_name, width, height) => {
    const page = await openApp('#/todos', { width, height });
    await page.locator('[data-sidebar]').waitFor();
    await page.getByRole('button', { name: 'Open right sidebar' }).click();
    await page.getByRole('complementary', { name: 'Task details' }).getByText('Select a task').waitFor();
    await page.getByRole('button', { name: 'Close task details' }).click();
    await page.getByRole('complementary', { name: 'Task details' }).waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.hasAttribute('data-right-panel-toggle'))).toBe(true);

    const splitter = page.getByRole('separator', { name: 'Projects width' });
    await splitter.focus();
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => splitter.getAttribute('aria-valuenow')).toBe('296');
    await page.keyboard.press('Enter');
    await page.locator('[data-sidebar]').waitFor({ state: 'detached' });
  });

  it('at compact size the sidebar starts closed, closes on an outside press and the right panel is modal', async () => {
    const page = await openApp('#/todos', { width: 390, height: 844 });
    expect(await page.locator('[data-sidebar]').count()).toBe(0);
    await page.getByRole('button', { name: 'Show sidebar' }).click();
    await page.locator('[data-sidebar]').waitFor();
    await page.mouse.click(380, 600);
    await page.locator('[data-sidebar]').waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Open right sidebar' }).click();
    expect(await page.getByRole('dialog', { name: 'Task details' }).getAttribute('aria-modal')).toBe('true');
  });

  it('closes the sidebar when its splitter is dragged narrow and reopens it at the old width', async () => {
    const page = await openApp('#/todos', { width: 1440, height: 900 });
    const splitter = page.getByRole('separator', { name: 'Projects width' });
    const box = await splitter.boundingBox();
    if (!box) throw new Error('no splitter');
    await page.mouse.move(box.x + 4, box.y + 200);
    await page.mouse.down();
    await page.mouse.move(box.x - 200, box.y + 200, { steps: 6 });
    await page.mouse.up();
    await page.locator('[data-sidebar]').waitFor({ state: 'detached' });
    await page.keyboard.press('Control+Backslash');
    await page.locator('[data-sidebar]').waitFor();
    expect(await page.getByRole('separator', { name: 'Projects width' }).getAttribute('aria-valuenow')).toBe('280');
  });
});
