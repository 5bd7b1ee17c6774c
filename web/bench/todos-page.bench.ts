// Page benchmark of the todos page in headless Chromium on the built app:
// a vault of 5.000 todos, the time from navigation to the first drawn row,
// the keystroke-to-paint latency of the quick-add field, and the frame time
// while a row is dragged over the list (from the start of a frame's
// animation callbacks to the task after that frame painted). Run with
// `make bench`; prints medians and writes build/bench/page-todos.json.
import { mkdir, writeFile } from 'node:fs/promises';
import { it } from 'vitest';
import { launchChromium, serveDist } from '../e2e/harness';
import { manyTodos, seedVault, todoRecord } from '../e2e/todos-page-vault';

const size = 5000;
const loads = 7;
const keystrokes = 40;
const outDir = new URL('../../build/bench/', import.meta.url);

interface Row {
  case: string;
  size: number;
  median_ms: number;
  p10_ms: number;
  p90_ms: number;
  peak_mb?: number;
}

function summary(name: string, times: number[], peak?: number): Row {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))]!;
  const round = (n: number) => Math.round(n * 10) / 10;
  return {
    case: name,
    size,
    median_ms: round(at(0.5)),
    p10_ms: round(at(0.1)),
    p90_ms: round(at(0.9)),
    ...(peak !== undefined && { peak_mb: round(peak) }),
  };
}

declare global {
  interface Window {
    __firstRowAt?: number;
  }
}

it('measures the todos page', async () => {
  const server = await serveDist();
  const browser = await launchChromium();
  const rows: Row[] = [];
  try {
    const context = await browser.newContext({ viewport: { width: 1100, height: 760 } });
    const page = await context.newPage();
    // Notes when the first todo row appears, in the page's own clock (0 = navigation start).
    await page.addInitScript(() => {
      const observer = new MutationObserver(() => {
        if (window.__firstRowAt === undefined && document.querySelector('[role="row"][data-todo-id]') !== null) {
          window.__firstRowAt = performance.now();
          observer.disconnect();
        }
      });
      observer.observe(document, { childList: true, subtree: true });
    });
    await page.goto(`${server.origin}/#/todos?g=none`);
    await page.waitForSelector('[data-page="todos"]');
    await seedVault(page, manyTodos(size).map(todoRecord));

    const firstRow: number[] = [];
    let peak = 0;
    for (let round = 0; round < loads; round++) {
      await page.reload();
      await page.waitForSelector('[role="row"][data-todo-id]');
      firstRow.push(await page.evaluate(() => window.__firstRowAt ?? Number.NaN));
      const heap = await page.evaluate(() => (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0);
      peak = Math.max(peak, heap / 1048576);
    }
    rows.push(summary('todos page: navigation to first drawn row', firstRow, peak));

    const field = page.getByRole('textbox', { name: 'Add a todo' });
    await field.focus();
    await page.evaluate(() => {
      const held: number[] = [];
      (window as unknown as { __keyLatency: number[] }).__keyLatency = held;
      window.addEventListener(
        'keydown',
        () => {
          const start = performance.now();
          // The frame after the keystroke's work: the next animation frame, then the task after it paints.
          requestAnimationFrame(() => setTimeout(() => held.push(performance.now() - start), 0));
        },
        true,
      );
    });
    for (let i = 0; i < keystrokes; i++) {
      await page.keyboard.type('buy milk tomorrow '.charAt(i % 18));
      await page.waitForTimeout(30);
    }
    await page.waitForTimeout(200);
    const latency = await page.evaluate(() => (window as unknown as { __keyLatency: number[] }).__keyLatency);
    rows.push(summary('todos page: quick-add keystroke to paint', latency));

    // A row dragged over the list: every frame of the drag is timed.
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Backspace');
    await page.evaluate(() => {
      const held: number[] = [];
      (window as unknown as { __dragFrames: number[] }).__dragFrames = held;
      let pending = false;
      window.addEventListener(
        'pointermove',
        () => {
          if (pending || !document.body.hasAttribute('data-dragging')) return;
          pending = true;
          requestAnimationFrame(() => {
            const start = performance.now();
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
              held.push(performance.now() - start);
              pending = false;
            };
            channel.port2.postMessage(0);
          });
        },
        true,
      );
    });
    // The add field sits after the last row; the drag starts from the top of the list.
    await page.locator('[data-todo-list]').evaluate((list) => {
      (list.parentElement as HTMLElement).scrollTop = 0;
      (document.activeElement as HTMLElement | null)?.blur();
    });
    await page.waitForTimeout(100);
    const first = (await page.locator('[role="row"][data-todo-id]').nth(2).boundingBox())!;
    const x = first.x + first.width / 2;
    await page.mouse.move(x, first.y + first.height / 2);
    await page.mouse.down();
    await page.mouse.move(x + 10, first.y + first.height / 2 + 10, { steps: 2 });
    await page.waitForSelector('[data-drag-ghost]');
    const list = (await page.getByRole('treegrid', { name: 'Todos' }).boundingBox())!;
    const bottom = Math.min(list.y + list.height, 740) - 10;
    const top = first.y + 4;
    for (let step = 0; step < 120; step++) {
      const phase = (step % 40) / 40;
      const y = step % 80 < 40 ? top + (bottom - top) * phase : bottom - (bottom - top) * phase;
      await page.mouse.move(x + (step % 7), y);
      await page.waitForTimeout(20);
    }
    await page.keyboard.press('Escape');
    await page.mouse.up();
    const frames = await page.evaluate(() => (window as unknown as { __dragFrames: number[] }).__dragFrames);
    rows.push(summary('todos page: frame while dragging a row', frames));
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }
  console.log('| case | todos | median (ms) | p10 (ms) | p90 (ms) | peak heap (MB) |');
  console.log('|---|---|---|---|---|---|');
  for (const row of rows) {
    console.log(`| ${row.case} | ${row.size} | ${row.median_ms} | ${row.p10_ms} | ${row.p90_ms} | ${row.peak_mb ?? ''} |`);
  }
  await mkdir(outDir, { recursive: true });
  await writeFile(new URL('page-todos.json', outDir), `${JSON.stringify(rows, null, 2)}\n`);
});
