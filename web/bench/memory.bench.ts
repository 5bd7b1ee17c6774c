// The page's memory in Chromium, against its base: the built page opening a
// stored vault with the device key in a fresh browser (so the content
// process's peak is this open's), once with the page's own first vault (the
// base) and once per generated vault of build/bench. For each it reads the
// content process's peak and current resident set (VmHWM, VmRSS), the JS heap
// after a full collection, the bytes held in ArrayBuffers and external strings
// (`backingStorageSize`) and the engine's wasm linear memory, after the open
// and again after a few quick-add saves. Beyond base = peak minus the base's
// peak, against the document's size (its plaintext bytes).
// BENCH_MEMORY_SNAPSHOT=1 also takes a heap snapshot after the saves and
// prints what holds the most (self size by constructor or string kind).
// Writes build/bench/page-memory.json.
import { mkdir, mkdtemp, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { it } from 'vitest';
import { CHROMIUM_ARGS, DEFAULT_VIEWPORT, serveDist } from '../e2e/fixture';
import { KEEP_WASM_MEMORY, STORE_DOCUMENT } from './store-document';

const benchDir = process.env.BENCH_DIR ?? fileURLToPath(new URL('../../build/bench', import.meta.url));
const sizes = (process.env.BENCH_MEMORY_SIZES ?? '9000').split(/[ ,]+/).filter(Boolean).map(Number);
const saves = Number(process.env.BENCH_MEMORY_SAVES ?? 5);
const MB = 1048576;

/** Keeps the engine's linear memory in sight (installed before the page's scripts). */
const PROBE = `(() => {
  ${KEEP_WASM_MEMORY}
})();`;

/** Enter in the quick add `count` times, each until the field is cleared (the todo stored and adopted). */
const QUICK_ADDS = `async (count) => {
  const field = document.querySelector('input[aria-label="Add a todo"]');
  for (let round = 0; round < count; round++) {
    field.focus();
    field.value = 'Memory save ' + round;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    const give = performance.now() + 60000;
    while (field.value !== '') {
      if (performance.now() > give) throw new Error('the quick add did not finish');
      await new Promise((done) => setTimeout(done, 10));
    }
  }
  return true;
}`;

interface Resident {
  peak: number;
  now: number;
}

/** VmHWM and VmRSS in MB of the renderer processes of `profile` (the largest of each). */
async function renderer(profile: string): Promise<Resident> {
  const out: Resident = { peak: 0, now: 0 };
  for (const entry of await readdir('/proc').catch(() => [] as string[])) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = (await readFile(`/proc/${entry}/cmdline`, 'utf8')).replace(/\0/g, ' ');
      if (!cmdline.includes('--type=renderer') || !cmdline.includes(profile)) continue;
      const status = await readFile(`/proc/${entry}/status`, 'utf8');
      const kb = (name: string) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)?.[1] ?? 0);
      out.peak = Math.max(out.peak, kb('VmHWM') / 1024);
      out.now = Math.max(out.now, kb('VmRSS') / 1024);
    } catch {
      // The process ended while it was read.
    }
  }
  return out;
}

/** Samples the renderer's VmRSS every 10 ms until stopped: {at (epoch ms), mb}. */
function sampleResident(profile: string): { stop(): { at: number; mb: number }[] } {
  const samples: { at: number; mb: number }[] = [];
  let running = true;
  void (async () => {
    while (running) {
      const { now } = await renderer(profile);
      if (now > 0) samples.push({ at: Date.now(), mb: now });
      await new Promise((done) => setTimeout(done, 10));
    }
  })();
  return {
    stop() {
      running = false;
      return samples;
    },
  };
}

interface Reading extends Resident {
  heap: number;
  backing: number;
  wasm: number;
}

async function reading(context: BrowserContext, page: Page, profile: string): Promise<Reading> {
  const cdp = await context.newCDPSession(page);
  try {
    await cdp.send('HeapProfiler.collectGarbage');
    const usage = (await cdp.send('Runtime.getHeapUsage')) as { usedSize: number; backingStorageSize?: number };
    const wasm = (await page.evaluate('window.__wasmMemory ? window.__wasmMemory.buffer.byteLength : 0')) as number;
    return { ...(await renderer(profile)), heap: usage.usedSize / MB, backing: (usage.backingStorageSize ?? 0) / MB, wasm: wasm / MB };
  } finally {
    await cdp.detach();
  }
}

/** Self size by constructor (objects) or kind (strings, code, arrays) of a heap snapshot, largest first, in MB. */
async function snapshotSummary(context: BrowserContext, page: Page, count: number): Promise<string[]> {
  const cdp = await context.newCDPSession(page);
  const chunks: string[] = [];
  const collect = (data: { chunk: string }) => chunks.push(data.chunk);
  cdp.on('HeapProfiler.addHeapSnapshotChunk', collect);
  await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false, captureNumericValue: false });
  cdp.off('HeapProfiler.addHeapSnapshotChunk', collect);
  await cdp.detach();
  const snapshot = JSON.parse(chunks.join('')) as {
    snapshot: { meta: { node_fields: string[]; node_types: [string[]] } };
    nodes: number[];
    strings: string[];
  };
  const fields = snapshot.snapshot.meta.node_fields;
  const types = snapshot.snapshot.meta.node_types[0];
  const width = fields.length;
  const typeAt = fields.indexOf('type');
  const nameAt = fields.indexOf('name');
  const sizeAt = fields.indexOf('self_size');
  const totals = new Map<string, { size: number; count: number }>();
  for (let i = 0; i < snapshot.nodes.length; i += width) {
    const type = types[snapshot.nodes[i + typeAt]!]!;
    const name = snapshot.strings[snapshot.nodes[i + nameAt]!]!;
    const key = type === 'object' || type === 'native' ? `${type} ${name}` : `(${type})`;
    const total = totals.get(key) ?? { size: 0, count: 0 };
    total.size += snapshot.nodes[i + sizeAt]!;
    total.count++;
    totals.set(key, total);
  }
  return [...totals.entries()]
    .sort((a, b) => b[1].size - a[1].size)
    .slice(0, count)
    .map(([key, total]) => `${(total.size / MB).toFixed(1).padStart(8)} MB  ${String(total.count).padStart(8)}  ${key}`);
}

async function waitForList(page: Page): Promise<void> {
  await page.waitForSelector('[data-page="todos"]', { timeout: 180000 });
  await page.waitForSelector('input[aria-label="Add a todo"]', { timeout: 180000 });
}

interface Measured {
  label: string;
  documentMb: number;
  open: Reading;
  saved: Reading;
}

/** One vault in a fresh browser: stored first (by an earlier browser on the same profile), then opened and saved to. */
async function measure(label: string, documentText: string | null, server: { origin: string }): Promise<Measured> {
  const profile = await mkdtemp(path.join(tmpdir(), 'yoxa-memory-'));
  const launch = () =>
    chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS, viewport: DEFAULT_VIEWPORT, colorScheme: 'light' });
  try {
    // The first start creates the page's own vault; the generated one replaces it.
    let context = await launch();
    let page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${server.origin}/#/todos?g=none`);
    await waitForList(page);
    if (documentText !== null) await page.evaluate(`(${STORE_DOCUMENT})(${JSON.stringify(documentText)})`);
    await context.close();

    context = await launch();
    try {
      page = context.pages()[0] ?? (await context.newPage());
      await page.addInitScript(PROBE);
      const sampling = process.env.BENCH_MEMORY_TIMELINE === '1' ? sampleResident(profile) : null;
      await page.goto(`${server.origin}/#/todos?g=none`);
      await waitForList(page);
      // The open's idle work after the first row, and the fired reminders' saves.
      await page.waitForTimeout(4000);
      if (sampling !== null) {
        const samples = sampling.stop();
        const origin = (await page.evaluate('performance.timeOrigin')) as number;
        const marks = (await page.evaluate(
          `performance.getEntriesByType('mark').filter((m) => m.name.startsWith('yoxa:')).map((m) => [m.name, m.startTime])`,
        )) as [string, number][];
        const events = [
          ...samples.filter((sample, i) => i === 0 || Math.abs(sample.mb - samples[i - 1]!.mb) >= 4).map((sample) => [sample.at - origin, `${sample.mb.toFixed(0)} MB`] as const),
          ...marks.map(([name, at]) => [at, name] as const),
        ].sort((a, b) => a[0] - b[0]);
        console.log(`\n${label}: resident set during the open (ms from navigation start; steps of 4 MB or more):\n${events.map(([at, what]) => `${at.toFixed(0).padStart(7)}  ${what}`).join('\n')}`);
      }
      const open = await reading(context, page, profile);
      await page.evaluate(`(${QUICK_ADDS})(${saves})`);
      await page.waitForTimeout(2000);
      const saved = await reading(context, page, profile);
      if (process.env.BENCH_MEMORY_SNAPSHOT === '1') {
        console.log(`\n${label}: heap snapshot after ${saves} saves, self size by kind (MB, count):\n${(await snapshotSummary(context, page, 25)).join('\n')}`);
      }
      const documentMb = documentText === null ? 0 : Buffer.byteLength(documentText) / MB;
      return { label, documentMb, open, saved };
    } finally {
      await context.close();
    }
  } finally {
    await rm(profile, { recursive: true, force: true });
  }
}

it('page memory against its base (Chromium)', async () => {
  const server = await serveDist(process.env.BENCH_MEMORY_ROOT);
  const results: Measured[] = [];
  try {
    results.push(await measure('base (the first vault)', null, server));
    for (const size of sizes) {
      const file = path.join(benchDir, `vault-${size}.json`);
      await stat(file).catch(() => {
        throw new Error(`${file} is missing: run make bench (it generates the vaults with vault_gen)`);
      });
      results.push(await measure(`${size} todos`, await readFile(file, 'utf8'), server));
    }
  } finally {
    await server.close();
  }
  const base = results[0]!;
  const f = (n: number) => n.toFixed(1);
  console.log('\n| vault | document | when | peak RSS | RSS | beyond base (peak) | x document | JS heap | ArrayBuffers, ext. strings | wasm memory |');
  console.log('|---|---:|---|---:|---:|---:|---:|---:|---:|---:|');
  const rows: Record<string, unknown>[] = [];
  for (const result of results) {
    for (const [when, value] of [['after open', result.open], [`after ${saves} saves`, result.saved]] as const) {
      const beyond = value.peak - base.open.peak;
      const ratio = result.documentMb > 0 ? beyond / result.documentMb : null;
      console.log(
        `| ${result.label} | ${f(result.documentMb)} | ${when} | ${f(value.peak)} | ${f(value.now)} | ${f(beyond)} | ${ratio === null ? '' : ratio.toFixed(1)} | ${f(value.heap)} | ${f(value.backing)} | ${f(value.wasm)} |`,
      );
      rows.push({ vault: result.label, document_mb: result.documentMb, when, peak_mb: value.peak, rss_mb: value.now, beyond_base_mb: beyond, heap_mb: value.heap, backing_mb: value.backing, wasm_mb: value.wasm });
    }
  }
  await mkdir(benchDir, { recursive: true });
  await writeFile(path.join(benchDir, 'page-memory.json'), `${JSON.stringify(rows, null, 1)}\n`);
});
