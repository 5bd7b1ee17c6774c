// Two windows: two pages on one profile make interleaved changes to the same
// vault. Every change must either be stored, or be refused as a conflict with
// the recovery offer on screen; at the end the vault holds exactly the changes
// reported stored. TRIAL_CHANGES sets the changes per window (`make
// trial-windows` runs the long trial); the test suite runs a short one.
import { describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { browserSuite } from './fixture';

const CHANGES = Number(process.env.TRIAL_CHANGES ?? 25);
const CONFLICT = 'Another window changed this vault. Reload the saved version to continue.';

/** A title of letters only, so quick add reads it as plain text. */
function title(window: string, n: number): string {
  const letters = n
    .toString(26)
    .split('')
    .map((digit) => String.fromCharCode(97 + parseInt(digit, 26)))
    .join('');
  return `Change ${window} ${letters}`;
}

describe('two windows', () => {
  const suite = browserSuite();
  let context: BrowserContext;

  async function openWindow(): Promise<Page> {
    const page = await context.newPage();
    await page.goto(`${suite.lab}/root.html`);
    await page.locator('[data-lab-unlocked]').waitFor();
    return page;
  }

  it(
    `stores or refuses as a conflict each of ${CHANGES} interleaved changes per window, losing none`,
    async () => {
      context = await suite.context();
      const first = await openWindow();
      const windows: Record<string, Page> = { a: first, b: await openWindow() };
      const order = [...Array<string>(CHANGES).fill('a'), ...Array<string>(CHANGES).fill('b')];
      for (let i = order.length - 1; i > 0; i--) {
        const j = Math.floor(Math.random() * (i + 1));
        [order[i], order[j]] = [order[j]!, order[i]!];
      }

      const stored = new Set<string>();
      const figures = { changes: 0, stored: 0, conflicts: 0, other: 0 };
      const counts: Record<string, number> = { a: 0, b: 0 };
      for (const name of order) {
        const page = windows[name]!;
        const text = title(name, counts[name]!++);
        const outcome = await page.evaluate(async (text) => {
          let message = '';
          const result = await window.labServices!.dispatcher.dispatch(
            'todo.add',
            { text },
            { onError: (error) => (message = error.message) },
          );
          return result ? 'stored' : message;
        }, text);
        figures.changes++;
        if (figures.changes % 100 === 0) console.log(`two windows, so far: ${JSON.stringify(figures)}`);
        if (outcome === 'stored') {
          figures.stored++;
          stored.add(text);
          continue;
        }
        if (outcome !== CONFLICT) {
          figures.other++;
          throw new Error(`change ${text} failed: ${outcome}`);
        }
        // Refused: the window says so and offers recovery; the user reloads.
        figures.conflicts++;
        await page.getByText('This window is out of date. Your edits are still here.').waitFor();
        await page.getByRole('button', { name: 'Review recovery options' }).click();
        const recovery = page.getByRole('dialog', { name: 'A newer version is already saved' });
        // The old document still carries the unlocked mark until the reload
        // replaces it, so wait for the new document first.
        const reloaded = page.waitForEvent('load');
        await recovery.getByRole('button', { name: 'Reload and discard unsaved edits' }).click();
        await reloaded;
        await page.locator('[data-lab-unlocked]').waitFor();
      }

      // The vault as a third window opens it.
      const reader = await openWindow();
      const titles = await reader.evaluate(() => {
        const document = window.labServices!.engine.call<{ recs: Array<{ id: string; title: string | null }> }>('engine.snapshot');
        return document.recs.filter((rec) => rec.title?.startsWith('Change ')).map((rec) => rec.title);
      });
      console.log(`two windows: ${JSON.stringify(figures)}`);
      expect(figures.stored + figures.conflicts).toBe(2 * CHANGES);
      expect(titles.sort()).toEqual([...stored].sort());
    },
    Math.max(120000, CHANGES * 2 * 3000),
  );
});
