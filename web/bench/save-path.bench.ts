// Page benchmark of the save path in headless Chromium: prepare the next
// document in the engine, encrypt it, store it in IndexedDB, adopt it. Run
// with `make bench`; prints medians per vault size.
import { it } from 'vitest';
import { labDir, launchChromium, serveDist } from '../e2e/harness';

// The largest size fills a vault to its 20000-record limit (the seed
// records count too), close to the 5242880-byte document limit.
const sizes = [1000, 5000, 19980];
const rounds = 30;

interface Timing {
  size: number;
  open: number;
  median: number;
  p90: number;
  documentBytes: number;
}

it('measures the save path', async () => {
  const server = await serveDist(labDir);
  const browser = await launchChromium();
  const rows: Timing[] = [];
  try {
    for (const size of sizes) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(`${server.origin}/`);
      await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
      rows.push(
        await page.evaluate(
          async ({ size, rounds }) => {
            const { lifecycle, backend, loadEngine } = window.lab;
            const engine = await loadEngine();
            const vault = new lifecycle.VaultLifecycle(engine, { hidden: () => false, onConflict: () => {} });
            await vault.start();
            const created = await vault.open({ auto: true });
            if (!created) throw new Error('could not create the vault');
            // Grow the vault to `size` todos in one stored document.
            const document = created.session.snapshot() as { recs: unknown[] };
            for (let i = 0; i < size; i++) {
              const id = `todo:b${i}`;
              document.recs.push({
                id, type: 'item', slug: id.slice(5), title: `Todo ${i}`, aliases: [], archived: null,
                created: '2026-10-19T00:00:00', createdBy: 'mervo@mac', updated: '2026-10-19T00:00:00', updatedBy: 'mervo@mac',
                task: { status: 'todo', done: null },
              });
            }
            const plaintext = new TextEncoder().encode(JSON.stringify(document));
            await vault.save(plaintext);
            vault.lock();
            await vault.start();
            const openStart = performance.now();
            const opened = await vault.open({ auto: true });
            const open = performance.now() - openStart;
            if (!opened) throw new Error('could not open the vault');
            const container = backend.createLocalBackend(opened.session, vault.save);
            const times: number[] = [];
            for (let round = 0; round < rounds; round++) {
              const start = performance.now();
              await container.savePrefs({ theme: round % 2 ? 'dark' : 'light', round });
              times.push(performance.now() - start);
            }
            times.sort((a, b) => a - b);
            return {
              size,
              open,
              median: times[Math.floor(times.length / 2)]!,
              p90: times[Math.floor(times.length * 0.9)]!,
              documentBytes: plaintext.byteLength,
            };
          },
          { size, rounds },
        ),
      );
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log('| todos | document bytes | open (ms, incl. one key derivation) | save path median (ms) | p90 (ms) |');
  console.log('|---|---|---|---|---|');
  for (const row of rows) {
    console.log(`| ${row.size} | ${row.documentBytes} | ${row.open.toFixed(1)} | ${row.median.toFixed(1)} | ${row.p90.toFixed(1)} |`);
  }
});
