// The vault's root view in Chromium against real IndexedDB and Web Crypto:
// start-up, protection, locking by every trigger, conflicts between windows,
// backups and restores.
import { readFile } from 'node:fs/promises';
import { describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { browserSuite } from './fixture';
import { readStoredVault } from './stored-vault';

const PASSPHRASE = 'correct horse battery staple';
const WRONG = 'not the passphrase at all';
const UNLOCK_FAILED = 'Could not unlock. Check your passphrase or restore a valid backup.';
const POLL = { timeout: 20000 };
const RESTORE_FAILED = 'Restore failed. Check the app, passphrase and backup. Your current vault was kept.';

/** A key of the vault's object store, read straight from the page's IndexedDB. */
function storedValue(page: Page, key: string): Promise<unknown> {
  return page.evaluate(
    async (name) =>
      // Opening a database that does not exist yet would create it without its store.
      !(await indexedDB.databases()).some((database) => database.name === 'nuvra-todo-v1')
        ? null
        : new Promise<unknown>((resolve, reject) => {
            const open = indexedDB.open('nuvra-todo-v1');
            open.onerror = () => reject(new Error('cannot open'));
            open.onsuccess = () => {
              const read = open.result.transaction('vault', 'readonly').objectStore('vault').get(name);
              read.onsuccess = () => {
                open.result.close();
                resolve(read.result ?? null);
              };
              read.onerror = () => reject(new Error('cannot read'));
            };
          }),
    key,
  );
}

/** The stored vault: a text that is the same exactly when the stored value is. */
function storedEnvelope(page: Page): Promise<string | null> {
  return readStoredVault(page, 'identity');
}

describe('vault root view', () => {
  const suite = browserSuite();

  function newContext(): Promise<BrowserContext> {
    return suite.context({ acceptDownloads: true });
  }

  function newPage(context: BrowserContext): Promise<Page> {
    return context.newPage();
  }

  /** Opens the root lab and waits for the unlocked settings page. */
  async function openUnlocked(page: Page): Promise<void> {
    await page.goto(`${suite.lab}/root.html`);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
  }

  async function turnProtectionOn(page: Page): Promise<void> {
    await page.getByRole('switch', { name: 'Password protection' }).click();
    const prompt = page.getByRole('dialog', { name: 'Turn on password protection' });
    await prompt.getByLabel('New passphrase').fill(PASSPHRASE);
    await prompt.getByLabel('Repeat passphrase').fill(PASSPHRASE);
    await prompt.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('button', { name: 'Unlock your space' }).waitFor();
  }

  async function unlock(page: Page, passphrase: string = PASSPHRASE): Promise<void> {
    await page.getByLabel('Passphrase').fill(passphrase);
    await page.getByRole('button', { name: 'Unlock your space' }).click();
  }

  async function protectedVault(): Promise<Page> {
    const page = await newPage(await newContext());
    await openUnlocked(page);
    await turnProtectionOn(page);
    await unlock(page);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    return page;
  }

  it('creates a device-protected vault on the first start without a prompt and reopens it silently', async () => {
    const page = await newPage(await newContext());
    await page.goto(`${suite.app}/`);
    await page.locator('[data-page-region]').waitFor();
    expect(await page.locator('input[type=password]').count()).toBe(0);
    expect(await storedValue(page, 'device-access')).not.toBeNull();
    const created = await storedEnvelope(page);
    expect(created).toMatch(/^\{"version":1,"app":"todo"/);

    await page.reload();
    await page.locator('[data-page-region]').waitFor();
    expect(await page.locator('input[type=password]').count()).toBe(0);
    expect(await storedEnvelope(page)).toBe(created);
  });

  it('turns protection on with a new passphrase, locks, refuses a wrong passphrase and opens with the right one', async () => {
    const page = await newPage(await newContext());
    await openUnlocked(page);
    const before = await storedEnvelope(page);
    await turnProtectionOn(page);
    const rekeyed = await storedEnvelope(page);
    expect(JSON.parse(rekeyed!).salt).not.toBe(JSON.parse(before!).salt);

    await page.getByRole('button', { name: 'Restore an encrypted backup' }).click();
    const restore = page.getByRole('dialog', { name: 'Restore an encrypted backup' });
    await restore.getByText('Unlock your current vault first.').waitFor();
    await restore.getByLabel('Backup file').setInputFiles({ name: 'b.nuvra', mimeType: 'application/json', buffer: Buffer.from(rekeyed!) });
    await restore.getByLabel('I understand this replaces the current vault').check();
    expect(await restore.getByRole('button', { name: 'Restore backup' }).isDisabled()).toBe(true);
    await restore.getByRole('button', { name: 'Cancel' }).click();

    await unlock(page, WRONG);
    await expect.poll(() => page.getByRole('alert').textContent(), POLL).toBe(UNLOCK_FAILED);
    expect(await page.getByLabel('Passphrase').inputValue()).toBe('');

    await unlock(page);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    expect(await page.getByRole('switch', { name: 'Password protection' }).isChecked()).toBe(true);
    expect(await storedEnvelope(page)).toBe(rekeyed);
  });

  it('locks a protected vault after five minutes without input, and never a device-protected one', async () => {
    const context = await newContext();
    const page = await newPage(context);
    await page.clock.install();
    await openUnlocked(page);
    await page.clock.runFor(310000);
    expect(await page.getByRole('heading', { name: 'Settings' }).isVisible()).toBe(true);

    await turnProtectionOn(page);
    await unlock(page);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    await page.clock.runFor(240000);
    await page.mouse.click(5, 700);
    await page.clock.runFor(240000);
    expect(await page.getByRole('heading', { name: 'Settings' }).isVisible()).toBe(true);
    await page.clock.runFor(61000);
    await page.getByRole('button', { name: 'Unlock your space' }).waitFor();
  });

  it('locks a protected window when it is hidden; a device-protected one only saves', async () => {
    const hide = (page: Page) =>
      page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
    const page = await newPage(await newContext());
    await openUnlocked(page);
    await hide(page);
    await page.waitForTimeout(300);
    expect(await page.getByRole('heading', { name: 'Settings' }).isVisible()).toBe(true);

    await page.reload();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    await turnProtectionOn(page);
    await unlock(page);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    await hide(page);
    await page.getByRole('button', { name: 'Unlock your space' }).waitFor();
  });

  it('leaves an open that finishes in a hidden window locked, and opens a device-protected vault once visible', async () => {
    const page = await newPage(await newContext());
    await page.addInitScript(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    });
    await page.goto(`${suite.lab}/root.html`);
    await expect.poll(() => storedEnvelope(page), POLL).not.toBeNull();
    await page.getByRole('button', { name: /Unlock your space|Opening your space…/ }).waitFor();
    expect(await page.getByRole('heading', { name: 'Settings' }).count()).toBe(0);

    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    expect(await page.getByRole('switch', { name: 'Password protection' }).isChecked()).toBe(false);
  });

  it('keeps device protection when another window saved first, and cancels a device backup without its passphrase', async () => {
    const context = await newContext();
    const first = await newPage(context);
    await openUnlocked(first);
    const second = await newPage(context);
    await openUnlocked(second);
    const initial = await storedEnvelope(first);
    await first.getByRole('radio', { name: 'Dark' }).check();
    await expect.poll(() => storedEnvelope(first), POLL).not.toBe(initial);
    const saved = await storedEnvelope(first);

    await second.getByRole('switch', { name: 'Password protection' }).click();
    const prompt = second.getByRole('dialog', { name: 'Turn on password protection' });
    await prompt.getByLabel('New passphrase').fill(PASSPHRASE);
    await prompt.getByLabel('Repeat passphrase').fill(PASSPHRASE);
    await prompt.getByRole('button', { name: 'Continue' }).click();
    await second.getByText('Another window changed this vault. Reopen it and try again.').waitFor();
    expect(await second.getByRole('switch', { name: 'Password protection' }).isChecked()).toBe(false);
    expect(await storedEnvelope(second)).toBe(saved);
    expect(await storedValue(second, 'device-access')).not.toBeNull();

    await first.getByRole('button', { name: 'Export backup' }).click();
    await first.getByRole('dialog', { name: 'Choose a backup passphrase' }).getByRole('button', { name: 'Cancel' }).click();
    await first.getByText('Backup cancelled').waitFor();
  });

  it('locks with Ctrl+Shift+L only when protected', async () => {
    const page = await newPage(await newContext());
    await openUnlocked(page);
    await page.keyboard.press('Control+Shift+L');
    await page.waitForTimeout(300);
    expect(await page.getByRole('heading', { name: 'Settings' }).isVisible()).toBe(true);
    await turnProtectionOn(page);
    await unlock(page);
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    await page.keyboard.press('Control+Shift+L');
    await page.getByRole('button', { name: 'Unlock your space' }).waitFor();
  });

  it('gives the second of two windows to save the conflict notice and keeps the first window’s data', async () => {
    const context = await newContext();
    const first = await newPage(context);
    await openUnlocked(first);
    const second = await newPage(context);
    await openUnlocked(second);

    const initial = await storedEnvelope(first);
    await first.getByRole('radio', { name: 'Dark' }).check();
    await expect.poll(() => storedEnvelope(first), POLL).not.toBe(initial);
    const firstSaved = await storedEnvelope(first);

    await second.getByRole('radio', { name: 'Dark' }).check();
    await second.getByText('This window is out of date. Your edits are still here.').waitFor();
    expect(await second.getByRole('alert').first().textContent()).toBe(
      'Another window changed this vault. Reload the saved version to continue.',
    );
    await second.getByRole('button', { name: 'Review recovery options' }).click();
    const recovery = second.getByRole('dialog', { name: 'A newer version is already saved' });
    await recovery.waitFor();
    expect(await recovery.getByRole('button', { name: 'Close without saving' }).count()).toBe(0);
    expect(await storedEnvelope(second)).toBe(firstSaved);

    await recovery.getByRole('button', { name: 'Reload and discard unsaved edits' }).click();
    await second.getByRole('heading', { name: 'Settings' }).waitFor();
    expect(await second.getByRole('radio', { name: 'Dark' }).isChecked()).toBe(true);
    expect(await storedEnvelope(second)).toBe(firstSaved);
  });

  it('exports a protected vault as envelope text of the stored document, and restores it into a fresh profile', async () => {
    const page = await protectedVault();
    const unthemed = await storedEnvelope(page);
    await page.getByRole('radio', { name: 'Dark' }).check();
    await expect.poll(() => storedEnvelope(page), POLL).not.toBe(unthemed);

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Export backup' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe(`yoxa-todo-${new Date().toISOString().slice(0, 10)}.nuvra`);
    const backupPath = await download.path();
    const backup = await readFile(backupPath, 'utf8');
    // The envelope of the stored document under the vault's own salt and passphrase.
    expect(Object.keys(JSON.parse(backup) as object)).toEqual(['version', 'app', 'kdf', 'iterations', 'salt', 'iv', 'ciphertext']);
    expect((JSON.parse(backup) as { salt: string }).salt).toBe((JSON.parse((await storedEnvelope(page))!) as { salt: string }).salt);
    expect(await readStoredVault(page, 'document', PASSPHRASE)).toContain('"theme":"dark"');
    await page.getByText('Backup download started. Check that the file was saved.').first().waitFor();

    const fresh = await newPage(await newContext());
    await openUnlocked(fresh);
    expect(await fresh.getByRole('radio', { name: 'Light' }).isChecked()).toBe(true);
    const replaced = await storedEnvelope(fresh);

    await fresh.getByRole('button', { name: 'Restore backup' }).click();
    const dialog = fresh.getByRole('dialog', { name: 'Restore an encrypted backup' });
    await dialog.getByLabel('Backup file').setInputFiles(backupPath);
    await dialog.getByLabel('Backup passphrase').fill(PASSPHRASE);
    await dialog.getByLabel('I understand this replaces the current vault').check();
    await dialog.getByRole('button', { name: 'Restore backup' }).click();
    // The device-protected vault being replaced is backed up first, under a passphrase of its own.
    const prompt = fresh.getByRole('dialog', { name: 'Choose a backup passphrase' });
    await prompt.getByLabel('New passphrase').fill('another long passphrase');
    await prompt.getByLabel('Repeat passphrase').fill('another long passphrase');
    const [safety] = await Promise.all([
      fresh.waitForEvent('download'),
      prompt.getByRole('button', { name: 'Continue' }).click(),
    ]);
    expect(await readFile(await safety.path(), 'utf8')).not.toBe(replaced);
    // A browser cannot tell whether the safety copy was saved: the user confirms.
    await dialog.getByRole('button', { name: 'Continue restore' }).click();

    await fresh.getByText('Backup restored. Unlock with its passphrase.').waitFor();
    await fresh.getByRole('heading', { name: 'Settings' }).waitFor();
    expect(await storedEnvelope(fresh)).toBe(backup);
    expect(await fresh.getByRole('radio', { name: 'Dark' }).isChecked()).toBe(true);
  });

  it('keeps the current vault when a restore has the wrong passphrase', async () => {
    const page = await protectedVault();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Export backup' }).click(),
    ]);
    const backupPath = await download.path();
    const before = await storedEnvelope(page);

    await page.getByRole('button', { name: 'Restore backup' }).click();
    const dialog = page.getByRole('dialog', { name: 'Restore an encrypted backup' });
    await dialog.getByLabel('Backup file').setInputFiles(backupPath);
    await dialog.getByLabel('Backup passphrase').fill(WRONG);
    await dialog.getByLabel('I understand this replaces the current vault').check();
    await dialog.getByRole('button', { name: 'Restore backup' }).click();
    await expect.poll(() => page.getByRole('alert').first().textContent(), POLL).toBe(RESTORE_FAILED);
    expect(await dialog.getByLabel('Backup passphrase').inputValue()).toBe('');
    expect(await storedEnvelope(page)).toBe(before);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
  });

  it('saves before closing and, after another window saved, offers recovery with closing inside the host', async () => {
    const context = await newContext();
    await context.addInitScript(() => {
      const calls: unknown[] = [];
      Object.assign(window, {
        hostCalls: calls,
        __NUVRA_HOST__: {
          invoke: (command: string, args: unknown) => {
            calls.push([command, args]);
            return Promise.resolve({});
          },
        },
      });
    });
    const hostCalls = (page: Page) => page.evaluate(() => (window as unknown as { hostCalls: unknown[] }).hostCalls);
    const first = await newPage(context);
    await openUnlocked(first);
    const second = await newPage(context);
    await openUnlocked(second);

    const initial = await storedEnvelope(first);
    await first.getByRole('radio', { name: 'Dark' }).check();
    await expect.poll(() => storedEnvelope(first), POLL).not.toBe(initial);
    await first.evaluate(() => window.dispatchEvent(new Event('nuvra-close-request')));
    await expect.poll(() => hostCalls(first), POLL).toEqual([['nuvra_window', { action: 'close' }]]);

    await second.getByRole('radio', { name: 'Dark' }).check();
    await second.getByText('This window is out of date. Your edits are still here.').waitFor();
    await second.evaluate(() => window.dispatchEvent(new Event('nuvra-close-request')));
    const recovery = second.getByRole('dialog', { name: 'A newer version is already saved' });
    await recovery.waitFor();
    expect(await hostCalls(second)).toEqual([]);
    await recovery.getByRole('button', { name: 'Close without saving' }).click();
    await expect.poll(() => hostCalls(second), POLL).toEqual([['nuvra_window', { action: 'close' }]]);
  });

  it('moves focus into a dialog, cycles Tab inside, closes on Escape or an outside press and returns focus', async () => {
    const page = await newPage(await newContext());
    await openUnlocked(page);
    const opener = page.getByRole('button', { name: 'Restore backup' });
    await opener.click();
    const dialog = page.getByRole('dialog', { name: 'Restore an encrypted backup' });
    const focusedLabel = () =>
      page.evaluate(() => {
        const active = document.activeElement as HTMLElement | null;
        return active?.closest('label')?.textContent?.trim() ?? active?.textContent?.trim() ?? '';
      });
    expect(await focusedLabel()).toBe('Backup file');
    await page.keyboard.press('Shift+Tab');
    expect(await focusedLabel()).toBe('Cancel');
    await page.keyboard.press('Tab');
    expect(await focusedLabel()).toBe('Backup file');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await opener.evaluate((button) => button === document.activeElement)).toBe(true);

    await opener.click();
    await dialog.waitFor();
    await page.mouse.click(5, 5);
    await dialog.waitFor({ state: 'detached' });

    await page.evaluate(() => window.dispatchEvent(new CustomEvent('nuvra-theme', { detail: 'dark' })));
    expect(await page.getAttribute('html', 'data-theme')).toBe('dark');
    expect(await page.evaluate(() => window.labServices!.prefs.stored()['theme'])).toBeUndefined();
  });

  it('reviews and imports a CSV file', async () => {
    const page = await newPage(await newContext());
    await openUnlocked(page);

    await page.getByText('Import tasks from CSV').click();
    await page.getByLabel('Task CSV').setInputFiles({
      name: 'tasks.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from('Title,Notes\nWater plants,\nWater plants,\n'),
    });
    await page.getByText('Reviewed file: tasks.csv').waitFor();
    await page.getByText(/^1 selected · 1 possible duplicates · 0 unsupported\/invalid\./).waitFor();

    await page.keyboard.press('Control+Shift+L');
    await page.getByRole('checkbox', { name: 'I reviewed dates, duplicates, unsupported rows and the selected records.' }).check();
    await page.getByRole('button', { name: 'Import reviewed records' }).click();
    await page.getByText('1 records imported encrypted. Undo is available.').waitFor();
  });
});
