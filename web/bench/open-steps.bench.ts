// Where the time goes when the built page opens a stored vault with the
// device key, in Chromium: navigation start to the first todo row in the
// document, split at the marks the page sets on its way (yoxa:*), with the
// resource timings of the script and the wasm module. A probe installed before
// the page's own scripts notes the first row the moment it is inserted, so the
// total is exact rather than bounded by the load event; `first row painted` is
// the paint of its text, from element timing. With
// BENCH_OPEN_PROFILE=1 a CPU profile of one more open is taken too and its
// heaviest functions (self time) are printed; with BENCH_OPEN_TRACE=1 as many
// more opens are traced and the main thread's CPU time from the shell's mount
// to the first painted row is printed, with its style and layout share.
// Writes build/bench/page-open-steps.json rows {case, size, median_ms, p10_ms, p90_ms}.
import { mkdir, readFile, rm, mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { it } from 'vitest';
import { CHROMIUM_ARGS, DEFAULT_VIEWPORT, serveDist } from '../e2e/fixture';
import { KEEP_WASM_MEMORY, STORE_DOCUMENT } from './store-document';

const benchDir = process.env.BENCH_DIR ?? fileURLToPath(new URL('../../build/bench', import.meta.url));
const sizes = (process.env.BENCH_OPEN_SIZES ?? '9000').split(/[ ,]+/).filter(Boolean).map(Number);
const rounds = Number(process.env.BENCH_OPEN_ROUNDS ?? 9);
const firstRow = '[role="row"][data-todo-id]';

/** Notes the first todo row as it is inserted, from before the page's scripts run. */
const PROBE = `(() => {
  const selector = ${JSON.stringify(firstRow)};
  const note = () => {
    if (window.__firstRow === undefined && document.querySelector(selector) !== null) {
      window.__firstRow = performance.now();
      performance.mark('bench:first-row');
      // The frame that shows it, by element timing: the row's text is marked
      // before any frame can paint it, and the first paint of it is noted.
      const row = document.querySelector(selector);
      for (const element of [row, ...row.querySelectorAll('*')]) element.setAttribute('elementtiming', 'yoxa-first-row');
      return true;
    }
    return false;
  };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.identifier !== 'yoxa-first-row' || window.__firstRowPainted !== undefined) continue;
      window.__firstRowPainted = entry.renderTime || entry.loadTime;
    }
  }).observe({ type: 'element', buffered: true });
  const observer = new MutationObserver(() => { if (note()) observer.disconnect(); });
  observer.observe(document, { childList: true, subtree: true });
  // Keeps the engine's linear memory in sight, to read its size after the open.
  ${KEEP_WASM_MEMORY}
})();`;

/** The engine's linear memory and the page's JS heap, in MB. */
const MEMORY = `(() => ({
  wasm: window.__wasmMemory ? window.__wasmMemory.buffer.byteLength / 1048576 : null,
  heap: performance.memory ? performance.memory.usedJSHeapSize / 1048576 : null,
}))()`;


/** One open's timeline: each point in ms from navigation start. */
const TIMELINE = `(() => {
  const points = {};
  const nav = performance.getEntriesByType('navigation')[0];
  if (nav) {
    points['response end'] = nav.responseEnd;
    points['DOM content loaded'] = nav.domContentLoadedEventStart;
  }
  for (const entry of performance.getEntriesByType('resource')) {
    const name = entry.name.split('/').pop().replace(/-[A-Za-z0-9_-]{8}\\./, '.');
    points['loaded ' + name] = entry.responseEnd;
  }
  for (const mark of performance.getEntriesByType('mark')) {
    if (mark.name.startsWith('yoxa:')) points[mark.name] = mark.startTime;
  }
  points['first row'] = window.__firstRow;
  points['first row painted'] = window.__firstRowPainted;
  return points;
})()`;

/** Waits for the probe's note (polled: the page's policy forbids the evaluated predicates of waitForFunction). */
async function firstRowDrawn(page: Page): Promise<void> {
  const give = Date.now() + 180000;
  while ((await page.evaluate('window.__firstRowPainted === undefined')) as boolean) {
    if (Date.now() > give) throw new Error('no row was drawn');
    await new Promise((done) => setTimeout(done, 50));
  }
}

function quantile(values: number[], q: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(q * (sorted.length - 1)))]!;
}

interface ProfileNode {
  id: number;
  callFrame: { functionName: string; url: string; lineNumber: number };
  children?: number[];
}

/** The heaviest functions of a CPU profile by self time, in ms. */
function heaviest(profile: { nodes: ProfileNode[]; samples: number[]; timeDeltas: number[] }, count: number): string[] {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map<string, number>();
  profile.samples.forEach((id, index) => {
    const frame = byId.get(id)!.callFrame;
    const name = `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop() ?? ''}:${frame.lineNumber}`;
    self.set(name, (self.get(name) ?? 0) + (profile.timeDeltas[index] ?? 0) / 1000);
  });
  return [...self.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, ms]) => `${ms.toFixed(1).padStart(8)} ms  ${name}`);
}

interface MountSplit {
  firstRow: number;
  painted: number;
  cpu: number;
  layout: number;
}

interface TraceEvent {
  name: string;
  ph: string;
  ts: number;
  dur?: number;
  tdur?: number;
  tid: number;
}

/**
 * Traced opens, from the page's `yoxa:services` mark to the end of the first
 * paint after the first row: wall times, and the main thread's CPU time
 * (thread time, so a busy machine slows it less than the wall clock), with
 * the part spent on style and layout.
 */
async function traceMount(context: BrowserContext, page: Page, count: number): Promise<MountSplit[]> {
  const cdp = await context.newCDPSession(page);
  const out: MountSplit[] = [];
  for (let round = 0; round < count; round++) {
    const events: TraceEvent[] = [];
    const collect = (data: { value: unknown[] }) => events.push(...(data.value as TraceEvent[]));
    cdp.on('Tracing.dataCollected', collect);
    const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
    await cdp.send('Tracing.start', { categories: 'toplevel,devtools.timeline,disabled-by-default-devtools.timeline,blink.user_timing', transferMode: 'ReportEvents' });
    await page.reload({ waitUntil: 'load' });
    await firstRowDrawn(page);
    await page.waitForTimeout(500);
    await cdp.send('Tracing.end');
    await complete;
    cdp.off('Tracing.dataCollected', collect);
    const services = events.find((event) => event.name === 'yoxa:services');
    const row = events.find((event) => event.name === 'bench:first-row');
    if (services === undefined || row === undefined) continue;
    const main = services.tid;
    const paint = events
      .filter((event) => event.tid === main && event.name === 'Paint' && event.ts > row.ts)
      .sort((a, b) => a.ts - b.ts)[0];
    if (paint === undefined) continue;
    const end = paint.ts + (paint.dur ?? 0);
    let cpu = 0;
    let layout = 0;
    for (const event of events) {
      if (event.tid !== main || event.ph !== 'X' || event.dur === undefined || event.dur === 0) continue;
      const from = Math.max(event.ts, services.ts);
      const to = Math.min(event.ts + event.dur, end);
      if (to <= from) continue;
      // A task that began before the mark counts with its share after it.
      const share = ((to - from) / event.dur) * (event.tdur ?? event.dur);
      if (event.name === 'RunTask') cpu += share;
      if (event.name === 'Layout' || event.name === 'UpdateLayoutTree') layout += share;
    }
    out.push({ firstRow: (row.ts - services.ts) / 1000, painted: (end - services.ts) / 1000, cpu: cpu / 1000, layout: layout / 1000 });
  }
  await cdp.detach();
  return out;
}

it('open with the device key, step by step (Chromium)', async () => {
  const rows: { case: string; size: number; median_ms: number; p10_ms: number; p90_ms: number }[] = [];
  const server = await serveDist(process.env.BENCH_OPEN_ROOT);
  try {
    for (const size of sizes) {
      const documentText = await readFile(path.join(benchDir, `vault-${size}.json`), 'utf8');
      const profile = await mkdtemp(path.join(tmpdir(), 'yoxa-open-steps-'));
      const context = await chromium.launchPersistentContext(profile, {
        executablePath: '/usr/bin/chromium',
        args: CHROMIUM_ARGS,
        viewport: DEFAULT_VIEWPORT,
        colorScheme: 'light',
      });
      try {
        const page = context.pages()[0] ?? (await context.newPage());
        await page.addInitScript(PROBE);
        await page.goto(`${server.origin}/#/todos?g=none`);
        await page.waitForSelector('[data-page="todos"]', { timeout: 120000 });
        await page.evaluate(`(${STORE_DOCUMENT})(${JSON.stringify(documentText)})`);
        const timelines: Record<string, number>[] = [];
        const memory: { wasm: number | null; heap: number | null }[] = [];
        for (let round = 0; round < rounds; round++) {
          await page.reload({ waitUntil: 'load' });
          await firstRowDrawn(page);
          timelines.push(await page.evaluate<Record<string, number>>(TIMELINE));
          // Once the first list and counts have settled (the page's idle work after the first row).
          await page.waitForTimeout(1500);
          memory.push(await page.evaluate<{ wasm: number | null; heap: number | null }>(MEMORY));
        }
        const names = Object.keys(timelines[0]!).sort((a, b) => quantile(timelines.map((t) => t[a] ?? 0), 0.5) - quantile(timelines.map((t) => t[b] ?? 0), 0.5));
        console.log(`\n${size} todos, ${rounds} opens, ms from navigation start (median, p10–p90):`);
        for (const name of names) {
          const values = timelines.map((t) => t[name]).filter((v): v is number => typeof v === 'number');
          if (values.length === 0) continue;
          const median = quantile(values, 0.5);
          console.log(`  ${median.toFixed(1).padStart(8)}  (${quantile(values, 0.1).toFixed(0)}–${quantile(values, 0.9).toFixed(0)})  ${name}`);
          rows.push({ case: `page: open step, ${name}`, size, median_ms: median, p10_ms: quantile(values, 0.1), p90_ms: quantile(values, 0.9) });
        }
        const wasm = memory.map((m) => m.wasm).filter((v): v is number => v !== null);
        const heap = memory.map((m) => m.heap).filter((v): v is number => v !== null);
        if (wasm.length > 0) console.log(`  wasm linear memory 1,5 s after the first row: ${quantile(wasm, 0.5).toFixed(1)} MB (max ${Math.max(...wasm).toFixed(1)})`);
        if (heap.length > 0) console.log(`  JS heap used 1,5 s after the first row: ${quantile(heap, 0.5).toFixed(1)} MB (max ${Math.max(...heap).toFixed(1)})`);
        if (process.env.BENCH_OPEN_TRACE === '1') {
          const split = await traceMount(context, page, rounds);
          const median = (key: keyof MountSplit) => quantile(split.map((one) => one[key]), 0.5).toFixed(1);
          console.log(
            `\nfrom yoxa:services to the first paint after the first row (${split.length} traced opens, medians in ms): ` +
              `first row ${median('firstRow')}, painted ${median('painted')}; main-thread CPU ${median('cpu')}, of it style and layout ${median('layout')}`,
          );
        }
        if (process.env.BENCH_OPEN_PROFILE === '1') {
          const cdp = await context.newCDPSession(page);
          await cdp.send('Profiler.enable');
          await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
          await cdp.send('Profiler.start');
          await page.reload({ waitUntil: 'load' });
          await firstRowDrawn(page);
          const { profile: cpu } = await cdp.send('Profiler.stop');
          if (process.env.BENCH_OPEN_PROFILE_OUT) await writeFile(process.env.BENCH_OPEN_PROFILE_OUT, JSON.stringify(cpu));
          console.log(`\nheaviest functions of one open (self time):\n${heaviest(cpu as never, 40).join('\n')}`);
        }
      } finally {
        await context.close();
        await rm(profile, { recursive: true, force: true });
      }
    }
  } finally {
    await server.close();
  }
  await mkdir(benchDir, { recursive: true });
  await writeFile(path.join(benchDir, 'page-open-steps.json'), JSON.stringify(rows, null, 1));
});
