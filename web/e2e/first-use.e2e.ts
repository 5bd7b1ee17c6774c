// What a new user meets in Chromium on a fresh profile: the colour theme
// across re-opens, focus after the vault's dialogs, the page header at common
// widths, the files the page links, the add and plan toasts, and focus after
// an inline rename.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite, SHOTS_DIR } from './fixture';
import { seedVault, todoRecord, projectRecord, type SeedTodo } from './todos-page-vault';

const PASSPHRASE = 'correct horse battery staple';
const suite = browserSuite();

interface Options {
  colorScheme?: 'light' | 'dark';
  size?: { width: number; height: number };
}

function newPage(options: Options = {}): Promise<Page> {
  return suite.page({
    ...(options.size ? { viewport: options.size } : {}),
    colorScheme: options.colorScheme ?? 'light',
  });
}

/** The whole application from the lab, with the open vault's services on the window. */
async function openLab(options: Options = {}): Promise<Page> {
  const page = await newPage(options);
  await page.goto(`${suite.lab}/app.html#/todos`);
  await page.locator('[data-page="todos"]').waitFor();
  return page;
}

/** The built application itself. */
async function openApp(route: string, todos: readonly Record<string, unknown>[], options: Options = {}): Promise<Page> {
  const page = await newPage(options);
  await page.goto(`${suite.app}/${route}`);
  await page.locator('[data-page="todos"]').waitFor();
  if (todos.length > 0) await seedVault(page, todos);
  return page;
}

const theme = (page: Page) => page.getAttribute('html', 'data-theme');
const storedTheme = (page: Page) => page.evaluate(() => window.labServices!.prefs.stored()['theme'] ?? null);
const settle = (page: Page) => page.evaluate(() => window.labServices!.flush());
const rail = (page: Page) => page.locator('[data-rail]');
const activeLabel = (page: Page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active === null || active === document.body) return 'body';
    return active.getAttribute('aria-label') ?? active.closest('label')?.textContent?.trim() ?? active.textContent?.trim() ?? '';
  });

describe('colour theme', () => {
  it.each(['light', 'dark'] as const)(
    'follows a %s system scheme at create and at every open until the user chooses, then keeps the choice',
    async (scheme) => {
      const other = scheme === 'light' ? 'dark' : 'light';
      const page = await openLab({ colorScheme: scheme });
      expect(await theme(page)).toBe(scheme);

      // Any preference save (here the projects sidebar) stores no theme.
      const projects = rail(page).getByRole('button', { name: 'Projects' });
      await projects.click();
      await projects.click();
      await settle(page);
      expect(await storedTheme(page)).toBeNull();

      await page.reload();
      await page.locator('[data-page="todos"]').waitFor();
      expect(await theme(page)).toBe(scheme);

      // An unchosen theme follows the system while the vault is open.
      await page.emulateMedia({ colorScheme: other });
      await expect.poll(() => theme(page)).toBe(other);
      await page.emulateMedia({ colorScheme: scheme });
      await expect.poll(() => theme(page)).toBe(scheme);

      // Turning on password protection re-opens the vault through the lock screen.
      await rail(page).getByRole('button', { name: 'Lock', exact: true }).click();
      const prompt = page.getByRole('dialog', { name: 'Turn on password protection' });
      await prompt.getByLabel('New passphrase').fill(PASSPHRASE);
      await prompt.getByLabel('Repeat passphrase').fill(PASSPHRASE);
      await prompt.getByRole('button', { name: 'Continue' }).click();
      await page.getByLabel('Passphrase').fill(PASSPHRASE);
      await page.getByRole('button', { name: 'Unlock your space' }).click();
      await page.locator('[data-page="todos"]').waitFor();
      expect(await theme(page)).toBe(scheme);

      // The user's own choice is stored, kept over the system and across a lock.
      await rail(page).getByRole('button', { name: 'Switch colour theme' }).click();
      expect(await theme(page)).toBe(other);
      await settle(page);
      expect(await storedTheme(page)).toBe(other);
      await page.emulateMedia({ colorScheme: other === 'dark' ? 'light' : 'dark' });
      expect(await theme(page)).toBe(other);
      await page.keyboard.press('Control+Shift+L');
      await page.getByLabel('Passphrase').fill(PASSPHRASE);
      await page.getByRole('button', { name: 'Unlock your space' }).click();
      await page.locator('[data-page="todos"]').waitFor();
      expect(await theme(page)).toBe(other);
    },
  );
});

describe('focus after the vault dialogs', () => {
  it('returns focus to Lock when the passphrase prompt it opened is cancelled, by Escape or by Cancel', async () => {
    const page = await openLab();
    const lock = rail(page).getByRole('button', { name: 'Lock', exact: true });
    const prompt = page.getByRole('dialog', { name: 'Turn on password protection' });
    for (const close of ['Escape', 'Cancel'] as const) {
      await lock.click();
      await prompt.waitFor();
      expect(await activeLabel(page)).toBe('New passphrase');
      if (close === 'Escape') await page.keyboard.press('Escape');
      else await prompt.getByRole('button', { name: 'Cancel' }).click();
      await prompt.waitFor({ state: 'detached' });
      await expect.poll(() => lock.evaluate((button) => button === document.activeElement), { message: close }).toBe(true);
    }
  });

  it('returns focus to Export backup when its passphrase prompt is cancelled', async () => {
    const page = await openLab();
    await rail(page).getByRole('button', { name: 'Settings' }).click();
    const exporter = page.getByRole('button', { name: 'Export backup' });
    await exporter.click();
    const prompt = page.getByRole('dialog', { name: 'Choose a backup passphrase' });
    await prompt.waitFor();
    await page.keyboard.press('Escape');
    await prompt.waitFor({ state: 'detached' });
    await expect.poll(() => exporter.evaluate((button) => button === document.activeElement)).toBe(true);
    await page.getByText('Backup cancelled').waitFor();
  });

  it('returns focus to the conflict notice when the recovery dialog closes', async () => {
    const first = await newPage();
    const second = await first.context().newPage();
    for (const page of [first, second]) {
      await page.goto(`${suite.lab}/root.html`);
      await page.getByRole('heading', { name: 'Settings' }).waitFor();
    }
    await first.getByRole('radio', { name: 'Dark' }).check();
    await first.evaluate(() => window.labServices!.flush());
    await second.getByRole('radio', { name: 'Dark' }).check();
    const opener = second.getByRole('button', { name: 'Review recovery options' });
    for (const close of ['Return to edits', 'Escape'] as const) {
      await opener.click();
      const recovery = second.getByRole('dialog', { name: 'A newer version is already saved' });
      await recovery.waitFor();
      if (close === 'Escape') await second.keyboard.press('Escape');
      else await recovery.getByRole('button', { name: close }).click();
      await recovery.waitFor({ state: 'detached' });
      await expect.poll(() => opener.evaluate((button) => button === document.activeElement), { message: close }).toBe(true);
    }
  });

  it('shows the version and the data folder in Settings, from the desktop program when it names them', async () => {
    const browserPage = await openLab();
    await rail(browserPage).getByRole('button', { name: 'Settings' }).click();
    const about = (page: Page) => page.getByRole('region', { name: 'About' });
    await about(browserPage).waitFor();
    expect(await about(browserPage).locator('[data-about-version]').textContent()).toBe('0.2.0');
    expect(await about(browserPage).locator('[data-about-folder]').textContent()).toBe('This browser’s storage for this site');

    // The desktop program defines what it knows about itself before the page starts.
    const hostPage = await newPage();
    await hostPage.addInitScript(() => {
      Object.defineProperty(window, '__NUVRA_ABOUT__', {
        value: Object.freeze({ version: '9.8.7', dataFolder: '/home/ana/.local/share/app.yoxa.todo' }),
      });
    });
    await hostPage.goto(`${suite.lab}/app.html#/todos`);
    await rail(hostPage).getByRole('button', { name: 'Settings' }).click();
    await about(hostPage).waitFor();
    expect(await about(hostPage).locator('[data-about-version]').textContent()).toBe('9.8.7');
    expect(await about(hostPage).locator('[data-about-folder]').textContent()).toBe('/home/ana/.local/share/app.yoxa.todo');
    await about(hostPage).getByText('whoever copies the folder can open the vault').waitFor();
  });

  it('returns focus to Restore backup when the restore dialog closes', async () => {
    const page = await openLab();
    await rail(page).getByRole('button', { name: 'Settings' }).click();
    const opener = page.getByRole('button', { name: 'Restore backup', exact: true });
    await opener.click();
    const dialog = page.getByRole('dialog', { name: 'Restore an encrypted backup' });
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => opener.evaluate((button) => button === document.activeElement)).toBe(true);
  });
});

/**
 * The page header measured in the page: whether the view name is wholly
 * visible, whether the whole title is, and whether every control sits on one
 * line with the others.
 */
function measureHeader(page: Page, name: string) {
  return page.evaluate((viewName) => {
    const header = document.querySelector<HTMLElement>('[data-page="todos"] header')!;
    const title = header.querySelector<HTMLElement>('h1')!;
    const text = title.textContent ?? '';
    /** The client rectangles of characters [start, end) of an element's text. */
    const rects = (element: Element, start: number, end: number): DOMRect[] => {
      const range = document.createRange();
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      let offset = 0;
      let started = false;
      for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
        const length = node.textContent!.length;
        if (!started && start <= offset + length) {
          range.setStart(node, start - offset);
          started = true;
        }
        if (end <= offset + length) {
          range.setEnd(node, end - offset);
          break;
        }
        offset += length;
      }
      return [...range.getClientRects()].filter((rect) => rect.width > 0);
    };
    const clip = title.getBoundingClientRect();
    const within = (list: DOMRect[]) => list.every((rect) => rect.right <= clip.right + 0.5 && rect.left >= clip.left - 0.5);
    const oneLine = (list: DOMRect[]) => new Set(list.map((rect) => Math.round(rect.top))).size <= 1;
    const nameRects = rects(title, 0, viewName.length);
    const controls = [...header.querySelectorAll<HTMLElement>('button, [role="radiogroup"]')].filter(
      (control) => control.getClientRects().length > 0 && !control.closest('h1'),
    );
    const middles = controls.map((control) => {
      const box = control.getBoundingClientRect();
      return box.top + box.height / 2;
    });
    const wrapped = controls
      .filter((control) => !oneLine(rects(control, 0, (control.textContent ?? '').length)))
      .map((control) => control.textContent?.trim() ?? '');
    return {
      text,
      nameShown: text.startsWith(viewName) && nameRects.length > 0 && oneLine(nameRects) && within(nameRects),
      titleShown: within(rects(title, 0, text.length)) && title.scrollWidth <= title.clientWidth,
      wrapped,
      controlsInLine: middles.length === 0 || Math.max(...middles) - Math.min(...middles) <= 2,
      headerHeight: header.getBoundingClientRect().height,
    };
  }, name);
}

describe('page header', () => {
  const garden = projectRecord('garden', 'Garden', 'green');
  const views = [
    ['#/todos', 'All'],
    ['#/todos/inbox', 'Inbox'],
    ['#/todos/today', 'Today'],
    ['#/todos/upcoming', 'Upcoming'],
    ['#/todos/done', 'Done'],
    ['#/todos/p/garden', 'Garden'],
  ] as const;

  it('keeps the view name whole and the controls on one line at common widths with the right panel open', async () => {
    const page = await openApp('#/todos/today', [garden], { size: { width: 1280, height: 800 } });
    await page.getByRole('button', { name: 'Open right sidebar' }).click();
    await page.getByRole('complementary', { name: 'Task details' }).waitFor();
    await page.locator('[data-sidebar]').waitFor();

    // The case that was seen: Today at 1280 px shows its whole title.
    await mkdir(SHOTS_DIR, { recursive: true });
    await page.screenshot({ path: join(SHOTS_DIR, 'today-1280-right-panel.png') });
    const today = await measureHeader(page, 'Today');
    expect(today.text).toMatch(/^Today · \S+ /);
    expect(today).toMatchObject({ nameShown: true, titleShown: true, wrapped: [], controlsInLine: true });

    // Both side panes down to 1000 px; below that the projects sidebar would
    // leave the page itself under 300 px, so it is closed there.
    for (const width of [1280, 1100, 1000, 900, 761]) {
      if (width === 900) {
        await rail(page).getByRole('button', { name: 'Projects' }).click();
        await page.locator('[data-sidebar]').waitFor({ state: 'detached' });
      }
      await page.setViewportSize({ width, height: 800 });
      for (const [route, name] of views) {
        await page.evaluate((next) => (location.hash = next), route);
        await expect.poll(() => page.locator('[data-page="todos"] h1').textContent()).toMatch(new RegExp(`^${name}`));
        for (const layout of route.endsWith('done') ? ['List'] : ['List', 'Board']) {
          await page.getByRole('radiogroup', { name: 'Layout' }).getByRole('radio', { name: layout }).click();
          const measured = await measureHeader(page, name);
          expect({ width, route, layout, ...measured }).toMatchObject({ nameShown: true, wrapped: [], controlsInLine: true });
        }
      }
    }
  });
});

describe('linked files', () => {
  it('answers every file the page asks for at start', async () => {
    const page = await newPage();
    const failed: string[] = [];
    page.on('response', (response) => {
      if (response.status() >= 400) failed.push(`${response.status()} ${new URL(response.url()).pathname}`);
    });
    page.on('requestfailed', (request) => failed.push(`failed ${new URL(request.url()).pathname}`));
    await page.goto(`${suite.app}/`);
    await page.locator('[data-page="todos"]').waitFor();
    const linked = await page.evaluate(() =>
      [...document.querySelectorAll<HTMLLinkElement>('link[href]')].map((link) => new URL(link.href).pathname),
    );
    expect(linked).toContain('/brand/stamp.svg');
    for (const path of linked) {
      const status = await page.evaluate(async (url) => (await fetch(url)).status, path);
      expect({ path, status }).toEqual({ path, status: 200 });
    }
    expect(failed).toEqual([]);
  });
});

describe('toasts of added and planned todos', () => {
  const toast = (page: Page, text: string) =>
    page.getByRole('group', { name: 'Notification' }).filter({ hasText: text }).locator('p').first();

  it('shows a time range only for a duration the user typed', async () => {
    const page = await openApp('#/todos/today', []);
    const add = page.getByRole('textbox', { name: 'Add a todo' });
    await add.fill('Call mum tomorrow 18:00');
    await add.press('Enter');
    expect(await toast(page, 'Call mum').textContent()).toBe('Added Call mum · tomorrow 18:00');

    await add.fill('Swim tomorrow 7:00 for 45 min');
    await add.press('Enter');
    expect(await toast(page, 'Swim').textContent()).toBe('Added Swim · tomorrow 07:00–07:45');

    // Planning the timed todo on another day keeps its time and shows no range.
    await rail(page).getByRole('button', { name: 'Upcoming', exact: true }).click();
    const row = page.locator('[role="row"][data-todo-id]').filter({ hasText: 'Call mum' });
    await row.focus();
    await page.keyboard.press('w');
    const picker = page.getByRole('textbox', { name: 'When' });
    await picker.fill('+3d');
    await picker.press('Enter');
    const planned = toast(page, 'Planned Call mum');
    await planned.waitFor();
    expect(await planned.textContent()).toMatch(/^Planned Call mum · \S+ \S+ \S+ 18:00$/);
  });
});

describe('inline rename', () => {
  const todos: SeedTodo[] = [
    { id: 'todo:r1', title: 'Water plants', rank: 'a1' },
    { id: 'todo:r2', title: 'Call the bank', rank: 'a2' },
    { id: 'todo:r3', title: 'Buy stamps', rank: 'a3' },
  ];
  const focusedRow = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('data-todo-id') ?? document.activeElement?.tagName);

  it('keeps focus on the renamed row, so the arrow keys go on through the list', async () => {
    const page = await openApp('#/todos', todos.map(todoRecord));
    const list = page.getByRole('treegrid', { name: 'Todos' });
    const row = list.locator('[role="row"][data-todo-id="todo:r2"]');
    await row.getByText('Call the bank').waitFor();
    await row.focus();

    // From the keyboard: e, a new name, Enter.
    await page.keyboard.press('e');
    const input = row.getByRole('textbox', { name: 'Todo title' });
    await input.fill('Call the bank today');
    await input.press('Enter');
    await row.getByText('Call the bank today').waitFor();
    await expect.poll(() => focusedRow(page)).toBe('todo:r2');
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => focusedRow(page)).toBe('todo:r3');

    // With the pointer: a click on the title, a new name, Enter; then Escape on a second edit.
    await row.getByRole('button', { name: /^Todo title: Call the bank today/ }).click();
    await input.fill('Call the bank at nine');
    await input.press('Enter');
    await row.getByText('Call the bank at nine').waitFor();
    await expect.poll(() => focusedRow(page)).toBe('todo:r2');
    await page.keyboard.press('e');
    await input.press('Escape');
    await expect.poll(() => focusedRow(page)).toBe('todo:r2');
    await page.keyboard.press('ArrowUp');
    await expect.poll(() => focusedRow(page)).toBe('todo:r1');
  });

  it('keeps focus on the project name renamed in the page header', async () => {
    const page = await openApp('#/todos', [projectRecord('garden', 'Garden', 'green')]);
    await page.evaluate(() => (location.hash = '#/todos/p/garden'));
    await page.getByRole('button', { name: 'Name: Garden' }).click();
    const input = page.locator('[data-page="todos"] header').getByRole('textbox', { name: 'Name' });
    await input.fill('Back garden');
    await input.press('Enter');
    const renamed = page.getByRole('button', { name: 'Name: Back garden' });
    await renamed.waitFor();
    await expect.poll(() => renamed.evaluate((button) => button === document.activeElement)).toBe(true);
  });
});
