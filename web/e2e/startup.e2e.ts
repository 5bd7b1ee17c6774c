import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium, openWatchedPage, serveDist, type StaticServer, type WatchedPage } from './harness';

describe('page start-up', () => {
  let server: StaticServer;
  let browser: Browser;
  let watched: WatchedPage;

  beforeAll(async () => {
    server = await serveDist();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  afterEach(async () => {
    expect(watched.problems).toEqual([]);
    await watched.context.close();
  });

  it('shows the opening screen and loads the engine under the content policy', async () => {
    watched = await openWatchedPage(browser);
    const { page } = watched;
    // The opening screen is shown only until the engine has loaded, so its
    // binary is held back until the screen has been read.
    let release = (): void => undefined;
    const held = new Promise<void>((resolve) => {
      release = resolve;
    });
    await page.route('**/*.wasm', async (route) => {
      await held;
      await route.continue();
    });
    const response = await page.goto(`${server.origin}/`);
    expect(response?.headers()['content-security-policy']).toContain("script-src 'self' 'wasm-unsafe-eval'");
    await page.getByRole('status').filter({ hasText: /^Opening your space…$/ }).waitFor();
    expect(await page.title()).toBe('Yoxa Todo');
    expect(await page.getAttribute('html', 'data-engine-version')).toBeNull();
    release();
    await expect.poll(() => page.getAttribute('html', 'data-engine-version')).toBe('0.2.0');
  });

  it('reports a policy violation as a problem', async () => {
    watched = await openWatchedPage(browser);
    const { page } = watched;
    await page.goto(`${server.origin}/`);
    await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);
    });
    await expect.poll(() => watched.problems.length).toBeGreaterThan(0);
    expect(watched.problems.join('\n')).toMatch(/script-src/);
    expect(await page.evaluate(() => (window as unknown as { inlineRan?: boolean }).inlineRan)).toBeUndefined();
    watched.problems.length = 0;
  });
});
