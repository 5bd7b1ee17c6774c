// Page benchmark of opening a stored vault and of the save path in headless
// Chromium, over the generated vaults of build/bench (vault_gen, `make
// bench`): open with the stored device key; one todo operation through the
// backend (prepare in the engine, encrypt, store in IndexedDB, adopt) and its
// parts. Writes build/bench/page-save.json rows {case, size, median_ms,
// p10_ms, p90_ms, peak_mb}, and prints the page's memory per size: the
// largest JS heap seen, the heap left after a collection with the vault open,
// and the peak resident memory of the page's renderer process.
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { it } from 'vitest';
import { labDir, launchChromium, serveDist } from '../e2e/harness';

const benchDir = process.env.BENCH_DIR ?? fileURLToPath(new URL('../../build/bench', import.meta.url));
const sizes = (process.env.BENCH_SIZES ?? '1000 5000 9000').split(/[ ,]+/).filter(Boolean).map(Number);
const rounds = 30;

interface Row {
  case: string;
  size: number;
  median_ms: number;
  p10_ms: number;
  p90_ms: number;
  peak_mb?: number;
}

/** What the page keeps on the window between the steps below. */
interface BenchWindow {
  lab: Window['lab'];
  benchVault: { key: CryptoKey; salt: string };
  benchContainer: { session: { prepare(call: unknown): { document: Uint8Array | null }; discard(): void } };
  benchCall(): unknown;
  benchPlaintext: Uint8Array;
}

async function vaultText(size: number): Promise<string> {
  const file = path.join(benchDir, `vault-${size}.json`);
  try {
    return await readFile(file, 'utf8');
  } catch {
    throw new Error(`${file} is missing: run make bench (it generates the vaults with vault_gen)`);
  }
}

it('measures opening a vault and the save path', async () => {
  const server = await serveDist(labDir);
  const browser = await launchChromium();
  const rows: Row[] = [];
  const memory: string[] = [];
  const browserCdp = await browser.newBrowserCDPSession();
  try {
    for (const size of sizes) {
      const documentText = await vaultText(size);
      const context = await browser.newContext();
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Performance.enable');
      let peakBytes = 0;
      const sampleHeap = async () => {
        const { metrics } = await cdp.send('Performance.getMetrics');
        const used = metrics.find((metric) => metric.name === 'JSHeapUsedSize')?.value ?? 0;
        peakBytes = Math.max(peakBytes, used);
      };
      await page.goto(`${server.origin}/`);
      await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
      // Step by step, so the heap is sampled between the phases.
      await page.evaluate(async ({ documentText }) => {
        const { lifecycle, loadEngine } = window.lab;
        const engine = await loadEngine();
        const vault = new lifecycle.VaultLifecycle(engine, { hidden: () => false, onConflict: () => {} });
        await vault.start();
        if (!(await vault.open({ auto: true }))) throw new Error('could not create the vault');
        // The generated document becomes the stored vault, under the device key.
        await vault.save(new TextEncoder().encode(documentText));
        vault.lock();
        Object.assign(window, { benchVault: vault, benchEngine: engine });
      }, { documentText });
      await sampleHeap();

      const phase = async (name: string, body: string, count: number) => {
        const times: number[] = [];
        for (let round = 0; round < count; round++) {
          times.push(await page.evaluate(body));
          if (round % 5 === 0) await sampleHeap();
        }
        times.sort((a, b) => a - b);
        const at = (q: number) => times[Math.min(times.length - 1, Math.round(q * (times.length - 1)))]!;
        rows.push({ case: name, size, median_ms: at(0.5), p10_ms: at(0.1), p90_ms: at(0.9) });
      };

      // Opening: read the envelope, decrypt under the stored device key,
      // open the engine session (parse, check, adopt).
      await phase(
        'page: open vault (stored device key)',
        `(async () => {
          const vault = window.benchVault;
          vault.lock();
          await vault.start();
          const start = performance.now();
          const opened = await vault.open({ auto: true });
          const took = performance.now() - start;
          if (!opened) throw new Error('could not open the vault');
          window.benchOpened = opened;
          return took;
        })()`,
        size >= 10000 ? 5 : 10,
      );

      await page.evaluate(() => {
        const opened = (window as unknown as { benchOpened: { session: unknown } }).benchOpened;
        const vault = (window as unknown as { benchVault: { save: (p: Uint8Array) => Promise<void> } }).benchVault;
        const { backend } = window.lab;
        const container = backend.createLocalBackend(opened.session as never, vault.save);
        const snapshot = container.snapshot() as { recs: Array<{ id: string; archived: unknown; task?: { status: string; repeat?: string } }> };
        const open = snapshot.recs.filter((r) => r.task && r.archived === null && r.task.status !== 'done' && !r.task.repeat).map((r) => r.id);
        let tx = 0;
        const call = () => {
          tx++;
          return {
            opId: `bench-${tx}`,
            op: 'todo.plan',
            args: { id: open[(tx * 7919) % open.length], day: tx % 2 ? '2026-03-10' : '2026-03-11', time: `${String(8 + (tx % 10)).padStart(2, '0')}:00` },
            at: '2026-03-10T09:00:00',
            actor: { who: 'mervo', device: 'mac' },
          };
        };
        Object.assign(window, { benchContainer: container, benchCall: call });
      });

      // The whole save path of one small operation, as the page runs it.
      await phase(
        'page: save path (todo.plan)',
        `(async () => {
          const start = performance.now();
          const outcome = await window.benchContainer.backend.submit(window.benchCall());
          const took = performance.now() - start;
          if (outcome.status !== 'applied') throw new Error(JSON.stringify(outcome.error));
          return took;
        })()`,
        rounds,
      );
      // Its parts: the engine's prepare (run, next document, copy out) ...
      await phase(
        'page: engine prepare (todo.plan)',
        `(() => {
          const session = window.benchContainer.session;
          const start = performance.now();
          const prepared = session.prepare(window.benchCall());
          const took = performance.now() - start;
          if (prepared.document === null) throw new Error('nothing prepared');
          session.discard();
          return took;
        })()`,
        rounds,
      );
      // ... AES-GCM with the envelope's Base64 and JSON text ...
      await phase(
        'page: encrypt and envelope text',
        `(async () => {
          const session = window.benchContainer.session;
          const prepared = session.prepare(window.benchCall());
          session.discard();
          const { crypto } = window.lab;
          const vault = window.benchVault;
          const start = performance.now();
          crypto.envelopeText(await crypto.encryptDocument(prepared.document, vault.key, vault.salt));
          return performance.now() - start;
        })()`,
        rounds,
      );
      // ... AES-GCM alone, the Base64 of the ciphertext and the JSON text ...
      await page.evaluate(async () => {
        const w = window as unknown as BenchWindow;
        const session = w.benchContainer.session;
        const prepared = session.prepare(w.benchCall());
        session.discard();
        if (prepared.document === null) throw new Error('nothing prepared');
        const envelope = await w.lab.crypto.encryptDocument(prepared.document, w.benchVault.key, w.benchVault.salt);
        const bytes = w.lab.base64.decodeBase64(envelope.ciphertext);
        Object.assign(window, { benchPlaintext: prepared.document, benchCiphertext: bytes });
      });
      await phase(
        'page: AES-GCM encrypt',
        `(async () => {
          const vault = window.benchVault;
          const start = performance.now();
          await crypto.subtle.encrypt({ name: 'AES-GCM', iv: crypto.getRandomValues(new Uint8Array(12)) }, vault.key, window.benchPlaintext);
          return performance.now() - start;
        })()`,
        rounds,
      );
      await phase(
        'page: Base64 of the ciphertext',
        `(() => {
          const start = performance.now();
          window.lab.base64.encodeBase64(window.benchCiphertext);
          return performance.now() - start;
        })()`,
        rounds,
      );
      await phase(
        'page: envelope text',
        `(async () => {
          const vault = window.benchVault;
          const envelope = await window.lab.crypto.encryptDocument(window.benchPlaintext, vault.key, vault.salt);
          const start = performance.now();
          window.lab.crypto.envelopeText(envelope);
          return performance.now() - start;
        })()`,
        rounds,
      );
      // ... the compare-and-swap write alone, into a database of its own with
      // an envelope of the same size: as the save runs it (the stamp answers)
      // and with the whole stored text read back and compared ...
      await page.evaluate(async () => {
        const w = window as unknown as BenchWindow;
        const { store, crypto } = w.lab;
        const texts = await Promise.all(
          [0, 1].map(async () =>
            crypto.envelopeText(await crypto.encryptDocument(w.benchPlaintext, w.benchVault.key, w.benchVault.salt)),
          ),
        );
        const db = await store.openStore('bench-write');
        let stored = await store.readVault(db);
        stored = await store.writeVault(db, stored, texts[0]!);
        let turn = 0;
        Object.assign(window, {
          benchWrite: async (whole: boolean) => {
            turn++;
            const start = performance.now();
            stored = await store.writeVault(db, whole ? stored.value : stored, texts[turn % 2]!);
            return performance.now() - start;
          },
        });
      });
      await phase('page: store write (stamp check, put)', `window.benchWrite(false)`, rounds);
      await phase('page: store write (whole-text comparison, put)', `window.benchWrite(true)`, rounds);
      await page.evaluate(() => {
        Object.assign(window, { benchWrite: null, benchPlaintext: null, benchCiphertext: null });
      });
      // ... and the save function: encryption plus the compare-and-swap
      // transaction in IndexedDB.
      await phase(
        'page: save function (encrypt and store)',
        `(async () => {
          const session = window.benchContainer.session;
          const prepared = session.prepare(window.benchCall());
          const start = performance.now();
          await window.benchVault.save(prepared.document);
          const took = performance.now() - start;
          session.adopt();
          return took;
        })()`,
        rounds,
      );
      // The save path of one operation split at the page's marks: prepare
      // (engine), the next plaintext copied out of the engine, plan the parts (compare with the stored parts, cut
      // where the bytes changed), encrypt the new parts and the index, store
      // (one transaction: check, parts, index, stamp), adopt (what follows).
      const split = await page.evaluate(async (count) => {
        const w = window as unknown as { benchContainer: { backend: { submit(call: unknown): Promise<{ status: string }> } }; benchCall(): unknown };
        const last = (name: string) => performance.getEntriesByName(name).at(-1)!.startTime;
        const steps: Record<string, number[]> = { prepare: [], 'plaintext copy': [], plan: [], encrypt: [], store: [], adopt: [] };
        for (let round = 0; round < count; round++) {
          const start = performance.now();
          const outcome = await w.benchContainer.backend.submit(w.benchCall());
          const end = performance.now();
          if (outcome.status !== 'applied') throw new Error('not applied');
          const [prepared, begun, planned, sealed, stored] = ['prepared', 'start', 'planned', 'sealed', 'stored'].map((name) => last(`yoxa:save-${name}`)) as [number, number, number, number, number];
          steps.prepare!.push(prepared - start);
          steps['plaintext copy']!.push(begun - prepared);
          steps.plan!.push(planned - begun);
          steps.encrypt!.push(sealed - planned);
          steps.store!.push(stored - sealed);
          steps.adopt!.push(end - stored);
        }
        return steps;
      }, rounds);
      for (const [step, times] of Object.entries(split)) {
        times.sort((a, b) => a - b);
        const at = (q: number) => times[Math.min(times.length - 1, Math.round(q * (times.length - 1)))]!;
        rows.push({ case: `page: save path step: ${step}`, size, median_ms: at(0.5), p10_ms: at(0.1), p90_ms: at(0.9) });
      }
      await sampleHeap();
      for (const row of rows) if (row.size === size) row.peak_mb = Math.round((peakBytes / 1048576) * 10) / 10;
      // What the open vault keeps: the heap after a full collection, and the
      // peak resident memory of the renderer processes (the page's among them).
      await cdp.send('HeapProfiler.collectGarbage');
      const { metrics } = await cdp.send('Performance.getMetrics');
      const retained = metrics.find((metric) => metric.name === 'JSHeapUsedSize')?.value ?? 0;
      const { processInfo } = (await browserCdp.send('SystemInfo.getProcessInfo')) as {
        processInfo: Array<{ id: number; type: string }>;
      };
      let rendererPeak = 0;
      for (const info of processInfo.filter((process) => process.type === 'renderer')) {
        const status = await readFile(`/proc/${info.id}/status`, 'utf8').catch(() => '');
        const peak = /VmHWM:\s+(\d+) kB/.exec(status);
        if (peak) rendererPeak = Math.max(rendererPeak, Number(peak[1]) * 1024);
      }
      const mb = (bytes: number) => (bytes / 1048576).toFixed(1);
      memory.push(`| ${size} | ${mb(documentText.length)} | ${mb(peakBytes)} | ${mb(retained)} | ${mb(rendererPeak)} |`);
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  await mkdir(benchDir, { recursive: true });
  await writeFile(path.join(benchDir, 'page-save.json'), JSON.stringify(rows, null, 1));
  console.log('| case | todos | median (ms) | p10 | p90 | peak JS heap (MB) |');
  console.log('|---|---|---|---|---|---|');
  for (const row of rows) {
    console.log(`| ${row.case} | ${row.size} | ${row.median_ms.toFixed(1)} | ${row.p10_ms.toFixed(1)} | ${row.p90_ms.toFixed(1)} | ${row.peak_mb ?? ''} |`);
  }
  console.log('\n| todos | document (MB) | peak JS heap (MB) | JS heap after GC, vault open (MB) | renderer peak RSS (MB) |');
  console.log('|---|---|---|---|---|');
  for (const line of memory) console.log(line);
});
