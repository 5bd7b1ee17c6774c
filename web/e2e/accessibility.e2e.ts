// axe-core over every screen and overlay in both colour themes: the opening
// screen, the todos list and board with their menus, pickers, the
// when-popover and a todo's details, the tab
// and workspace menus, the palette, the shortcuts guide, Settings, the CSV
// review and the lock screen. A serious or critical violation fails the run;
// the figures of every screen are printed at the end. On each of those screens
// the page also has exactly one polite live region, every control reached by
// Tab shows a focus indicator, and with reduced motion asked for nothing
// moves.
import axe from 'axe-core';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { announcement, browserSuite } from './fixture';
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
  /** The rules of the moderate and minor findings. */
  other: string[];
  /** Controls reached by Tab whose focus indicator was checked. */
  tabbed: number;
}

const suite = browserSuite();
const figures: Figure[] = [];

afterAll(() => {
  const lines = figures.map((f) => `${f.theme.padEnd(6)} ${f.screen.padEnd(28)} serious/critical ${f.serious}  moderate/minor ${f.other.length}${f.other.length > 0 ? ` (${f.other.join(', ')})` : ''}  focus checked on ${f.tabbed}`);
  console.log(`axe-core ${axe.version}, violations per screen:\n${lines.join('\n')}`);
});
function newPage(theme: Theme): Promise<Page> {
  return suite.page({ colorScheme: theme, reducedMotion: 'reduce' });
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
  const live = await politeLiveRegions(page);
  const moving = await movingElements(page);
  const { missing: unringed, tabbed } = await controlsWithoutFocusRing(page);
  const other = findings.filter((f) => !serious.includes(f)).map((f) => f.id);
  figures.push({ theme, screen, serious: serious.length, other, tabbed });
  return [
    ...serious.map((f) => `${theme} ${screen}: ${f.id} (${f.impact}) ${f.help}\n    ${f.nodes.join('\n    ')}`),
    ...(live.length === 1 ? [] : [`${theme} ${screen}: ${live.length} polite live regions: ${live.join(', ')}`]),
    ...moving.map((what) => `${theme} ${screen}: moves with reduced motion: ${what}`),
    ...unringed.map((what) => `${theme} ${screen}: no visible focus indicator: ${what}`),
  ];
}

/** A short description of an element for a finding. */
const DESCRIBE = `
  const describe = (element) => {
    const label = element.getAttribute('aria-label') || element.getAttribute('title') || (element.textContent || '').trim().slice(0, 30);
    const classes = typeof element.className === 'string' && element.className ? '.' + element.className.trim().split(/\\s+/).join('.') : '';
    return element.tagName.toLowerCase() + classes + (label ? ' "' + label + '"' : '');
  };
`;

/**
 * What a focus indicator is made of, for an element and its drawn
 * pseudo-elements: outline and shadow, and a pseudo-element's fill (a bar
 * drawn beside a splitter). `ring` reads it; `visible` says whether any part
 * of it can be seen.
 */
const RING = `
  const clear = (colour) => /rgba\\([^)]*, 0\\)|transparent/.test(colour);
  const parts = (element) => {
    const own = getComputedStyle(element);
    const list = [[own, false]];
    for (const pseudo of ['::before', '::after']) {
      const style = getComputedStyle(element, pseudo);
      if (style.content !== 'none' && style.content !== 'normal') list.push([style, true]);
    }
    return list;
  };
  const ring = (element) => parts(element)
    .map(([style, pseudo]) => style.outlineStyle + ' ' + style.outlineWidth + ' ' + style.outlineColor + ' ' + style.boxShadow + (pseudo ? ' ' + style.backgroundColor : ''))
    .join(' | ');
  const visible = (element) => parts(element).some(([style, pseudo]) =>
    (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 && !clear(style.outlineColor)) ||
    (style.boxShadow !== 'none' && !/^(rgba\\([^)]*, 0\\) [^,]*,? ?)+$/.test(style.boxShadow)) ||
    (pseudo && !clear(style.backgroundColor)));
`;

/** The polite live regions in the page (an explicit aria-live, or a role that implies it). */
function politeLiveRegions(page: Page): Promise<string[]> {
  return page.evaluate(`(() => {${DESCRIBE}
    const found = [];
    for (const element of document.querySelectorAll('[aria-live], [role="status"], [role="log"]')) {
      const live = element.getAttribute('aria-live');
      if (live === 'polite' || (live === null && element.closest('[aria-live]') === null)) found.push(describe(element));
    }
    return found;
  })()`);
}

/** Elements (or their pseudo-elements) with a transition or animation that takes time, and running animations. */
function movingElements(page: Page): Promise<string[]> {
  return page.evaluate(`(() => {${DESCRIBE}
    const seconds = (value) => Math.max(...value.split(',').map((part) => {
      const text = part.trim();
      return text.endsWith('ms') ? parseFloat(text) / 1000 : parseFloat(text) || 0;
    }));
    const found = [];
    for (const element of document.querySelectorAll('*')) {
      for (const pseudo of [null, '::before', '::after']) {
        const style = getComputedStyle(element, pseudo);
        const transition = style.transitionProperty !== 'none' ? seconds(style.transitionDuration) : 0;
        const animation = style.animationName !== 'none' ? seconds(style.animationDuration) : 0;
        if (transition > 0.01 || animation > 0.01) {
          found.push(describe(element) + (pseudo ?? '') + ' (transition ' + transition + ' s, animation ' + animation + ' s)');
        }
      }
      if (found.length > 10) break;
    }
    for (const animation of document.getAnimations()) {
      const duration = Number(animation.effect?.getComputedTiming().duration ?? 0);
      if (animation.playState === 'running' && duration > 10) {
        const target = animation.effect?.target;
        found.push('running animation of ' + duration + ' ms on ' + (target ? describe(target) : 'the document'));
      }
    }
    return found;
  })()`);
}

/**
 * Tabs through the screen's focusable controls (until focus comes back to one
 * it has seen) and answers those whose focus shows no indicator: an outline or
 * a shadow on it or on a close ancestor that it lacks unfocused. The styles of
 * every control are read just before each Tab, so "unfocused" is the control's
 * own state a moment earlier.
 */
async function controlsWithoutFocusRing(page: Page, limit = 120): Promise<{ missing: string[]; tabbed: number }> {
  const missing: string[] = [];
  let tabbed = 0;
  for (let step = 0; step < limit; step++) {
    await page.evaluate(`(() => {
${RING}
      window.__rings = new Map();
      const controls = document.querySelectorAll('a[href], button, input, select, textarea, summary, [tabindex], [contenteditable="true"]');
      for (const control of controls) {
        for (let element = control, depth = 0; element !== null && depth < 4; element = element.parentElement, depth++) {
          if (!window.__rings.has(element)) window.__rings.set(element, ring(element));
        }
      }
    })()`);
    await page.keyboard.press('Tab');
    const seen = await page.evaluate(`(() => {${DESCRIBE}
      const active = document.activeElement;
      if (active === null || active === document.body) return { done: false, key: '', missing: null };
${RING}
      const key = describe(active) + '#' + Array.prototype.indexOf.call(document.querySelectorAll('*'), active);
      // Tab also steps through the parts of one control (a date field's day,
      // month and year); only a return to an earlier control ends the walk.
      if (key === window.__last) return { done: false, key: '', missing: null };
      window.__last = key;
      if (window.__seen === undefined) window.__seen = new Set();
      if (window.__seen.has(key)) return { done: true, key, missing: null };
      window.__seen.add(key);
      let shows = false;
      for (let element = active, depth = 0; element !== null && depth < 4; element = element.parentElement, depth++) {
        const before = window.__rings.get(element);
        if (before !== undefined && before !== ring(element) && visible(element)) shows = true;
      }
      return { done: false, key, missing: shows ? null : describe(active) };
    })()`) as { done: boolean; key: string; missing: string | null };
    if (seen.done) break;
    if (seen.key !== '') tabbed++;
    if (seen.missing !== null) missing.push(seen.missing);
  }
  await page.evaluate(() => {
    delete (window as unknown as { __seen?: unknown }).__seen;
    delete (window as unknown as { __last?: unknown }).__last;
    delete (window as unknown as { __rings?: unknown }).__rings;
  });
  return { missing: [...new Set(missing)], tabbed };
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
    await page.goto(`${suite.app}/#/todos`);
    await page.locator('[data-opening-status]').filter({ hasText: /^Opening your space…$/ }).waitFor();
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
    const focusedRow = await page.evaluate(() => (document.activeElement as HTMLElement | null)?.closest<HTMLElement>('[data-todo-id]')?.dataset.todoId);
    found.push(...(await audit(page, theme, 'bulk bar')));
    // The audit tabbed away; m acts on the focused row, one of the selection.
    await page.locator(`[role="row"][data-todo-id="${focusedRow}"]`).focus();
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

  it('speaks a toast through the one polite live region and keeps the toast operable', async () => {
    const page = await newPage('light');
    await page.goto(`${suite.app}/#/todos`);
    await page.locator('[data-page="todos"]').waitFor();
    await seedVault(page, [projectRecord('garden', 'Garden', 'teal'), ...seed.map(todoRecord)]);
    const row = todoRow(page, 'Water plants');
    await row.focus();
    await page.keyboard.press('d');
    const toast = page.getByRole('group', { name: 'Notification' }).filter({ hasText: 'Water plants' });
    await toast.waitFor();
    const text = ((await toast.locator('p').first().textContent()) ?? '').trim();
    expect(text).toContain('Water plants');
    await expect.poll(() => announcement(page)).toBe(text);
    // Said once on screen: a search of the page's text finds the toast alone.
    expect(await page.getByText(text, { exact: true }).count()).toBe(1);
    expect(await politeLiveRegions(page)).toHaveLength(1);
    expect(await toast.evaluate((element) => element.closest('[aria-live], [role="status"], [role="log"], [role="alert"]'))).toBeNull();

    // The toast itself still works from the keyboard.
    await toast.getByRole('button', { name: /Undo/ }).focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => row.getByRole('checkbox').first().getAttribute('aria-checked')).toBe('false');
  });

  it('lets the page move when reduced motion is not asked for', async () => {
    const page = await suite.page({ reducedMotion: 'no-preference' });
    await page.goto(`${suite.app}/#/todos`);
    await page.locator('[data-page="todos"]').waitFor();
    expect(await movingElements(page)).not.toEqual([]);
  });
});
