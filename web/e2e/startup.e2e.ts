import { describe, expect, it } from 'vitest';
import { browserSuite } from './fixture';

describe('page start-up', () => {
  const suite = browserSuite();

  it('shows the opening screen and loads the engine under the content policy', async () => {
    const page = await suite.page();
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
    const response = await page.goto(`${suite.app}/`);
    expect(response?.headers()['content-security-policy']).toContain("script-src 'self' 'wasm-unsafe-eval'");
    await page.locator('[data-opening-status]').filter({ hasText: /^Opening your space…$/ }).waitFor();
    expect(await page.title()).toBe('Yoxa Todo');
    expect(await page.getAttribute('html', 'data-engine-version')).toBeNull();
    release();
    await expect.poll(() => page.getAttribute('html', 'data-engine-version')).toBe('0.2.0');
  });

  it('reports a policy violation as a problem', async () => {
    const page = await suite.page();
    await page.goto(`${suite.app}/`);
    await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);
    });
    await expect.poll(() => suite.problems.length).toBeGreaterThan(0);
    expect(suite.problems.join('\n')).toMatch(/script-src/);
    expect(await page.evaluate(() => (window as unknown as { inlineRan?: boolean }).inlineRan)).toBeUndefined();
    suite.problems.length = 0;
  });
});
