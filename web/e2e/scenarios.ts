// What a user does with the application, written once against `AppTarget` so
// each runs in Chromium (scenarios.e2e.ts) and in the real desktop program
// in WebKitGTK (host.host.ts). The page shows a change only once it is
// stored, so a change seen on screen survives a restart.
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { expect } from 'vitest';
import { waitUntil, type AppTarget, type Loc } from './fixture';
import { STORED_VAULT } from './stored-vault';

export const PASSPHRASE = 'correct horse battery staple';

export const todosPage: Loc = { css: '[data-page="todos"]' };
export const todoList: Loc = { role: 'treegrid', name: 'Todos', exact: true };
export const rowOf = (title: string): Loc => ({ css: '[role="row"][data-todo-id]', hasText: title, within: todoList });
export const doneBox = (title: string): Loc => ({ role: 'checkbox', name: 'Done', exact: true, within: rowOf(title) });
/** The row's check circle, whatever its current name. */
const checkCircle = (title: string): Loc => ({ role: 'checkbox', within: rowOf(title) });
const rail = (name: string): Loc => ({ role: 'button', name, exact: true, within: { css: '[data-rail]' } });
const quickAdd: Loc = { role: 'textbox', name: 'Add a todo', exact: true };
const passphraseField: Loc = { label: 'Passphrase', exact: true, css: 'input' };

/** The titles of the drawn rows, top to bottom. */
export function rowTitles(target: AppTarget): Promise<string[]> {
  return target.evaluate<string[]>(
    `const list = document.querySelector('[role="treegrid"][aria-label="Todos"]');
     if (!list) return [];
     return [...list.querySelectorAll('[role="row"][data-todo-id] [data-title], [role="row"][data-todo-id] .title')].map((el) => el.textContent.trim());`,
  );
}

/** Adds a todo by typing a line into the quick-add field. */
export async function quickAddTodo(target: AppTarget, line: string, title: string): Promise<void> {
  await target.fill(quickAdd, line);
  await target.press('Enter');
  await waitUntil('the quick-add field to empty', async () => (await target.value(quickAdd)) === '');
  await target.waitFor(rowOf(title));
}

async function doneState(target: AppTarget, title: string): Promise<string | null> {
  return target.attribute(checkCircle(title), 'aria-checked');
}

export async function turnOnProtection(target: AppTarget): Promise<void> {
  await target.click(rail('Lock'));
  const prompt: Loc = { role: 'dialog', name: 'Turn on password protection' };
  await target.fill({ label: 'New passphrase', within: prompt, css: 'input' }, PASSPHRASE);
  await target.fill({ label: 'Repeat passphrase', within: prompt, css: 'input' }, PASSPHRASE);
  await target.click({ role: 'button', name: 'Continue', exact: true, within: prompt });
  await target.waitFor(passphraseField);
}

export async function unlock(target: AppTarget, passphrase = PASSPHRASE): Promise<void> {
  await target.fill(passphraseField, passphrase);
  await target.click({ role: 'button', name: 'Unlock your space', exact: true });
}

// ---------------------------------------------------------------- scenarios

/** A first start creates and opens a new, empty vault, and it is there after a restart. */
export async function firstStart(target: AppTarget): Promise<void> {
  await target.waitFor(todosPage);
  await target.waitFor({ text: 'No todos.', exact: true });
  expect(await target.evaluate<string>('return document.title')).toBe('Yoxa Todo');
  // Opening again finds the vault just created: no new one, no lock screen.
  await target.restart();
  await target.waitFor(todosPage);
  expect(await target.count(passphraseField)).toBe(0);
}

/** Quick add, complete, undo; what was stored is what a restart shows. */
export async function addCompleteUndo(target: AppTarget): Promise<void> {
  await target.waitFor(todosPage);
  await quickAddTodo(target, 'Buy stamps', 'Buy stamps');
  await quickAddTodo(target, 'Call the bank', 'Call the bank');
  expect(await doneState(target, 'Buy stamps')).toBe('false');

  await target.click(doneBox('Buy stamps'));
  // The completion's toast: the add toasts' Undo is off once a newer change exists.
  const toast: Loc = { css: '[role="group"][aria-label="Notification"]:has(button:enabled)', hasText: 'Buy stamps' };
  await target.waitFor(toast);
  await waitUntil('Buy stamps to show done', async () => (await doneState(target, 'Buy stamps')) === 'true');
  await target.click({ role: 'button', name: /Undo/, within: toast });
  await waitUntil('Buy stamps to show not done', async () => (await doneState(target, 'Buy stamps')) === 'false');

  await target.click(doneBox('Call the bank'));
  // The box shows done at once; its toast comes once the change is saved, which the restart must not cut.
  await target.waitFor({ ...toast, hasText: 'Call the bank' });
  await waitUntil('Call the bank to show done', async () => (await doneState(target, 'Call the bank')) === 'true');

  await target.restart();
  await target.waitFor(rowOf('Buy stamps'));
  await target.waitFor(rowOf('Call the bank'));
  expect(await doneState(target, 'Buy stamps')).toBe('false');
  expect(await doneState(target, 'Call the bank')).toBe('true');
}

/** Protection on, restart: the lock screen refuses a wrong passphrase, opens with the right one, nothing lost. */
export async function passphraseAcrossRestart(target: AppTarget): Promise<void> {
  await target.waitFor(todosPage);
  await quickAddTodo(target, 'Water the plants', 'Water the plants');
  await turnOnProtection(target);
  await unlock(target);
  await target.waitFor(rowOf('Water the plants'));
  await quickAddTodo(target, 'Post the letter', 'Post the letter');

  await target.restart();
  await target.waitFor(passphraseField);
  expect(await target.count(todosPage)).toBe(0);
  await unlock(target, 'not the passphrase');
  await target.waitFor({ text: 'Could not unlock. Check your passphrase or restore a valid backup.' });
  expect(await target.count(todosPage)).toBe(0);
  await unlock(target);
  await target.waitFor(rowOf('Water the plants'));
  await target.waitFor(rowOf('Post the letter'));
}

async function newestFile(folder: string, before: readonly string[]): Promise<string> {
  let found = '';
  await waitUntil(`a new file in ${folder}`, async () => {
    const names = (await readdir(folder)).filter((name) => !before.includes(name) && !name.endsWith('.crdownload'));
    found = names[0] ?? '';
    return found !== '';
  });
  return join(folder, found);
}

/** A backup is written to the downloads folder and restoring it brings back what it held. */
export async function backupAndRestore(target: AppTarget): Promise<void> {
  const downloads = target.downloads;
  await target.waitFor(todosPage);
  await quickAddTodo(target, 'Renew passport', 'Renew passport');
  await turnOnProtection(target);
  await unlock(target);
  await target.waitFor(rowOf('Renew passport'));

  await target.click(rail('Settings'));
  await target.waitFor({ role: 'heading', name: 'Settings', exact: true });
  const before = await readdir(downloads);
  await target.click({ role: 'button', name: 'Export backup', exact: true });
  const backup = await newestFile(downloads, before);
  if (target.engine === 'webkitgtk') {
    await target.waitFor({ text: /^Backup saved as “yoxa-todo-.*\.nuvra” in your downloads folder\.$/ });
  }
  await waitUntil('the backup to be complete', async () => (await readFile(backup, 'utf8')).trim().endsWith('}'));
  expect(await readFile(backup, 'utf8')).not.toContain('Renew passport');

  // A change after the backup, which the restore takes back.
  await target.click(rail('All tasks'));
  await target.waitFor(rowOf('Renew passport'));
  await target.click(doneBox('Renew passport'));
  await waitUntil('Renew passport to show done', async () => (await doneState(target, 'Renew passport')) === 'true');

  await target.click(rail('Settings'));
  const afterBackup = await readdir(downloads);
  await target.click({ role: 'button', name: 'Restore backup', exact: true });
  const dialog: Loc = { role: 'dialog', name: 'Restore an encrypted backup' };
  await target.setFile({ label: 'Backup file', within: dialog, css: 'input' }, backup);
  await target.fill({ label: 'Backup passphrase', within: dialog, css: 'input' }, PASSPHRASE);
  await target.click({ label: 'I understand this replaces the current vault', within: dialog, css: 'input' });
  // The open vault is replaced and the page reloads; the mark tells the old
  // document, which shows the same notice for a moment, from the new one.
  await target.evaluate('window.__beforeRestore = true;');
  await target.click({ role: 'button', name: 'Restore backup', exact: true, within: dialog });
  if (target.engine === 'chromium') {
    // A plain browser cannot tell whether the safety copy was saved and asks.
    await target.click({ role: 'button', name: 'Continue restore', exact: true, within: dialog });
  }
  await waitUntil('the page to reload after the restore', () =>
    target.evaluate<boolean>('return window.__beforeRestore === undefined;'),
  );
  await target.waitFor({ text: 'Backup restored. Unlock with its passphrase.' });
  // The safety copy of the vault that was replaced sits beside the backup.
  await newestFile(downloads, afterBackup);
  await unlock(target);
  await target.click(rail('All tasks'));
  await target.waitFor(rowOf('Renew passport'));
  await waitUntil('Renew passport to show not done', async () => (await doneState(target, 'Renew passport')) === 'false');
}

/** Reloads the page and waits until the todos page is drawn again. */
export async function reload(target: AppTarget): Promise<void> {
  await target.evaluate('window.__beforeReload = true; setTimeout(() => location.reload(), 0);');
  await waitUntil('the page to reload', () =>
    target.evaluate<boolean>('return window.__beforeReload === undefined && document.querySelector(\'[data-page="todos"]\') !== null;'),
  );
}

/**
 * Turns desktop notifications on in the stored vault of a device-protected
 * page (the page offers no switch for them yet) and reloads, the way a vault
 * with them on opens.
 */
export async function enableNotifications(target: AppTarget): Promise<void> {
  await target.evaluate(`return (async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('nuvra-todo-v1');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const get = (key) => new Promise((resolve, reject) => {
      const request = db.transaction('vault', 'readonly').objectStore('vault').get(key);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const access = await get('device-access');
    // The envelope text, a sealed envelope or a vault in parts: its head fields are the same.
    const stored = await get('current');
    const envelope = typeof stored === 'string' ? JSON.parse(stored) : stored;
    const encode = (bytes) => { let t = ''; for (const b of bytes) t += String.fromCharCode(b); return btoa(t); };
    const additionalData = new TextEncoder().encode('nuvra:v1:' + envelope.app + ':' + envelope.kdf + ':' + envelope.iterations + ':' + envelope.salt);
    const doc = JSON.parse(await (${STORED_VAULT})({ want: 'document' }));
    let settings = doc.recs.find((r) => r.id === 'settings:main');
    if (!settings) throw new Error('the vault has no settings record');
    settings.nuvraTodo = Object.assign({}, settings.nuvraTodo || {}, { notifications: true });
    const iv = crypto.getRandomValues(new Uint8Array(12));
    const ciphertext = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv, additionalData }, access.key, new TextEncoder().encode(JSON.stringify(doc))));
    const next = JSON.stringify({ version: envelope.version, app: envelope.app, kdf: envelope.kdf, iterations: envelope.iterations, salt: envelope.salt, iv: encode(iv), ciphertext: encode(ciphertext) });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('vault', 'readwrite');
      tx.objectStore('vault').put(next, 'current');
      tx.objectStore('vault').delete('current-stamp');
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    });
    db.close();
    return true;
  })();`);
  await reload(target);
}
