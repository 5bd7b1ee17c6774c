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

  it('requests the engine before the page mounts, and compiles it meanwhile', async () => {
    const page = await suite.page();
    await page.goto(`${suite.app}/`);
    await expect.poll(() => page.getAttribute('html', 'data-engine-version')).toBe('0.2.0');
    const order = await page.evaluate(() => {
      const wasm = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'));
      const mark = (name: string) => performance.getEntriesByName(name, 'mark')[0]?.startTime ?? null;
      return { requested: wasm?.startTime ?? null, main: mark('yoxa:main'), ready: mark('yoxa:engine-ready') };
    });
    expect(order.requested).not.toBeNull();
    expect(order.main).not.toBeNull();
    // Requested while the page's module was still being evaluated, before
    // its main script ran (and so before the page mounted).
    expect(order.requested!).toBeLessThan(order.main!);
    expect(order.ready!).toBeGreaterThan(order.requested!);
  });

  it.each([
    ['not found', { status: 404, contentType: 'text/plain', body: 'Not found' }, /Could not load the engine \(404\)/],
    ['not a wasm module', { status: 200, contentType: 'application/wasm', body: 'not wasm' }, /WebAssembly|wasm/i],
  ])('shows why the engine did not load when its module is %s', async (_, answer, message) => {
    const page = await suite.page();
    suite.allow(/Failed to load resource|404|CompileError|wasm/i);
    await page.route('**/*.wasm', (route) => route.fulfill(answer));
    await page.goto(`${suite.app}/`);
    // The opening screen says why, rather than waiting for ever.
    const alert = page.locator('main.opening [role="alert"]');
    await alert.waitFor({ timeout: 15000 });
    expect(await alert.textContent()).toMatch(message);
    expect(await page.getAttribute('html', 'data-engine-version')).toBeNull();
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
