// The title-bar script in a real browser engine (Debian's Chromium through
// playwright-core): mounted on a blank page with a recording invoke and
// controllable timers, driven by real pointer input.
import { after, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const titlebarSource = readFileSync(`${here}../titlebar/titlebar.js`, 'utf8');

const EDGES = ['north', 'south', 'east', 'west', 'north-east', 'north-west', 'south-east', 'south-west'];

let browser;
let page;

before(async () => {
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
});

// A fresh page with the script loaded, timers under the test's control, a
// recording invoke whose replies the test sets, and the title bar mounted.
beforeEach(async () => {
  page = await browser.newPage({ viewport: { width: 900, height: 600 } });
  await page.setContent('<!doctype html><html><head><title>t</title></head><body><main>page</main></body></html>');
  await page.evaluate(() => {
    const timers = { now: 0, next: 0, queue: new Map() };
    window.setTimeout = (fn, ms = 0) => {
      timers.next += 1;
      timers.queue.set(timers.next, { fn, at: timers.now + ms });
      return timers.next;
    };
    window.clearTimeout = (id) => timers.queue.delete(id);
    window.__advance = (ms) => {
      timers.now += ms;
      for (const [id, timer] of [...timers.queue]) {
        if (timer.at <= timers.now) {
          timers.queue.delete(id);
          timer.fn();
        }
      }
    };
    window.__calls = [];
    window.__reply = () => ({ maximized: false });
    window.__events = [];
    for (const name of ['nuvra-titlebar-ready', 'nuvra-close-request']) {
      window.addEventListener(name, () => window.__events.push(name));
    }
  });
  await page.addScriptTag({ content: titlebarSource });
  await page.evaluate(() => {
    window.__first = mountNuvraTitlebar({
      appName: 'Yoxa Todo',
      invoke: (action) => {
        window.__calls.push(action);
        return window.__reply(action);
      },
    });
  });
});

const calls = () => page.evaluate(() => window.__calls);
const clearCalls = () => page.evaluate(() => { window.__calls = []; });
const centre = async (selector) => {
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
};

describe('mounting', () => {
  test('builds the header, its buttons, status line and handles', async () => {
    const shape = await page.evaluate(() => {
      const header = document.body.firstElementChild;
      const button = (b) => ({
        cls: b.className, label: b.getAttribute('aria-label'), title: b.getAttribute('title'),
        type: b.getAttribute('type'), disabled: b.disabled, icon: b.querySelector('svg path').getAttribute('d'),
        iconHidden: b.querySelector('svg').getAttribute('aria-hidden'),
      });
      return {
        tag: header.tagName, cls: header.className, marker: header.getAttribute('data-nuvra-titlebar'),
        label: header.getAttribute('aria-label'),
        nav: [header.children[0].tagName, header.children[0].className, header.children[0].getAttribute('aria-label')],
        navButtons: [...header.children[0].children].map(button),
        drag: [header.children[1].className, header.children[1].getAttribute('data-nuvra-drag'), header.children[1].textContent],
        controls: header.children[2].className,
        controlButtons: [...header.children[2].children].map(button),
        status: [header.children[3].tagName, header.children[3].className, header.children[3].getAttribute('role'), header.children[3].textContent],
        handles: [...header.querySelectorAll('.nuvra-window-resize')].map((h) => [h.className, h.getAttribute('aria-hidden')]),
        desktop: document.documentElement.getAttribute('data-nuvra-desktop'),
        height: getComputedStyle(header).height,
        controller: window.__NUVRA_TITLEBAR__ === window.__first,
      };
    });
    assert.deepEqual(shape, {
      tag: 'HEADER', cls: 'nuvra-titlebar', marker: '', label: 'Yoxa Todo window',
      nav: ['NAV', 'nuvra-titlebar-navigation', 'Window navigation'],
      navButtons: [
        { cls: 'nuvra-window-button', label: 'Back', title: 'Back', type: 'button', disabled: true, icon: 'M14 6l-6 6 6 6M8 12h12', iconHidden: 'true' },
        { cls: 'nuvra-window-button', label: 'Forward', title: 'Forward', type: 'button', disabled: true, icon: 'M10 6l6 6-6 6M4 12h12', iconHidden: 'true' },
      ],
      drag: ['nuvra-titlebar-drag', '', 'Yoxa Todo'],
      controls: 'nuvra-window-controls',
      controlButtons: [
        { cls: 'nuvra-window-button', label: 'Minimize window', title: 'Minimize window', type: 'button', disabled: false, icon: 'M5 12h14', iconHidden: 'true' },
        { cls: 'nuvra-window-button', label: 'Maximize window', title: 'Maximize window', type: 'button', disabled: false, icon: 'M6 6h12v12H6z', iconHidden: 'true' },
        { cls: 'nuvra-window-button nuvra-window-close', label: 'Close window', title: 'Close window', type: 'button', disabled: false, icon: 'M6 6l12 12M18 6L6 18', iconHidden: 'true' },
      ],
      status: ['SPAN', 'nuvra-window-status', 'status', ''],
      handles: EDGES.map((edge) => [`nuvra-window-resize nuvra-window-resize-${edge}`, 'true']),
      desktop: '',
      height: '36px',
      controller: true,
    });
    assert.deepEqual(await page.evaluate(() => window.__events), ['nuvra-titlebar-ready']);
    assert.deepEqual(await calls(), ['state']);
  });

  test('mounting twice returns the first controller and adds no second header', async () => {
    const result = await page.evaluate(() => {
      const second = mountNuvraTitlebar({ appName: 'Other', invoke: () => ({ maximized: true }) });
      return { same: second === window.__first, headers: document.querySelectorAll('[data-nuvra-titlebar]').length,
        events: window.__events.length };
    });
    assert.deepEqual(result, { same: true, headers: 1, events: 1 });
  });
});

describe('pointer rules', () => {
  test('a double click on the drag strip sends drag, then toggle-maximize', async () => {
    await clearCalls();
    const { x, y } = await centre('.nuvra-titlebar-drag');
    await page.mouse.dblclick(x, y);
    assert.deepEqual(await calls(), ['drag', 'toggle-maximize']);
  });

  test('a secondary-button press on the drag strip or a handle does nothing', async () => {
    await clearCalls();
    for (const selector of ['.nuvra-titlebar-drag', '.nuvra-window-resize-south-east', '.nuvra-window-resize-west']) {
      const { x, y } = await centre(selector);
      await page.mouse.move(x, y);
      await page.mouse.down({ button: 'right' });
      await page.mouse.up({ button: 'right' });
      await page.mouse.down({ button: 'middle' });
      await page.mouse.up({ button: 'middle' });
    }
    assert.deepEqual(await calls(), []);
  });

  test('a press inside a link on the drag strip is left to the link', async () => {
    await page.evaluate(() => {
      const link = document.createElement('a');
      link.href = '#x';
      link.textContent = 'link';
      document.querySelector('.nuvra-titlebar-drag').append(link);
    });
    await clearCalls();
    const { x, y } = await centre('.nuvra-titlebar-drag a');
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
    assert.deepEqual(await calls(), []);
  });

  for (const edge of EDGES) {
    test(`a primary press on the ${edge} handle starts resize-${edge}`, async () => {
      await clearCalls();
      const { x, y } = await centre(`.nuvra-window-resize-${edge}`);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
      assert.deepEqual(await calls(), [`resize-${edge}`]);
    });
  }

  test('while maximised the handles are hidden and a press does nothing', async () => {
    await page.evaluate(() => { window.__reply = () => ({ maximized: true }); });
    await page.click('button[aria-label="Maximize window"]');
    const state = await page.evaluate(() => ({
      attribute: document.documentElement.getAttribute('data-nuvra-maximized'),
      label: document.querySelectorAll('.nuvra-window-button')[3].getAttribute('aria-label'),
      title: document.querySelectorAll('.nuvra-window-button')[3].getAttribute('title'),
      icon: document.querySelectorAll('.nuvra-window-button')[3].querySelector('path').getAttribute('d'),
      hidden: [...document.querySelectorAll('.nuvra-window-resize')].every((h) => getComputedStyle(h).display === 'none'),
    }));
    assert.deepEqual(state, { attribute: 'true', label: 'Restore window', title: 'Restore window',
      icon: 'M8 8h10v10H8zM6 15H4V4h11v2', hidden: true });
    await clearCalls();
    await page.evaluate(() => {
      const handle = document.querySelector('.nuvra-window-resize-south');
      handle.dispatchEvent(new MouseEvent('mousedown', { button: 0, bubbles: true, cancelable: true }));
    });
    assert.deepEqual(await calls(), []);
  });

  test('the buttons send their actions', async () => {
    await clearCalls();
    await page.click('button[aria-label="Minimize window"]');
    await page.click('button[aria-label="Maximize window"]');
    await page.click('button[aria-label="Close window"]');
    assert.deepEqual(await calls(), ['minimize', 'toggle-maximize', 'close']);
  });
});

describe('state refresh', () => {
  test('a burst of resize events gives one state request 80 ms after the last', async () => {
    await clearCalls();
    const seen = await page.evaluate(() => {
      const counts = [];
      for (let i = 0; i < 5; i += 1) {
        window.dispatchEvent(new Event('resize'));
        window.__advance(40);
      }
      counts.push(window.__calls.length);
      window.__advance(39);
      counts.push(window.__calls.length);
      window.__advance(1);
      return counts;
    });
    assert.deepEqual(seen, [0, 0]);
    assert.deepEqual(await calls(), ['state']);
  });

  test('a rejected call puts the fixed sentence in the status line; a good reply clears it', async () => {
    await page.evaluate(() => { window.__reply = () => Promise.reject(new Error('denied')); });
    await page.click('button[aria-label="Minimize window"]');
    assert.equal(await page.textContent('.nuvra-window-status'),
      'Window control unavailable. Use the desktop window menu.');
    await page.evaluate(() => { window.__reply = () => { throw new Error('no bridge'); }; });
    await page.evaluate(() => { document.querySelector('.nuvra-window-status').textContent = ''; });
    await page.click('button[aria-label="Minimize window"]');
    assert.equal(await page.textContent('.nuvra-window-status'),
      'Window control unavailable. Use the desktop window menu.');
    await page.evaluate(() => { window.__reply = () => ({ maximized: false }); });
    await page.click('button[aria-label="Minimize window"]');
    assert.equal(await page.textContent('.nuvra-window-status'), '');
  });

  test('replies that are not {maximized: boolean} change nothing', async () => {
    for (const reply of [undefined, null, 'yes', { maximized: 'true' }, {}]) {
      await page.evaluate((r) => { window.__reply = () => r; }, reply);
      await page.click('button[aria-label="Maximize window"]');
    }
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute('data-nuvra-maximized')), 'false');
  });
});

describe('controller', () => {
  test('setNavigation enables Back and Forward and routes their clicks', async () => {
    const result = await page.evaluate(() => {
      const log = [];
      window.__NUVRA_TITLEBAR__.setNavigation({ canBack: true, canForward: false,
        back: () => log.push('back'), forward: () => log.push('forward') });
      const [back, forward] = document.querySelectorAll('.nuvra-titlebar-navigation button');
      back.click();
      forward.click();
      return { log, back: back.disabled, forward: forward.disabled };
    });
    assert.deepEqual(result, { log: ['back'], back: false, forward: true });
  });

  test('dispose removes the header, the attribute, the controller and the resize listener', async () => {
    await clearCalls();
    const result = await page.evaluate(() => {
      window.dispatchEvent(new Event('resize'));
      window.__NUVRA_TITLEBAR__.dispose();
      window.dispatchEvent(new Event('resize'));
      window.__advance(1000);
      return { header: document.querySelector('[data-nuvra-titlebar]'),
        desktop: document.documentElement.hasAttribute('data-nuvra-desktop'),
        controller: '__NUVRA_TITLEBAR__' in window };
    });
    assert.deepEqual(result, { header: null, desktop: false, controller: false });
    assert.deepEqual(await calls(), []);
  });
});

describe('host invoke', () => {
  test('close only raises nuvra-close-request; other actions go to nuvra_window', async () => {
    await page.evaluate(() => {
      window.__NUVRA_TITLEBAR__.dispose();
      window.__bridge = [];
      window.__NUVRA_HOST__ = { invoke: (command, args) => {
        window.__bridge.push([command, args]);
        return Promise.resolve({ maximized: false });
      } };
      mountNuvraTitlebar({ appName: 'Yoxa Todo', invoke: nuvraHostWindowInvoke });
    });
    await page.click('button[aria-label="Close window"]');
    await page.click('button[aria-label="Minimize window"]');
    const result = await page.evaluate(() => ({ bridge: window.__bridge, events: window.__events }));
    assert.deepEqual(result.bridge, [
      ['nuvra_window', { action: 'state' }],
      ['nuvra_window', { action: 'minimize' }],
    ]);
    assert.deepEqual(result.events.filter((e) => e === 'nuvra-close-request'), ['nuvra-close-request']);
  });
});
