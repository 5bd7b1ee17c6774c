// Runs operations on the app's stored vault through the real write path: the
// test lab is served on the app's own origin (so it opens the same stored
// vault), opens it, dispatches, and the app opens the result afterwards.
import { readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { expect } from 'vitest';
import type { Page } from 'playwright-core';
import { distDir, labDir, pagePolicy } from './harness';

async function exists(path: string): Promise<boolean> {
  return stat(path).then(
    () => true,
    () => false,
  );
}

/** Serves the test lab at /lab.html next to the app, on the app's origin. */
export async function routeLab(page: Page, origin: string): Promise<void> {
  const policy = await pagePolicy(labDir);
  const types: Record<string, string> = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html', '.css': 'text/css' };
  await page.route(`${origin}/**`, async (route) => {
    const path = new URL(route.request().url()).pathname;
    const file = path === '/lab.html' ? join(labDir, 'index.html') : join(labDir, path);
    const labOnly = path === '/lab.html' || (path.startsWith('/assets/') && !(await exists(join(distDir, path))));
    if (!labOnly || !(await exists(file))) return route.fallback();
    const type = types[path.slice(path.lastIndexOf('.'))] ?? 'application/octet-stream';
    await route.fulfill({ body: await readFile(file), headers: { 'Content-Type': type, 'Content-Security-Policy': policy } });
  });
}

/** Opens the vault in the lab, runs operations through the real write path, then leaves. */
export async function runOperations(page: Page, origin: string, calls: { op: string; args: Record<string, unknown> }[]): Promise<void> {
  await page.goto(`${origin}/lab.html`);
  await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
  const failed = await page.evaluate(async (list) => {
    const { lifecycle, backend, dispatcher, appState, toasts, UndoStack, loadEngine } = window.lab;
    const engine = await loadEngine();
    const vault = new lifecycle.VaultLifecycle(engine, { hidden: () => false, onConflict: () => {} });
    await vault.start();
    const opened = await vault.open({ auto: true });
    if (opened === null) return ['open was overtaken'];
    const container = backend.createLocalBackend(opened.session, vault.save);
    appState.publishState(container.backend.init().state);
    const errors: string[] = [];
    const ui = dispatcher.createDispatcher({
      backend: () => container,
      toasts: toasts.createToastQueue(),
      undoStack: new UndoStack(),
      navigate: () => {},
      currentRoute: () => '#/todos',
      deviceName: () => 'lab',
    });
    for (const call of list) {
      await ui.dispatch(call.op, call.args, { onError: (error) => errors.push(`${call.op}: ${error.message}`) });
    }
    return errors;
  }, calls);
  expect(failed).toEqual([]);
}

