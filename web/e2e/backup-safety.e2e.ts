// Backups in Chromium against real IndexedDB and Web Crypto: a restore
// replaces the current vault only once its safety copy is known to be
// written, or when the user goes on without one; an export that the host
// could not write is reported as such. The host's download reports are played
// by the test through the page's 'nuvra-download' event.
import { describe, expect, it } from 'vitest';
import type { Download, Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { readStoredVault } from './stored-vault';

const PASSPHRASE = 'correct horse battery staple';
const POLL = { timeout: 20000 };

type HostReport = { saved: true; path: string } | { saved: false; message: string };

/** The stored vault: a text that is the same exactly when the stored value is. */
function storedEnvelope(page: Page): Promise<string | null> {
  return readStoredVault(page, 'identity');
}

describe('backup safety', () => {
  const suite = browserSuite();

  /**
   * A protected vault on the root lab. With `host`, the page runs as inside
   * the desktop host, and every download is answered with the report `host`
   * gives for it (numbered from 1).
   */
  async function protectedVault(host?: (n: number) => HostReport): Promise<{ page: Page; downloads: Download[] }> {
    const context = await suite.context({ acceptDownloads: true });
    if (host) {
      await context.addInitScript(() => {
        Object.assign(window, {
          __NUVRA_HOST__: { invoke: () => Promise.resolve({ native: true, mobile: false, granted: true, queued: 0, error: null }) },
        });
      });
    }
    const page = await context.newPage();
    const downloads: Download[] = [];
    page.on('download', (download) => {
      downloads.push(download);
      if (!host) return;
      const report = { url: download.url(), name: download.suggestedFilename(), ...host(downloads.length) };
      void page.evaluate(
        (detail) => window.dispatchEvent(new CustomEvent('nuvra-download', { detail })),
        JSON.stringify(report),
      );
    });
    await page.goto(`${suite.lab}/root.html`);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    await page.getByRole('switch', { name: 'Password protection' }).click();
    const prompt = page.getByRole('dialog', { name: 'Turn on password protection' });
    await prompt.getByLabel('New passphrase').fill(PASSPHRASE);
    await prompt.getByLabel('Repeat passphrase').fill(PASSPHRASE);
    await prompt.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('Passphrase').fill(PASSPHRASE);
    await page.getByRole('button', { name: 'Unlock your space' }).click();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    return { page, downloads };
  }

  /** A protected backup of the stored vault (its document sealed as envelope text), then the vault changed after it. */
  async function changedSinceBackup(page: Page): Promise<{ backup: string; current: string }> {
    const backup = (await readStoredVault(page, 'backup', PASSPHRASE))!;
    const before = await storedEnvelope(page);
    await page.getByRole('radio', { name: 'Dark' }).check();
    await expect.poll(() => storedEnvelope(page), POLL).not.toBe(before);
    return { backup, current: (await storedEnvelope(page))! };
  }

  /** Starts a restore of `backup` and returns the dialog. */
  async function startRestore(page: Page, backup: string) {
    await page.getByRole('button', { name: 'Restore backup' }).click();
    const dialog = page.getByRole('dialog', { name: 'Restore an encrypted backup' });
    await dialog.getByLabel('Backup file').setInputFiles({ name: 'b.nuvra', mimeType: 'application/json', buffer: Buffer.from(backup) });
    await dialog.getByLabel('Backup passphrase').fill(PASSPHRASE);
    await dialog.getByLabel('I understand this replaces the current vault').check();
    await dialog.getByRole('button', { name: 'Restore backup' }).click();
    return dialog;
  }

  const cases: {
    name: string;
    host?: (n: number) => HostReport;
    question: string | null;
    proceed?: string;
  }[] = [
    {
      name: 'a plain browser cannot tell whether the safety copy was saved',
      question:
        'Check that the safety copy of your current vault was saved in your downloads before going on: the restore replaces the current vault.',
      proceed: 'Continue restore',
    },
    {
      name: 'the host could not write the safety copy',
      host: () => ({ saved: false, message: 'No space left on device' }),
      question: 'The safety copy of your current vault could not be saved: No space left on device',
      proceed: 'Restore without a safety copy',
    },
  ];

  for (const c of cases) {
    it(`asks before replacing the vault when ${c.name}, and keeps the vault when cancelled`, async () => {
      const { page, downloads } = await protectedVault(c.host);
      const { backup, current } = await changedSinceBackup(page);
      const dialog = await startRestore(page, backup);
      const question = dialog.getByRole('alert');
      await question.waitFor();
      expect(await question.locator('p').textContent()).toBe(c.question);
      expect(downloads).toHaveLength(1);
      expect(await storedEnvelope(page)).toBe(current);
      await dialog.getByRole('button', { name: 'Cancel restore' }).click();
      await page.getByText('Restore cancelled. Your current vault was kept.').waitFor();
      expect(await storedEnvelope(page)).toBe(current);
      expect(await page.getByRole('heading', { name: 'Settings' }).count()).toBe(1);

      // Asked again, going on restores.
      await dialog.getByLabel('Backup passphrase').fill(PASSPHRASE);
      await dialog.getByRole('button', { name: 'Restore backup' }).click();
      await question.waitFor();
      await dialog.getByRole('button', { name: c.proceed! }).click();
      await page.getByText('Backup restored. Unlock with its passphrase.').waitFor();
      expect(downloads).toHaveLength(2);
      expect(await storedEnvelope(page)).toBe(backup);
    });
  }

  it('restores at once when the host reports the safety copy written, and names the saved file', async () => {
    const { page, downloads } = await protectedVault((n) => ({
      saved: true,
      path: `/home/user/Downloads/yoxa-todo-day${n === 1 ? '' : ` (${n})`}.nuvra`,
    }));
    await page.getByRole('button', { name: 'Export backup' }).click();
    await page.getByText('Backup saved as “yoxa-todo-day.nuvra” in your downloads folder.').first().waitFor();
    const { backup } = await changedSinceBackup(page);
    const dialog = await startRestore(page, backup);
    await page.getByText('Backup restored. Unlock with its passphrase.').waitFor();
    expect(await dialog.getByRole('alert').count()).toBe(0);
    expect(downloads).toHaveLength(2);
    expect(await storedEnvelope(page)).toBe(backup);
  });

  it('reports an export that the host could not write as an error, not as started', async () => {
    const { page } = await protectedVault(() => ({ saved: false, message: 'Permission denied' }));
    await page.getByRole('button', { name: 'Export backup' }).click();
    await expect
      .poll(() => page.getByRole('alert').first().textContent(), POLL)
      .toBe('The backup could not be saved: Permission denied');
    expect(await page.getByText('Backup download started. Check that the file was saved.').count()).toBe(0);
  });
});
