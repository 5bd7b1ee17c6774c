// Reminder delivery in Chromium on the whole application with the clock under
// the test's control: banners appear when reminders fall due, Snooze… and
// Done change the vault, a reload announces nothing again, and inside the
// host the schedule is taken back at opening and handed over at locking.
import { mkdir } from 'node:fs/promises';
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { browserSuite } from './fixture';

const shotsDir = new URL('../../shots/', import.meta.url);
const POLL = { timeout: 20000 };
const START = '2026-03-10T10:29:00Z';

interface FiredRow {
  owner: string;
  key: string;
  fired: string;
  open: boolean;
}

const suite = browserSuite();

/** A fresh profile in UTC with the clock installed at START and paused 30 s later, on the open application. */
async function openApp(options: { host?: 'records' | 'refuses' } = {}): Promise<Page> {
  const context = await suite.context({ timezoneId: 'UTC' });
  if (options.host !== undefined) {
    // Chromium has no desktop host; the page's bridge object is faked here and records every call.
    await context.addInitScript((refuses: boolean) => {
      const calls: unknown[] = [];
      Object.assign(window, {
        hostCalls: calls,
        __NUVRA_HOST__: {
          invoke: (command: string, args: { action?: string }) => {
            calls.push([command, args]);
            return refuses && args.action === 'disable' ? Promise.reject('Scheduler unavailable') : Promise.resolve({});
          },
        },
      });
    }, options.host === 'refuses');
  }
  const page = await context.newPage();
  await page.clock.install({ time: new Date(START) });
  await page.goto(`${suite.lab}/app.html#/todos`);
  await page.locator('[data-page-region]').waitFor();
  await page.clock.pauseAt(new Date('2026-03-10T10:29:30Z'));
  return page;
}

async function reopen(page: Page): Promise<void> {
  await page.reload();
  await page.locator('[data-page-region]').waitFor();
}

/** Adds a todo from a quick-add line and answers its identifier. */
async function addTodo(page: Page, text: string): Promise<string> {
  return page.evaluate(async (line) => {
    const result = await window.labServices!.dispatcher.dispatch('todo.add', { text: line });
    const change = result?.changes.find((c) => c.kind === 'rec' && c.before === null);
    if (!change) throw new Error(`todo.add refused ${line}`);
    return change.id;
  }, text);
}

function engineCall<T>(page: Page, method: string, params: Record<string, unknown> = {}): Promise<T> {
  return page.evaluate(([name, args]) => window.labServices!.engine.call(name, args), [method, params] as const) as Promise<T>;
}

const now = (page: Page) => page.evaluate(() => new Date().toISOString().slice(0, 19));
const upcoming = (page: Page) => now(page).then((at) => engineCall<Array<{ at: string }>>(page, 'reminders.schedule', { now: at }));
const firedOf = (page: Page, owner: string) =>
  now(page).then((at) => engineCall<FiredRow[]>(page, 'reminders.fired', { now: at })).then((rows) => rows.filter((r) => r.owner === owner));
const banners = (page: Page): Locator => page.getByRole('region', { name: 'Reminders' }).getByRole('alert');
const bannerShown = (page: Page, owner: string) => async () => (await banners(page).and(page.locator(`[data-todo="${owner}"]`)).count()) === 1;

/** Moves the clock a second at a time (the page's own work runs in real time in between) until `check` holds. */
async function advanceUntil(page: Page, check: () => Promise<boolean>, limitSeconds = 180): Promise<void> {
  for (let second = 0; second < limitSeconds; second++) {
    if (await check()) return;
    await page.clock.runFor(1000);
  }
  throw new Error('the page never got there');
}

/** Jumps the paused clock forward to a moment of 2026-03-10 (UTC), firing due timers at most once. */
async function jumpTo(page: Page, time: string): Promise<void> {
  await page.clock.pauseAt(new Date(`2026-03-10T${time}Z`));
}

/** Lets the firing loop run for a few seconds of page time. */
async function ticks(page: Page, count: number): Promise<void> {
  for (let i = 0; i < count; i++) {
    await page.clock.runFor(1000);
    await page.waitForTimeout(50);
  }
}

const hostCalls = (page: Page) =>
  page.evaluate(() => (window as unknown as { hostCalls: Array<[string, { action: string; entries: unknown }]> }).hostCalls);

describe('reminder banners', () => {
  it('shows a due reminder, snoozes it, completes it from its banner, and announces nothing again after reloads', async () => {
    const page = await openApp();
    const call = await addTodo(page, 'Call Alex remind 10:31');
    const rent = await addTodo(page, 'Pay rent remind 10:33');
    expect((await upcoming(page)).map((m) => m.at)).toEqual(['2026-03-10T10:31:00', '2026-03-10T10:33:00']);
    expect(await banners(page).count()).toBe(0);

    await advanceUntil(page, async () => (await banners(page).count()) === 1);
    const banner = banners(page).first();
    expect(await banner.getAttribute('data-todo')).toBe(call);
    expect(await banner.getAttribute('data-banner')).toBe(call);
    expect(await banner.locator('.title').textContent()).toBe('Call Alex');
    expect(await banner.locator('.meta').textContent()).toBe('Reminder · 10:31');

    await banner.getByRole('button', { name: 'Snooze…' }).click();
    await page.getByRole('menu', { name: 'Snooze' }).getByRole('menuitem', { name: 'In 1 hour' }).click();
    await banner.waitFor({ state: 'detached' });
    await expect.poll(async () => (await upcoming(page)).map((m) => m.at.slice(0, 16)), POLL).toEqual([
      '2026-03-10T10:33',
      '2026-03-10T11:31',
    ]);

    await advanceUntil(page, async () => (await banners(page).count()) === 1);
    expect(await banners(page).first().getAttribute('data-todo')).toBe(rent);
    const rentFired = await firedOf(page, rent);
    expect(rentFired).toMatchObject([{ fired: '2026-03-10T10:33:00', open: true }]);

    // The rent reminder fired and waits; opening the vault again does not announce it again.
    await reopen(page);
    await ticks(page, 4);
    expect(await banners(page).count()).toBe(0);
    expect(await firedOf(page, rent)).toEqual(rentFired);

    await jumpTo(page, '11:30:50');
    await advanceUntil(page, async () => (await banners(page).count()) === 1);
    const again = banners(page).first();
    expect(await again.getAttribute('data-todo')).toBe(call);
    expect(await again.locator('.meta').textContent()).toMatch(/^Reminder · 11:31$/);
    await again.getByRole('button', { name: 'Done' }).click();
    await again.waitFor({ state: 'detached' });
    await expect.poll(async () => (await firedOf(page, call)).map((r) => r.open), POLL).toEqual([false]);

    await reopen(page);
    await ticks(page, 4);
    expect(await banners(page).count()).toBe(0);
    expect((await firedOf(page, call)).map((r) => r.open)).toEqual([false]);
    expect(await firedOf(page, rent)).toEqual(rentFired);
    expect(await upcoming(page)).toEqual([]);
  }, 180000);

  it('answers Alt+H, Escape and Alt+D on the newest banner, and holds a hovered banner past its time', async () => {
    const page = await openApp();
    const first = await addTodo(page, 'Water plants remind 10:30');
    const second = await addTodo(page, 'Feed cat remind 10:30');
    await advanceUntil(page, async () => (await banners(page).count()) === 2);
    expect(await banners(page).evaluateAll((nodes) => nodes.map((n) => n.getAttribute('data-todo')))).toEqual([first, second]);

    await page.keyboard.press('Alt+KeyH');
    const menu = page.getByRole('menu', { name: 'Snooze' });
    await menu.waitFor();
    expect((await menu.getByRole('menuitem').allTextContents()).map((text) => text.trim())).toEqual([
      'Tomorrow 09:00',
      'Next week',
      'In 1 hour',
      'This evening',
    ]);
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
    expect(await banners(page).count()).toBe(2);
    await page.keyboard.press('Escape');
    await expect.poll(() => banners(page).evaluateAll((nodes) => nodes.map((n) => n.getAttribute('data-todo'))), POLL).toEqual([first]);

    await page.keyboard.press('Alt+KeyD');
    await expect.poll(() => banners(page).count(), POLL).toBe(0);
    await expect.poll(async () => (await firedOf(page, first)).map((r) => r.open), POLL).toEqual([false]);
    expect((await firedOf(page, second)).map((r) => r.open)).toEqual([true]);

    // Snoozing the second one from elsewhere brings it back later; hovering keeps it past 12 s.
    await page.evaluate(
      (id) => window.labServices!.dispatcher.dispatch('reminder.snooze', { id, key: 'r1', until: '2026-03-10T10:45' }),
      second,
    );
    await jumpTo(page, '10:44:50');
    await advanceUntil(page, async () => (await banners(page).count()) === 1);
    await banners(page).first().hover();
    await page.clock.runFor(20000);
    expect(await banners(page).count()).toBe(1);
    await page.mouse.move(5, 700);
    await page.clock.runFor(1400);
    expect(await banners(page).count()).toBe(1);
    await page.clock.runFor(12000);
    expect(await banners(page).count()).toBe(0);
  });

  it('keeps the newest three banners, and removes one whose todo is completed elsewhere', async () => {
    const page = await openApp();
    const ids: string[] = [];
    for (const title of ['Call Alex', 'Pay rent', 'Book dentist', 'Send invoice']) ids.push(await addTodo(page, `${title} remind 10:30`));
    await advanceUntil(page, async () => (await banners(page).count()) === 3);
    expect(await banners(page).evaluateAll((nodes) => nodes.map((n) => n.getAttribute('data-todo')))).toEqual(ids.slice(1));

    for (const theme of ['light', 'dark'] as const) {
      await page.evaluate((next) => (document.documentElement.dataset.theme = next), theme);
      await page.mouse.move(5, 700);
      await mkdir(shotsDir, { recursive: true });
      await page.screenshot({ path: new URL(`reminder-banners-${theme}.png`, shotsDir).pathname });
    }

    await page.evaluate((id) => window.labServices!.dispatcher.dispatch('todo.toggle', { id }), ids[2]!);
    await expect.poll(() => banners(page).evaluateAll((nodes) => nodes.map((n) => n.getAttribute('data-todo'))), POLL).toEqual([
      ids[1],
      ids[3],
    ]);
  });
});

describe('native hand-off inside the host', () => {
  it('takes the schedule back at opening, tells the host when one is due, and hands over or withdraws at locking', async () => {
    const page = await openApp({ host: 'records' });
    await expect.poll(() => hostCalls(page), POLL).toEqual([['nuvra_reminders', { action: 'disable', entries: null }]]);

    // With notifications off, a due reminder shows only its banner.
    const call = await addTodo(page, 'Call Alex remind 10:30');
    await advanceUntil(page, bannerShown(page, call));
    expect((await hostCalls(page)).map(([, args]) => args.action)).toEqual(['disable']);

    await page.evaluate(() => window.labServices!.dispatcher.dispatch('nuvra.notifications', { enabled: true }));
    const rent = await addTodo(page, 'Pay rent remind 10:31');
    await advanceUntil(page, bannerShown(page, rent));
    await expect.poll(async () => (await hostCalls(page)).map(([, args]) => args.action), POLL).toEqual(['disable', 'due']);

    await addTodo(page, 'Book dentist remind 12:00');
    await page.evaluate(() => window.labServices!.flush(true));
    expect((await hostCalls(page)).at(-1)).toEqual([
      'nuvra_reminders',
      { action: 'replace', entries: [{ id: 1, at: Date.UTC(2026, 2, 10, 12, 0, 0) }] },
    ]);

    await page.evaluate(() => window.labServices!.dispatcher.dispatch('nuvra.notifications', { enabled: false }));
    await page.evaluate(() => window.labServices!.flush(true));
    expect((await hostCalls(page)).at(-1)).toEqual(['nuvra_reminders', { action: 'disable', entries: null }]);
  });

  it('says so when the host keeps its schedule, and still delivers in the page', async () => {
    const page = await openApp({ host: 'refuses' });
    await page
      .getByText('Native reminder handoff could not be cancelled: Scheduler unavailable. Check Reminders & backup.')
      .waitFor();
    await addTodo(page, 'Call Alex remind 10:30');
    await advanceUntil(page, async () => (await banners(page).count()) === 1);
  });
});
