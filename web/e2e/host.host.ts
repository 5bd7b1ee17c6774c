// The desktop program itself (WebKitGTK) driven through WebKitWebDriver: the
// user scenarios that also run in Chromium, then what only the program does:
// desktop notifications for reminders, the title bar's window buttons and the
// refusal of automation by the release program. Run inside the display, bus
// and notification daemon of host/tests/run_webdriver_tests.sh.
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { freePort, isHost, targetPerTest, waitUntil, type AppTarget } from './fixture';
import { addCompleteUndo, backupAndRestore, enableNotifications, firstStart, passphraseAcrossRestart, quickAddTodo, rowOf, turnOnProtection, unlock } from './scenarios';
import { driverReady, WebDriverSession } from './webdriver';

const RELEASE_BINARY =
  process.env.YOXA_RELEASE_BINARY ?? resolve(fileURLToPath(new URL('../../build/native/host/yoxa-todo', import.meta.url)));
/** What the notification daemon is sent for a due reminder: nothing of the task. */
const DUE_TEXT = 'A reminder is due. Unlock Yoxa to view it.';

describe('user scenarios in the desktop program', () => {
  const open = targetPerTest('webkitgtk');
  it('a first start opens a new vault', async () => firstStart(await open()));
  it('quick add, complete and undo are kept across a restart', async () => addCompleteUndo(await open()));
  it('a passphrase locks the vault across a restart', async () => passphraseAcrossRestart(await open()));
  it('a backup is written and restored', async () => backupAndRestore(await open()));
});

/** The program's local time as quick add reads it, `seconds` from now, at a whole minute. */
async function minuteAhead(target: AppTarget, seconds: number): Promise<string> {
  return target.evaluate<string>(
    `const at = new Date(Date.now() + arguments[0] * 1000);
     if (at.getSeconds() > 0) at.setMinutes(at.getMinutes() + 1, 0, 0);
     return String(at.getHours()).padStart(2, '0') + ':' + String(at.getMinutes()).padStart(2, '0');`,
    seconds,
  );
}

describe('what only the desktop program does', () => {
  const open = targetPerTest('webkitgtk');

  it('reports console errors and content-policy violations as problems', async () => {
    const target = await open();
    await target.waitFor({ css: '[data-page="todos"]' });
    await target.evaluate(`
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);
      console.error('a console error');`);
    await waitUntil('both problems', async () => target.problems.length >= 2);
    expect(target.problems.join('\n')).toMatch(/script-src/);
    expect(target.problems.join('\n')).toContain('a console error');
    expect(await target.evaluate('return window.inlineRan === undefined;')).toBe(true);
    target.problems.length = 0;
  });

  it('sends a reminder that falls due while the vault is locked to the notification daemon, without the task', async () => {
    const log = process.env.YOXA_DBUS_LOG;
    if (!log) throw new Error('YOXA_DBUS_LOG is not set: run through host/tests/run_webdriver_tests.sh');
    const target = await open();
    await target.waitFor({ css: '[data-page="todos"]' });
    await enableNotifications(target);
    await turnOnProtection(target);
    await unlock(target);
    // A day that does not end before the reminder is due.
    await waitUntil(
      'a time well before midnight',
      () => target.evaluate<boolean>('return new Date().getDate() === new Date(Date.now() + 120000).getDate();'),
      150000,
    );
    const at = await minuteAhead(target, 20);
    const title = 'Pick up the secret parcel';
    await quickAddTodo(target, `${title} remind ${at}`, title);
    const shownBefore = (await readFile(log, 'utf8')).split(DUE_TEXT).length - 1;

    await target.press('Control+Shift+L');
    await target.waitFor({ label: 'Passphrase', exact: true, css: 'input' });
    await waitUntil(
      'the due reminder on the notification bus',
      async () => (await readFile(log, 'utf8')).split(DUE_TEXT).length - 1 > shownBefore,
      150000,
    );
    const bus = await readFile(log, 'utf8');
    expect(bus).not.toContain('secret parcel');
    expect(bus).toContain('"Yoxa Todo"');
  });

  it('the title bar maximizes, restores and closes the window through the page', async () => {
    const target = await open();
    if (!isHost(target)) throw new Error('not the desktop program');
    await target.waitFor({ css: '[data-page="todos"]' });
    await quickAddTodo(target, 'Keep me', 'Keep me');
    const size = () => target.evaluate<[number, number]>('return [window.outerWidth, window.outerHeight];');
    const [width, height] = await size();

    await target.click({ role: 'button', name: 'Maximize window', exact: true });
    await target.waitFor({ role: 'button', name: 'Restore window', exact: true });
    await waitUntil('the window to fill the screen', async () => (await size())[0] > width);
    expect(await target.attribute({ css: 'html' }, 'data-nuvra-maximized')).toBe('true');

    await target.click({ role: 'button', name: 'Restore window', exact: true });
    await target.waitFor({ role: 'button', name: 'Maximize window', exact: true });
    await waitUntil('the window to return to its size', async () => {
      const [w, h] = await size();
      return w === width && h === height;
    });

    // Close saves, then ends the program; the todo is there on the next start.
    await target.closeWindow();
    await target.restart();
    await target.waitFor(rowOf('Keep me'));
  });
});

describe('the release program', () => {
  it('refuses an automation session', async () => {
    const port = await freePort();
    let output = '';
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], { detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
    driver.stdout!.on('data', (chunk: Buffer) => (output += chunk.toString()));
    driver.stderr!.on('data', (chunk: Buffer) => (output += chunk.toString()));
    try {
      const base = `http://127.0.0.1:${port}`;
      await waitUntil('WebKitWebDriver to answer', () => driverReady(base), 15000);
      const attempt = WebDriverSession.create(
        base,
        { 'webkitgtk:browserOptions': { binary: RELEASE_BINARY, args: ['--automation'] } },
        15000,
      ).then(
        () => 'created',
        () => 'refused',
      );
      // The program says why and ends; the driver never gets a session.
      await waitUntil('the release program to refuse', async () =>
        output.includes('Could not start the local application: this build does not allow automation'),
      );
      expect(await attempt).toBe('refused');
    } finally {
      try {
        process.kill(-driver.pid!, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
  });
});
