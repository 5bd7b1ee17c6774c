// Kill during save: Chromium on a persistent profile saves the vault in a
// loop and is killed with SIGKILL at a random moment; it then starts again on
// the same profile and opens the vault. Every time the vault must open, and
// hold either the last state confirmed stored or the one being stored when
// the kill came. TRIAL_KILLS sets the number of kills (`make trial-kill` runs
// the long trial); the test suite runs a short one.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { killChromium as kill, labDir, serveDist, spawnChromium as launch, type StaticServer } from './fixture';

const KILLS = Number(process.env.TRIAL_KILLS ?? 20);
/** The longest wait between the start of the save loop and the kill. */
const MAX_DELAY_MS = 1500;

declare global {
  interface Window {
    trialReport(kind: 'opened' | 'start' | 'done' | 'error', value: number, message?: string): Promise<void>;
  }
}

describe('kill during save', () => {
  let server: StaticServer;
  let profile: string;

  beforeAll(async () => {
    server = await serveDist(labDir);
    profile = await mkdtemp(join(tmpdir(), 'yoxa-kill-trial-'));
  });
  afterAll(async () => {
    await server?.close();
    if (profile) await rm(profile, { recursive: true, force: true });
  });

  it(
    `opens the vault after each of ${KILLS} kills with a confirmed or the in-flight state`,
    async () => {
      // What the page last reported: the state confirmed stored, and the one
      // whose save started after it.
      let confirmed = -1;
      let inFlight = -1;
      const figures = { kills: 0, saves: 0, failedToOpen: 0, confirmed: 0, inFlight: 0, other: 0, saveErrors: 0 };
      const failures: string[] = [];

      for (let round = 0; round <= KILLS; round++) {
        // What the vault may hold now: the page's reports before the kill.
        const lastConfirmed = confirmed;
        const lastInFlight = inFlight;
        const running = await launch(profile);
        try {
          const context = running.browser.contexts()[0]!;
          const page = await context.newPage();
          await page.exposeFunction('trialReport', (kind: string, value: number, message?: string) => {
            // Reports come through one channel, in the order the page made them.
            if (kind === 'opened') confirmed = inFlight = value;
            else if (kind === 'start') inFlight = value;
            else if (kind === 'done') {
              confirmed = value;
              figures.saves++;
            }
            else {
              figures.saveErrors++;
              failures.push(`round ${round}: save ${value} failed: ${message}`);
            }
          });
          await page.goto(`${server.origin}/`);
          await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
          const opened = await page.evaluate(async () => {
            const { lifecycle, backend, loadEngine } = window.lab;
            const engine = await loadEngine();
            const vault = new lifecycle.VaultLifecycle(engine, { hidden: () => false, onConflict: () => undefined });
            try {
              const started = await vault.start();
              if (!started.openSilently) return { error: 'the vault asks for a passphrase' };
              const opened = await vault.open({ auto: true });
              if (opened === null) return { error: 'the open was overtaken' };
              const container = backend.createLocalBackend(opened.session, vault.save);
              const trial = (opened.prefs as { trial?: number }).trial ?? -1;
              // About 130 kB of padding, so a write takes long enough for kills to land inside it.
              const pad = Array.from(crypto.getRandomValues(new Uint8Array(65536)), (b) => b.toString(16).padStart(2, '0')).join('');
              await window.trialReport('opened', trial);
              void (async () => {
                for (let value = trial + 1; ; value++) {
                  await window.trialReport('start', value);
                  try {
                    await container.savePrefs({ trial: value, pad });
                  } catch (error) {
                    await window.trialReport('error', value, (error as Error).message);
                    return;
                  }
                  await window.trialReport('done', value);
                }
              })();
              return { trial, hadVault: started.hasVault };
            } catch (error) {
              return { error: (error as Error).message };
            }
          });

          if (round > 0) {
            if ('error' in opened) {
              figures.failedToOpen++;
              failures.push(`round ${round}: ${opened.error}`);
            } else if (opened.trial === lastConfirmed) {
              figures.confirmed++;
            } else if (opened.trial === lastInFlight) {
              figures.inFlight++;
            } else {
              figures.other++;
              failures.push(`round ${round}: opened state ${opened.trial}, confirmed ${lastConfirmed}, in flight ${lastInFlight}, had a vault ${String(opened.hadVault)}`);
            }
          } else if ('error' in opened) {
            throw new Error(`the first start failed: ${opened.error}`);
          }
          if (round === KILLS) break;

          if (round === 0) {
            // The vault exists and one state is confirmed before the first kill.
            const start = Date.now();
            while (confirmed < 1 && Date.now() - start < 30000) await new Promise((r) => setTimeout(r, 20));
          }
          await new Promise((r) => setTimeout(r, Math.random() * MAX_DELAY_MS));
        } finally {
          await kill(running);
          if (round < KILLS) figures.kills++;
        }
      }

      console.log(`kill during save: ${JSON.stringify(figures)}`);
      expect(failures).toEqual([]);
      expect(figures.kills).toBe(KILLS);
      expect(figures.failedToOpen + figures.other + figures.saveErrors).toBe(0);
    },
    Math.max(120000, KILLS * 30000),
  );
});
