// The page measured in both engines users could meet it in: the built page in
// Chromium and the desktop program in WebKitGTK (through WebKitWebDriver, see
// e2e/fixture.ts), on the generated vaults of build/bench. The same code runs
// both; timings are taken inside the page with its own clock:
//   - open with the stored device key to the first drawn row: from navigation
//     start to the first todo row in the document (a reload of the page);
//   - the save path end to end: Enter in the quick-add field until the field
//     is cleared, which the page does once the new todo is stored and adopted;
//   - keystroke to paint in the quick-add field: one typed character (its
//     input event) to the task after the next animation frame; once with the
//     page settled, and once typed at ten characters a second from the moment
//     the field shows after an open whose vault has a backlog of due
//     reminders (the generated vault stored again), so the backlog's saves and
//     the reads of their states may land beside the keystrokes;
//   - todos.list after a change, where the user sees it: `d` on the first
//     row of the list (complete or reopen it) to that row changed in the
//     document, after the next animation frame. The change runs the save path
//     first (the page adopts a state only once it is stored), then the list
//     is read again and redrawn;
//     the same change is also timed from the state the page adopted (its
//     yoxa:state-published mark) to the row changed in the document and to
//     the task after the next frame;
//   - peak memory: the largest resident set (VmHWM) of the content process.
// Each open is also split at the page's own marks (yoxa:main, wasm fetched,
// engine ready, store read, decrypted, engine open, services) and the first
// row, in ms from navigation start, so the engines compare step by step, and
// each quick-add save at the save function's marks (yoxa:save-*); the saves run
// back to back (the next typed as soon as the field cleared) and again with a
// person's pause between them.
// Writes build/bench/page-engines.json rows {case, size, engine, median_ms,
// p10_ms, p90_ms, peak_mb}. Needs a display for the desktop program (make
// bench runs it under xvfb-run).
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { it } from 'vitest';
import { startTarget, waitUntil, type AppTarget, type Engine } from '../e2e/fixture';
import { STORE_DOCUMENT } from './store-document';

const benchDir = process.env.BENCH_DIR ?? fileURLToPath(new URL('../../build/bench', import.meta.url));
const sizes = (process.env.BENCH_ENGINE_SIZES ?? '1000 9000').split(/[ ,]+/).filter(Boolean).map(Number);
const engines = (process.env.BENCH_ENGINES ?? 'chromium webkitgtk').split(/[ ,]+/).filter(Boolean) as Engine[];
/** Chromium only: another page build to serve (another tree's, for a before-and-after pair); the built page by default. */
const pageRoot = process.env.BENCH_PAGE_ROOT;
/**
 * The cases to run (`BENCH_ENGINE_CASES`, any of open, save, keys, list,
 * typing; all by default). Without open the page is still opened once.
 */
const cases = new Set((process.env.BENCH_ENGINE_CASES ?? 'open save keys list typing').split(/[ ,]+/).filter(Boolean));
const opens = cases.has('open') ? 7 : 1;
const saves = 15;
const keystrokes = 40;
const listChanges = 15;
const firstRow = '[role="row"][data-todo-id]';

interface Row {
  case: string;
  size: number;
  engine: Engine;
  /** Why the case has no figure (it did not finish). */
  failed?: string;
  median_ms: number;
  p10_ms: number;
  p90_ms: number;
  peak_mb?: number;
}

function summary(name: string, size: number, engine: Engine, times: number[], peak?: number | null): Row {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.round(q * (sorted.length - 1)))]!;
  const round = (n: number) => Math.round(n * 100) / 100;
  return {
    case: name,
    size,
    engine,
    median_ms: round(at(0.5)),
    p10_ms: round(at(0.1)),
    p90_ms: round(at(0.9)),
    ...(peak !== undefined && peak !== null && { peak_mb: round(peak) }),
  };
}

/** Replaces the stored vault of a device-protected page by `documentText`, sealed under its device key. */
async function storeDocument(target: AppTarget, documentText: string): Promise<void> {
  await target.evaluate(`return (${STORE_DOCUMENT})(arguments[0]);`, documentText);
}

/** Reloads and answers the page's time from navigation start to its first drawn row. */
async function openToFirstRow(target: AppTarget): Promise<number> {
  await target.reloadPage();
  await target.evaluate(
    `const selector = arguments[0];
     window.__benchFirstRow = undefined;
     const note = () => {
       if (window.__benchFirstRow === undefined && document.querySelector(selector) !== null) {
         window.__benchFirstRow = performance.now();
         return true;
       }
       return false;
     };
     if (!note()) {
       const observer = new MutationObserver(() => { if (note()) observer.disconnect(); });
       observer.observe(document, { childList: true, subtree: true });
     }`,
    firstRow,
  );
  let at = 0;
  await waitUntil('the first drawn row', async () => {
    at = (await target.evaluate<number | null>('return window.__benchFirstRow ?? null;')) ?? 0;
    return at > 0;
  }, 180000);
  return at;
}

/** The page's marks of the open just measured, in ms from navigation start (the first mark of each name). */
const OPEN_STEPS = `const points = {};
  const nav = performance.getEntriesByType('navigation')[0];
  if (nav) points['response end'] = nav.responseEnd;
  for (const mark of performance.getEntriesByType('mark')) {
    const step = mark.name.startsWith('yoxa:') && !mark.name.startsWith('yoxa:save-') && mark.name !== 'yoxa:state-published';
    if (step && !(mark.name in points)) points[mark.name] = mark.startTime;
  }
  return points;`;

const quickAdd = { role: 'textbox', name: 'Add a todo', exact: true } as const;
const SAVE_CASE = 'page: save path end to end (quick add)';
const PACED_SAVE_CASE = 'page: save path end to end (quick add, a pause between saves)';
/** A person's pause between two quick adds. */
const SAVE_PAUSE_MS = 400;
/** The page's marks that split a save, in order, and the step that ends at each (the last ends at the field cleared). */
const SAVE_MARKS = ['yoxa:save-prepared', 'yoxa:save-start', 'yoxa:save-planned', 'yoxa:save-sealed', 'yoxa:save-stored', 'yoxa:state-published'];
const SAVE_STEPS = ['to prepared (quick add, engine prepare)', 'plaintext copy', 'plan', 'encrypt', 'store', 'to state published (adopt)', 'to field cleared'];
const LIST_CASE = 'page: todos.list after a change, to the row redrawn (d on a row)';
const ADOPTED_CASE = 'page: adopted state to the row redrawn (d on a row)';
const AFTER_OPEN_CASE = 'page: quick-add keystroke to paint, typing right after an open with a reminder backlog';
const CHANGED_CASE = 'page: adopted state to the row changed in the document (d on a row)';

async function measureEngine(engine: Engine, size: number, documentText: string): Promise<Row[]> {
  const target = await startTarget(engine, { route: '#/todos?g=none', ...(pageRoot !== undefined && { root: pageRoot }) });
  try {
    await target.waitFor({ css: '[data-page="todos"]' });
    await storeDocument(target, documentText);

    const open: number[] = [];
    const steps: Record<string, number>[] = [];
    for (let round = 0; round < opens; round++) {
      const firstRowAt = await openToFirstRow(target);
      open.push(firstRowAt);
      steps.push({ ...(await target.evaluate<Record<string, number>>(OPEN_STEPS)), 'first row': firstRowAt });
    }
    const stepRows = Object.keys(steps[0] ?? {})
      .filter((name) => steps.every((timeline) => typeof timeline[name] === 'number'))
      .map((name) => summary(`page: open step (per engine), ${name}`, size, engine, steps.map((timeline) => timeline[name]!)))
      .sort((a, b) => a.median_ms - b.median_ms);
    console.log(`\n${engine}, ${size} todos, open split (median ms from navigation start):\n${stepRows
      .map((row) => `  ${String(row.median_ms).padStart(9)}  ${row.case.replace('page: open step (per engine), ', '')}`)
      .join('\n')}`);
    const peak = await target.peakMemoryMb();
    const failures: Row[] = [];
    const phase = async <T>(name: string, run: () => Promise<T>, group: string): Promise<T | null> => {
      if (!cases.has(group)) return null;
      try {
        return await run();
      } catch (error) {
        console.log(`${engine} ${size}: ${name} did not finish: ${String(error)}`);
        failures.push({ case: name, size, engine, failed: String(error), median_ms: 0, p10_ms: 0, p90_ms: 0 });
        return null;
      }
    };

    // Typing and Enter are given to the field as the events a keystroke
    // raises (input, keydown): WebKitWebDriver's key input stalls on a page
    // with a long list, and the same events in both engines keep the figures
    // comparable.
    await target.waitFor(quickAdd);
    const rows = cases.has('open') ? [summary('page: open with device key to first drawn row', size, engine, open, peak), ...stepRows] : [];
    const saved = await phase(SAVE_CASE, () => target.evaluate<SaveTime[]>(quickAddSaves(0), saves), 'save');
    // The same with a person's pause between the saves: what the previous
    // quick add left for after its frame has run before the next Enter.
    const paced = await phase(PACED_SAVE_CASE, () => target.evaluate<SaveTime[]>(quickAddSaves(SAVE_PAUSE_MS), saves), 'save');

    // One typed character in the quick-add field to the task after the next frame.
    const keys = await phase('page: quick-add keystroke to paint', () =>
      target.evaluate<number[]>(typeInQuickAdd('buy milk tomorrow ', 0), keystrokes), 'keys',
    );
    // One change to the visible list: the row's key event, then a mutation
    // observer notes when that row changed (its check state, or the row gone),
    // and the time is taken after the next frame.
    const changes = await phase(LIST_CASE, () => target.evaluate<{ total: number; adopted: number | null; changed: number | null }[]>(
      `return (async (count, rowSelector) => {
        const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
        const checked = (row) => row.querySelector('[aria-checked]')?.getAttribute('aria-checked') ?? null;
        const times = [];
        for (let round = 0; round < count; round++) {
          const row = document.querySelector(rowSelector);
          if (row === null) throw new Error('the list shows no row');
          const id = row.getAttribute('data-todo-id');
          const before = checked(row);
          row.focus();
          await frame();
          const changed = () => {
            const now = document.querySelector(rowSelector + '[data-todo-id="' + CSS.escape(id) + '"]');
            return now === null || checked(now) !== before;
          };
          // The page marks each state it adopts (yoxa:state-published).
          performance.clearMarks('yoxa:state-published');
          let changedAt = 0;
          const redrawn = new Promise((done, fail) => {
            const timer = setTimeout(() => {
              observer.disconnect();
              fail(new Error('the row did not change'));
            }, 60000);
            const observer = new MutationObserver(() => {
              if (!changed()) return;
              changedAt = performance.now();
              observer.disconnect();
              clearTimeout(timer);
              frame().then(done);
            });
            observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-checked'] });
          });
          const start = performance.now();
          row.dispatchEvent(new KeyboardEvent('keydown', { key: 'd', bubbles: true, cancelable: true }));
          await redrawn;
          const end = performance.now();
          // The state the changed row was drawn from: the last adopted before
          // it changed (a reminder fired meanwhile may adopt a later one).
          const adopted =
            performance.getEntriesByName('yoxa:state-published', 'mark').filter((mark) => mark.startTime <= changedAt).at(-1)
              ?.startTime ?? null;
          times.push({
            total: end - start,
            adopted: adopted === null ? null : end - adopted,
            changed: adopted === null ? null : changedAt - adopted,
          });
          // Let the page finish what followed the change (toast, focus) before the next one.
          await frame();
        }
        return times;
      })(arguments[0], arguments[1]);`,
      listChanges,
      firstRow,
    ), 'list');
    // Typing right after an open with a reminder backlog.
    const typedAfterOpen = await phase(AFTER_OPEN_CASE, async () => {
      await storeDocument(target, documentText);
      await target.reloadPage();
      await target.waitFor(quickAdd);
      return target.evaluate<number[]>(typeInQuickAdd('call the plumber about the kitchen sink next tuesday ', 100), keystrokes);
    }, 'typing');
    for (const [name, times] of [[SAVE_CASE, saved], [PACED_SAVE_CASE, paced]] as const) {
      if (times !== null) rows.push(...saveRows(name, size, engine, times));
    }
    if (keys !== null) rows.push(summary('page: quick-add keystroke to paint', size, engine, keys));
    if (typedAfterOpen !== null) rows.push(summary(AFTER_OPEN_CASE, size, engine, typedAfterOpen));
    if (changes !== null) {
      rows.push(summary(LIST_CASE, size, engine, changes.map((change) => change.total)));
      // From the adopted state (the page's mark) to the row changed in the
      // document, and to the task after the next frame.
      const adopted = changes.flatMap((change) => (change.adopted === null ? [] : [change.adopted]));
      const changed = changes.flatMap((change) => (change.changed === null ? [] : [change.changed]));
      if (adopted.length > 0) rows.push(summary(ADOPTED_CASE, size, engine, adopted));
      if (changed.length > 0) rows.push(summary(CHANGED_CASE, size, engine, changed));
    }
    return [...rows, ...failures];
  } finally {
    await target.close();
  }
}


/**
 * The rows of one save case: the whole, then Enter to the engine's prepare
 * done (quick add read, prepare), the copy of the next plaintext out of the
 * engine, the save function's own steps, adopting, and the field cleared.
 */
function saveRows(name: string, size: number, engine: Engine, saved: SaveTime[]): Row[] {
  const rows = [summary(name, size, engine, saved.map((save) => save.total))];
  const split = saved.flatMap((save) => (save.steps === null ? [] : [save.steps]));
  if (split.length === 0) return rows;
  const stepRows = SAVE_STEPS.map((step, i) => summary(`${name}, step: ${step}`, size, engine, split.map((steps) => steps[i]!)));
  console.log(`\n${engine}, ${size} todos, ${name} split (median ms, ${split.length} of ${saved.length} saves):\n${stepRows
    .map((row) => `  ${String(row.median_ms).padStart(9)}  ${row.case.slice(name.length + 8)}`)
    .join('\n')}`);
  return [...rows, ...stepRows];
}

/** One quick-add save: Enter to the field cleared, and its steps at the page's marks (null when a mark is missing). */
interface SaveTime {
  total: number;
  steps: number[] | null;
}

/**
 * The script that saves `count` quick adds, each timed from Enter to the
 * field cleared, which the page does once the new todo is stored and adopted;
 * with a pause, the next one is typed `pauseMs` after the field cleared,
 * otherwise at once.
 */
function quickAddSaves(pauseMs: number): string {
  return `const pauseMs = ${pauseMs};
      return (async (count) => {
        const field = document.querySelector('input[aria-label="Add a todo"]');
        const times = [];
        for (let round = 0; round < count; round++) {
          if (round > 0 && pauseMs > 0) await new Promise((done) => setTimeout(done, pauseMs));
          field.focus();
          field.value = 'Bench save ' + round;
          field.dispatchEvent(new Event('input', { bubbles: true }));
          await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
          for (const name of ${JSON.stringify(SAVE_MARKS)}) if (name.startsWith('yoxa:save-')) performance.clearMarks(name);
          const start = performance.now();
          field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
          await new Promise((done, fail) => {
            const give = performance.now() + 60000;
            const watch = () => {
              if (field.value === '') done();
              else if (performance.now() > give) fail(new Error('the quick add did not finish'));
              else requestAnimationFrame(watch);
            };
            requestAnimationFrame(watch);
          });
          const end = performance.now();
          // The save's own marks, each the first after the one before (another
          // save, a fired reminder's, may overlap this one).
          const points = [start];
          for (const name of ${JSON.stringify(SAVE_MARKS)}) {
            const after = points.at(-1);
            points.push(after === null ? null : performance.getEntriesByName(name, 'mark').find((mark) => mark.startTime >= after)?.startTime ?? null);
          }
          points.push(end);
          // Split only a save that ran alone: a fired reminder's save queued
          // beside it would lend it its marks.
          const alone = performance.getEntriesByName('yoxa:save-start', 'mark').filter((mark) => mark.startTime >= start).length === 1;
          const inOrder = alone && points.every((point) => point !== null);
          times.push({ total: end - start, steps: inOrder ? points.slice(1).map((point, i) => point - points[i]) : null });
        }
        return times;
      })(arguments[0]);`;
}

/**
 * The script that types `count` characters of `text` into the quick add, each
 * timed from its input event to the task after the next frame; with a cadence,
 * the next character comes `cadenceMs` after the previous one started.
 */
function typeInQuickAdd(text: string, cadenceMs: number): string {
  return `return (async (count) => {
    const field = document.querySelector('input[aria-label="Add a todo"]');
    field.focus();
    field.value = '';
    const text = ${JSON.stringify(text)};
    const times = [];
    for (let i = 0; i < count; i++) {
      const start = performance.now();
      field.value += text.charAt(i % text.length);
      field.dispatchEvent(new InputEvent('input', { bubbles: true, data: text.charAt(i % text.length), inputType: 'insertText' }));
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      times.push(performance.now() - start);
      await new Promise((done) => setTimeout(done, Math.max(0, start + ${cadenceMs} - performance.now())));
    }
    field.value = '';
    field.dispatchEvent(new Event('input', { bubbles: true }));
    return times;
  })(arguments[0]);`;
}

it('measures the page in Chromium and in WebKitGTK', async () => {
  const rows: Row[] = [];
  for (const size of sizes) {
    const file = path.join(benchDir, `vault-${size}.json`);
    const documentText = await readFile(file, 'utf8').catch(() => {
      throw new Error(`${file} is missing: run make bench (it generates the vaults with vault_gen)`);
    });
    for (const engine of engines) rows.push(...(await measureEngine(engine, size, documentText)));
  }
  console.log('| case | todos | engine | median (ms) | p10 (ms) | p90 (ms) | peak RSS (MB) |');
  console.log('|---|---|---|---|---|---|---|');
  for (const row of rows) {
    if (row.failed !== undefined) console.log(`| ${row.case} | ${row.size} | ${row.engine} | did not finish | | | |`);
    else console.log(`| ${row.case} | ${row.size} | ${row.engine} | ${row.median_ms} | ${row.p10_ms} | ${row.p90_ms} | ${row.peak_mb ?? ''} |`);
  }
  await mkdir(benchDir, { recursive: true });
  await writeFile(path.join(benchDir, 'page-engines.json'), `${JSON.stringify(rows, null, 2)}\n`);
});
