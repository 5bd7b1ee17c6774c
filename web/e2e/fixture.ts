// One way to drive the application in either engine users could meet it in:
// the built page in Debian's Chromium (through playwright-core, served on
// loopback with the host's content policy) or the real desktop program in
// WebKitGTK (the automation build, through WebKitWebDriver). A scenario
// written against `AppTarget` runs unchanged on both. Each target has its own
// profile folder, so a restart keeps the vault and nothing leaks between tests;
// console errors, uncaught errors and content-policy violations are collected
// as problems in both.
//
// This file is also the one place that serves the page and launches Chromium
// for the Chromium-only suites: `browserSuite()` gives a file one browser and
// each test its own contexts, watched for problems, with a screenshot of every
// open page when a test fails (harness.ts re-exports the older helpers).
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { appendFile, mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer as createHttpServer, type Server } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  chromium,
  type Browser,
  type BrowserContext,
  type BrowserContextOptions,
  type ElementHandle,
  type Page,
} from 'playwright-core';
import { afterAll, afterEach, beforeAll, expect } from 'vitest';
import { LOCATE_SCRIPT, describeLoc, toWire, type Loc } from './locate';
import { driverReady, ELEMENT_KEY, WebDriverError, WebDriverSession, type ElementRef } from './webdriver';

export type { Loc } from './locate';
export type Engine = 'chromium' | 'webkitgtk';

/** Screenshots looked at by hand (shots/ is not kept in the repository; YOXA_SHOTS_DIR puts them elsewhere). */
export const SHOTS_DIR = process.env.YOXA_SHOTS_DIR ?? fileURLToPath(new URL('../../shots/', import.meta.url));

/** The desktop program built with automation (see host/README.md). */
export const AUTOMATION_BINARY =
  process.env.YOXA_AUTOMATION_BINARY ??
  resolve(fileURLToPath(new URL('../../build/native/host/yoxa-todo-automation', import.meta.url)));

/** Generous, finite waits: CI runs on a loaded two-core machine. */
const WAIT_MS = 30000;
const POLL_MS = 50;
/** The longest a script given to the page may run. */
const SCRIPT_MS = 300000;

// ---------------------------------------------------------------- Serving the page

export const distDir = resolve(fileURLToPath(new URL('../dist', import.meta.url)));
/** The test lab: the page's modules exposed on `window.lab` (see e2e/lab). */
export const labDir = resolve(fileURLToPath(new URL('../dist-lab', import.meta.url)));

const contentTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

/** The policy the page declares in its meta element, which the host also sends as a header. */
export async function pagePolicy(root: string = distDir): Promise<string> {
  const html = await readFile(join(root, 'index.html'), 'utf8');
  const match = /<meta http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(html);
  if (!match?.[1]) throw new Error('index.html has no content security policy');
  return match[1];
}

export interface StaticServer {
  origin: string;
  close(): Promise<void>;
}

/** Serves `root` on loopback with the host's content policy as a header. */
export async function serveDist(root: string = distDir): Promise<StaticServer> {
  const policy = await pagePolicy(root);
  const server: Server = createHttpServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
    const relative = normalize(path === '/' ? '/index.html' : path);
    const file = join(root, relative);
    if (!file.startsWith(root)) {
      response.writeHead(404).end();
      return;
    }
    readFile(file).then(
      (body) => {
        response.writeHead(200, {
          'Content-Type': contentTypes[extname(file)] ?? 'application/octet-stream',
          'Content-Security-Policy': policy,
          'Cache-Control': 'no-store',
        });
        response.end(body);
      },
      () => response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found'),
    );
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('server has no port');
  return {
    origin: `http://127.0.0.1:${address.port}`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}

// ---------------------------------------------------------------- Launching Chromium

/** Debian's Chromium, headless, with nothing that reaches the network. */
export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--no-first-run',
];

export async function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
}

/** Chromium as a process of its own, for a test that kills it. */
export interface SpawnedChromium {
  process: ChildProcess;
  browser: Browser;
  profile: string;
}

/** Starts Chromium in its own process group on `profile` and connects to it. */
export async function spawnChromium(profile: string): Promise<SpawnedChromium> {
  const child = spawn(
    '/usr/bin/chromium',
    [...CHROMIUM_ARGS, '--no-default-browser-check', `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'],
    { detached: true, stdio: ['ignore', 'ignore', 'pipe'] },
  );
  const endpoint = await new Promise<string>((resolveEndpoint, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`Chromium did not start: ${seen}`)), 30000);
    child.stderr!.on('data', (chunk: Buffer) => {
      seen += chunk.toString();
      const match = /DevTools listening on (ws:\/\/\S+)/.exec(seen);
      if (match?.[1]) {
        clearTimeout(timer);
        resolveEndpoint(match[1]);
      }
    });
    child.on('exit', () => reject(new Error(`Chromium exited: ${seen}`)));
  });
  // YOXA_CHROMIUM_LOG keeps what the browser wrote, to look into a failed trial.
  const log = process.env.YOXA_CHROMIUM_LOG;
  if (log !== undefined) child.stderr!.on('data', (chunk: Buffer) => void appendFile(log, chunk).catch(() => undefined));
  child.stderr!.resume();
  return { process: child, browser: await chromium.connectOverCDP(endpoint), profile };
}

/**
 * The processes still alive (zombies aside) of the process group `group` or
 * started on `profile`: a browser killed with its group can leave children
 * that have not exited yet, and one still holding the profile's storage would
 * race the next start on it.
 */
async function leftovers(group: number, profile: string): Promise<number[]> {
  const found: number[] = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      // Fields after the command name: state, parent, process group.
      const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (state === 'Z' || state === 'X') continue;
      const cmdline = await readFile(`/proc/${entry}/cmdline`, 'utf8');
      if (Number(pgrp) === group || cmdline.includes(profile)) found.push(Number(entry));
    } catch {
      // Gone while being read.
    }
  }
  return found;
}

/** SIGKILL to a spawned Chromium and every process it started. */
export async function killChromium(running: SpawnedChromium): Promise<void> {
  const exited = new Promise<void>((done) => {
    if (running.process.exitCode !== null || running.process.signalCode !== null) done();
    else running.process.once('exit', () => done());
  });
  try {
    process.kill(-running.process.pid!, 'SIGKILL');
  } catch {
    // Already gone.
  }
  await exited;
  const deadline = Date.now() + 10000;
  for (;;) {
    const left = await leftovers(running.process.pid!, running.profile);
    if (left.length === 0) return;
    if (Date.now() > deadline) throw new Error(`Chromium processes ${left.join(', ')} outlived the kill`);
    for (const pid of left) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
    await new Promise((r) => setTimeout(r, 20));
  }
}

/** Turns a content-policy violation into a console error, which is collected as a problem. */
function reportPolicyViolations(): void {
  document.addEventListener('securitypolicyviolation', (event) => {
    console.error(`Content policy violation: ${event.violatedDirective} ${event.blockedURI}`);
  });
}

/** Records the page's console errors, uncaught errors and policy violations in `problems`. */
function watchPage(page: Page, problems: string[], allowed: () => RegExp[] = () => []): void {
  const record = (text: string) => {
    if (!allowed().some((pattern) => pattern.test(text))) problems.push(text);
  };
  page.on('console', (message) => {
    if (message.type() === 'error') record(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => record(`page error: ${error.message}`));
}

export const DEFAULT_VIEWPORT = { width: 1100, height: 760 };

interface DomNode {
  nodeType: number;
  nodeValue?: string;
  attributes?: string[];
  children?: DomNode[];
  shadowRoots?: DomNode[];
}

/**
 * What the page's live announcer says now. The announcer keeps its text in a
 * closed shadow tree (so a page-wide text search finds each message once,
 * where it is shown), which only the debugging protocol reads.
 */
export async function announcement(page: Page): Promise<string> {
  const session = await page.context().newCDPSession(page);
  try {
    const { root } = (await session.send('DOM.getDocument', { depth: -1, pierce: true })) as { root: DomNode };
    const text = (node: DomNode): string =>
      node.nodeType === 3 ? (node.nodeValue ?? '') : [...(node.shadowRoots ?? []), ...(node.children ?? [])].map(text).join('');
    const find = (node: DomNode): DomNode | null => {
      if (node.attributes?.includes('data-announcer')) return node;
      for (const child of [...(node.shadowRoots ?? []), ...(node.children ?? [])]) {
        const found = find(child);
        if (found !== null) return found;
      }
      return null;
    };
    const announcer = find(root);
    if (announcer === null) throw new Error('The page has no announcer');
    return text(announcer);
  } finally {
    await session.detach();
  }
}

export interface WatchedPage {
  page: Page;
  context: BrowserContext;
  /** Console errors, page errors and policy violations seen so far. */
  problems: string[];
}

/** A fresh profile and page whose problems are recorded. */
export async function openWatchedPage(browser: Browser): Promise<WatchedPage> {
  const context = await browser.newContext({ viewport: DEFAULT_VIEWPORT });
  await context.addInitScript(reportPolicyViolations);
  const page = await context.newPage();
  const problems: string[] = [];
  watchPage(page, problems);
  return { page, context, problems };
}

/** What a Chromium suite file gets from `browserSuite()`. */
export interface BrowserSuite {
  /** The file's browser (started before its first test). */
  readonly browser: Browser;
  /** The origin serving the built page. */
  readonly app: string;
  /** The origin serving the test lab. */
  readonly lab: string;
  /** Problems of the current test's pages; checked empty after each test. */
  readonly problems: string[];
  /** A fresh context for the current test (closed after it); every page opened in it is watched. */
  context(options?: BrowserContextOptions): Promise<BrowserContext>;
  /** A page in a fresh context of its own. */
  page(options?: BrowserContextOptions): Promise<Page>;
  /** Lets problems matching `pattern` pass for the rest of the current test: failures the test provokes. */
  allow(pattern: RegExp): void;
}

/**
 * One browser and both builds served for the file; each test gets its own
 * contexts. After each test: a screenshot of every open page when it failed,
 * the check that no page reported a problem, and its contexts closed.
 */
export function browserSuite(): BrowserSuite {
  let browser: Browser | null = null;
  let app: StaticServer | null = null;
  let lab: StaticServer | null = null;
  const contexts: BrowserContext[] = [];
  const problems: string[] = [];
  let allowed: RegExp[] = [];

  beforeAll(async () => {
    [app, lab, browser] = await Promise.all([serveDist(distDir), serveDist(labDir), launchChromium()]);
  });
  afterAll(async () => {
    await browser?.close();
    await app?.close();
    await lab?.close();
  });
  afterEach(async (context) => {
    const open = contexts.splice(0);
    try {
      if (context.task.result?.state === 'fail') {
        const name = `failed-${context.task.name.replace(/[^a-z0-9]+/gi, '-').slice(0, 100)}`;
        const pages = open.flatMap((c) => c.pages());
        await mkdir(SHOTS_DIR, { recursive: true }).catch(() => {});
        for (const [n, page] of pages.entries()) {
          await page.screenshot({ path: join(SHOTS_DIR, `${name}${pages.length > 1 ? `-${n + 1}` : ''}.png`) }).catch(() => {});
        }
      }
      expect(problems.splice(0)).toEqual([]);
    } finally {
      allowed = [];
      problems.length = 0;
      for (const c of open) await c.close().catch(() => {});
    }
  });

  const need = <T>(value: T | null, what: string): T => {
    if (value === null) throw new Error(`${what} is not started: use the suite inside a test`);
    return value;
  };
  const suite: BrowserSuite = {
    get browser() {
      return need(browser, 'The browser');
    },
    get app() {
      return need(app, 'The page server').origin;
    },
    get lab() {
      return need(lab, 'The lab server').origin;
    },
    problems,
    async context(options = {}) {
      const context = await need(browser, 'The browser').newContext({ viewport: DEFAULT_VIEWPORT, ...options });
      contexts.push(context);
      await context.addInitScript(reportPolicyViolations);
      context.on('page', (page) => watchPage(page, problems, () => allowed));
      return context;
    },
    async page(options = {}) {
      return (await suite.context(options)).newPage();
    },
    allow(pattern) {
      allowed.push(pattern);
    },
  };
  return suite;
}

export interface WaitOptions {
  timeoutMs?: number;
  /** Wait until nothing matches instead. */
  gone?: boolean;
}

export interface AppTarget {
  readonly engine: Engine;
  /** Console errors, uncaught errors and content-policy violations so far. */
  readonly problems: string[];
  /** The folder downloads land in. */
  readonly downloads: string;
  /** Runs a function body in the page; its arguments are in `arguments`. */
  evaluate<T>(body: string, ...args: unknown[]): Promise<T>;
  count(loc: Loc): Promise<number>;
  waitFor(loc: Loc, options?: WaitOptions): Promise<void>;
  click(loc: Loc): Promise<void>;
  /** Replaces a text field's value by typing. */
  fill(loc: Loc, text: string): Promise<void>;
  /** A key or combination ("Enter", "Control+z") to whatever has focus. */
  press(combo: string): Promise<void>;
  text(loc: Loc): Promise<string>;
  attribute(loc: Loc, name: string): Promise<string | null>;
  value(loc: Loc): Promise<string>;
  /** Hands a file to a file input. */
  setFile(loc: Loc, path: string): Promise<void>;
  screenshot(name: string): Promise<string>;
  /** Loads the page again and answers once it has loaded. */
  reloadPage(): Promise<void>;
  /** The peak resident memory (VmHWM) of the page's content process in MB, when it can be read. */
  peakMemoryMb(): Promise<number | null>;
  /** Closes the window the way a user does and starts the program again on the same profile. */
  restart(): Promise<void>;
  close(): Promise<void>;
}

/** Polls `check` until it answers true; fails with `what` after the wait. */
export async function waitUntil(what: string, check: () => Promise<boolean>, timeoutMs = WAIT_MS): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  for (;;) {
    try {
      if (await check()) return;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`Timed out after ${timeoutMs} ms waiting for ${what}${last ? ` (last error: ${String(last)})` : ''}`);
    }
    await new Promise((done) => setTimeout(done, POLL_MS));
  }
}

/** The largest VmHWM in MB among processes that `pick` accepts by their command line and group. */
async function peakResidentMb(pick: (cmdline: string, group: number) => boolean): Promise<number | null> {
  let peak: number | null = null;
  for (const entry of await readdir('/proc').catch(() => [] as string[])) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmdline = (await readFile(`/proc/${entry}/cmdline`, 'utf8')).replace(/\0/g, ' ');
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      const group = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]);
      if (!pick(cmdline, group)) continue;
      const status = await readFile(`/proc/${entry}/status`, 'utf8');
      const kb = Number(/VmHWM:\s+(\d+)/.exec(status)?.[1] ?? Number.NaN);
      if (Number.isFinite(kb)) peak = Math.max(peak ?? 0, kb / 1024);
    } catch {
      // The process ended while it was read.
    }
  }
  return peak;
}

/**
 * Runs `attempt` until it reports the action done. An error is not retried:
 * the action may have happened, and doing it twice is a different test.
 */
async function actOn(engine: Engine, loc: Loc, attempt: () => Promise<boolean>): Promise<void> {
  const deadline = Date.now() + WAIT_MS;
  while (!(await attempt())) {
    if (Date.now() > deadline) throw new Error(`Timed out after ${WAIT_MS} ms waiting for ${describeLoc(loc)} to be there and enabled in ${engine}`);
    await new Promise((done) => setTimeout(done, POLL_MS));
  }
}

/** What both targets share: everything goes through the page's own locate script. */
abstract class BaseTarget implements AppTarget {
  abstract readonly engine: Engine;
  readonly problems: string[] = [];
  abstract readonly downloads: string;
  abstract evaluate<T>(body: string, ...args: unknown[]): Promise<T>;
  abstract click(loc: Loc): Promise<void>;
  abstract fill(loc: Loc, text: string): Promise<void>;
  abstract press(combo: string): Promise<void>;
  abstract setFile(loc: Loc, path: string): Promise<void>;
  abstract screenshot(name: string): Promise<string>;
  abstract reloadPage(): Promise<void>;
  abstract peakMemoryMb(): Promise<number | null>;
  abstract restart(): Promise<void>;
  abstract close(): Promise<void>;

  protected locate<T>(loc: Loc, mode: string, extra?: string): Promise<T> {
    return this.evaluate<T>(LOCATE_SCRIPT, toWire(loc), mode, extra ?? null);
  }

  count(loc: Loc): Promise<number> {
    return this.locate<number>(loc, 'count');
  }

  async waitFor(loc: Loc, options: WaitOptions = {}): Promise<void> {
    const gone = options.gone ?? false;
    await waitUntil(
      `${describeLoc(loc)} to ${gone ? 'go' : 'show'} in ${this.engine}`,
      async () => ((await this.count({ ...loc, nth: 0 })) > (loc.nth ?? 0)) !== gone,
      options.timeoutMs,
    );
  }

  async text(loc: Loc): Promise<string> {
    await this.waitFor(loc);
    return (await this.locate<string | null>(loc, 'text')) ?? '';
  }

  async attribute(loc: Loc, name: string): Promise<string | null> {
    await this.waitFor(loc);
    return this.locate<string | null>(loc, 'attribute', name);
  }

  async value(loc: Loc): Promise<string> {
    await this.waitFor(loc);
    return (await this.locate<string | null>(loc, 'value')) ?? '';
  }

  protected shotPath(name: string): string {
    return join(SHOTS_DIR, `${name}-${this.engine}.png`);
  }
}

// ---------------------------------------------------------------- Chromium

/** The built page in Chromium on a persistent profile of its own. */
class ChromiumTarget extends BaseTarget {
  readonly engine = 'chromium' as const;
  readonly downloads: string;
  private context!: BrowserContext;
  private readonly saving = new Set<string>();
  private page!: Page;

  constructor(
    private readonly server: StaticServer,
    private readonly profile: string,
    private readonly route: string,
  ) {
    super();
    this.downloads = join(profile, 'downloads');
  }

  async start(): Promise<void> {
    this.context = await chromium.launchPersistentContext(this.profile, {
      executablePath: '/usr/bin/chromium',
      args: CHROMIUM_ARGS,
      viewport: DEFAULT_VIEWPORT,
      colorScheme: 'light',
    });
    this.page = this.context.pages()[0] ?? (await this.context.newPage());
    await this.page.addInitScript(reportPolicyViolations);
    watchPage(this.page, this.problems);
    // Like a browser's downloads folder: each file under its suggested name,
    // numbered when that is taken.
    this.page.on('download', (download) => {
      const name = download.suggestedFilename();
      const dot = name.lastIndexOf('.');
      const [stem, ext] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
      let path = join(this.downloads, name);
      for (let n = 2; existsSync(path) || this.saving.has(path); n++) path = join(this.downloads, `${stem} (${n})${ext}`);
      this.saving.add(path);
      void download.saveAs(path).catch((error: unknown) => {
        this.problems.push(`download: ${String(error)}`);
      });
    });
    await mkdir(this.downloads, { recursive: true });
    await this.page.goto(`${this.server.origin}/${this.route}`);
  }

  evaluate<T>(body: string, ...args: unknown[]): Promise<T> {
    // A string is evaluated by the debugger, outside the page's content policy.
    return this.page.evaluate(`(function () {${body}\n}).apply(null, ${JSON.stringify(args)})`) as Promise<T>;
  }

  /** Acts on the element once it is there and enabled, finding it again when it was redrawn. */
  private async act(loc: Loc, action: (element: ElementHandle<Element>) => Promise<void>): Promise<void> {
    await actOn(this.engine, loc, async () => {
      const handle = await this.page.evaluateHandle(
        `(function () {${LOCATE_SCRIPT}\n}).apply(null, ${JSON.stringify([toWire(loc), 'actionable', null])})`,
      );
      const element = handle.asElement() as ElementHandle<Element> | null;
      if (element === null) return false;
      try {
        await action(element);
      } catch (error) {
        // Redrawn or covered before the action happened: find it again.
        if (/not attached|not enabled|not visible|intercepts pointer|Timeout/i.test(String(error))) return false;
        throw error;
      }
      return true;
    });
  }

  async click(loc: Loc): Promise<void> {
    await this.act(loc, (element) => element.click({ timeout: 2000 }));
  }

  async fill(loc: Loc, text: string): Promise<void> {
    await this.act(loc, (element) => element.fill(text, { timeout: 2000 }));
  }

  async press(combo: string): Promise<void> {
    await this.page.keyboard.press(combo);
  }

  async setFile(loc: Loc, path: string): Promise<void> {
    await this.act(loc, (element) => element.setInputFiles(path, { timeout: 2000 }));
  }

  async screenshot(name: string): Promise<string> {
    await mkdir(SHOTS_DIR, { recursive: true });
    const path = this.shotPath(name);
    await this.page.screenshot({ path });
    return path;
  }

  async reloadPage(): Promise<void> {
    await this.page.reload({ waitUntil: 'load' });
  }

  peakMemoryMb(): Promise<number | null> {
    // The renderer processes of this profile.
    return peakResidentMb((cmdline) => cmdline.includes('--type=renderer') && cmdline.includes(this.profile));
  }

  async restart(): Promise<void> {
    await this.context.close();
    await this.start();
  }

  async close(): Promise<void> {
    await this.context?.close().catch(() => {});
    await this.server.close();
    await rm(this.profile, { recursive: true, force: true });
  }
}

// ---------------------------------------------------------------- WebKitGTK

const CONSOLE_PROBLEM = /CONSOLE(?: [A-Z]+)? ERROR/;

/** A loopback port nothing listens on at the moment. */
export async function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address !== null ? address.port : 0;
      server.close(() => resolvePort(port));
    });
  });
}

/**
 * The desktop program under WebKitWebDriver. The driver runs in a process
 * group of its own and starts the program inside it, so closing ends both,
 * whatever state a failed test left them in. The program's console goes to
 * its standard output (automation build), which the driver passes on.
 */
class HostTarget extends BaseTarget {
  readonly engine = 'webkitgtk' as const;
  readonly downloads: string;
  readonly log: string[] = [];
  private driver: ChildProcess | null = null;
  private base = '';
  private session: WebDriverSession | null = null;

  constructor(private readonly profile: string) {
    super();
    this.downloads = join(profile, 'downloads');
  }

  get env(): NodeJS.ProcessEnv {
    return {
      ...process.env,
      XDG_DATA_HOME: join(this.profile, 'data'),
      XDG_CACHE_HOME: join(this.profile, 'cache'),
      XDG_CONFIG_HOME: join(this.profile, 'config'),
    };
  }

  async start(): Promise<void> {
    if (!existsSync(AUTOMATION_BINARY)) throw new Error(`${AUTOMATION_BINARY} is missing: build the native preset first`);
    await mkdir(join(this.profile, 'config'), { recursive: true });
    await mkdir(this.downloads, { recursive: true });
    await writeFile(join(this.profile, 'config', 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${this.downloads}"\n`);
    // A port can be taken between probing and binding: try a few.
    for (let attempt = 1; ; attempt++) {
      try {
        await this.startDriver(await freePort());
        break;
      } catch (error) {
        await this.stopDriver();
        if (attempt >= 5) throw error;
      }
    }
    await this.openSession();
  }

  private async startDriver(port: number): Promise<void> {
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=local'], {
      env: this.env,
      detached: true,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.driver = driver;
    let pending = '';
    const read = (chunk: Buffer) => {
      pending += chunk.toString();
      const lines = pending.split('\n');
      pending = lines.pop() ?? '';
      for (const line of lines) {
        this.log.push(line);
        if (CONSOLE_PROBLEM.test(line)) this.problems.push(line);
      }
    };
    driver.stdout!.on('data', read);
    driver.stderr!.on('data', read);
    const exited = new Promise<never>((_, reject) =>
      driver.once('exit', (code) => reject(new Error(`WebKitWebDriver exited (${code}): ${this.log.join('\n')}`))),
    );
    exited.catch(() => {});
    this.base = `http://127.0.0.1:${port}`;
    await Promise.race([waitUntil('WebKitWebDriver to answer', () => driverReady(this.base), 15000), exited]);
  }

  private async openSession(): Promise<void> {
    this.session = await WebDriverSession.create(this.base, {
      'webkitgtk:browserOptions': { binary: AUTOMATION_BINARY, args: ['--automation'] },
      // Long scripts (benchmarks) may run for minutes on a loaded machine.
      timeouts: { script: SCRIPT_MS },
    });
    // The page is ready once the engine has loaded and a screen is drawn.
    await waitUntil('the page to start', async () =>
      this.run<boolean>("return document.documentElement.hasAttribute('data-engine-version')"),
    );
  }

  private run<T>(body: string, args: unknown[] = []): Promise<T> {
    if (this.session === null) throw new Error('The program is not running');
    return this.session.execute<T>(body, args, SCRIPT_MS);
  }

  get webdriver(): WebDriverSession {
    if (this.session === null) throw new Error('The program is not running');
    return this.session;
  }

  evaluate<T>(body: string, ...args: unknown[]): Promise<T> {
    return this.run<T>(body, args);
  }

  /** Acts on the element once it is there and enabled, finding it again when it was redrawn. */
  private async act(loc: Loc, action: (element: ElementRef) => Promise<void>): Promise<void> {
    await actOn(this.engine, loc, async () => {
      const element = await this.locate<ElementRef | null>(loc, 'actionable');
      if (element === null || !(ELEMENT_KEY in element)) return false;
      try {
        await action(element);
      } catch (error) {
        // Redrawn or covered before the action happened: find it again.
        const retry = ['stale element reference', 'element click intercepted', 'element not interactable'];
        if (error instanceof WebDriverError && retry.includes(error.code)) return false;
        throw error;
      }
      return true;
    });
  }

  async click(loc: Loc): Promise<void> {
    await this.act(loc, (element) => this.webdriver.click(element));
  }

  async fill(loc: Loc, text: string): Promise<void> {
    await this.act(loc, async (element) => {
      await this.webdriver.clear(element);
      await this.webdriver.sendKeys(element, text);
    });
  }

  async press(combo: string): Promise<void> {
    await this.webdriver.press(combo);
  }

  async setFile(loc: Loc, path: string): Promise<void> {
    await this.act(loc, (element) => this.webdriver.sendKeys(element, path));
  }

  async screenshot(name: string): Promise<string> {
    await mkdir(SHOTS_DIR, { recursive: true });
    const path = this.shotPath(name);
    await writeFile(path, await this.webdriver.screenshot());
    return path;
  }

  async reloadPage(): Promise<void> {
    // The page's own reload; answers once the new document has loaded.
    await this.run('window.__beforeReload = true; setTimeout(() => location.reload(), 0);');
    await waitUntil('the page to load again', () =>
      this.run<boolean>("return window.__beforeReload === undefined && document.readyState !== 'loading';"),
    120000);
  }

  peakMemoryMb(): Promise<number | null> {
    // The web process the program started, in the driver's process group.
    const group = this.driver?.pid;
    if (group === undefined) return Promise.resolve(null);
    return peakResidentMb((cmdline, pgid) => pgid === group && cmdline.includes('WebKitWebProcess'));
  }

  /** Whether the program's window is gone (it closed itself). */
  async exited(): Promise<boolean> {
    try {
      await this.webdriver.url();
      return false;
    } catch (error) {
      if (error instanceof WebDriverError && (error.code === 'invalid session id' || error.code === 'no such window')) return true;
      throw error;
    }
  }

  /** Closes through the title bar's Close, which lets the page finish saving first. */
  async closeWindow(): Promise<void> {
    try {
      await this.click({ role: 'button', name: 'Close window', exact: true });
    } catch (error) {
      // The window may go before the click is answered.
      if (!(error instanceof WebDriverError)) throw error;
    }
    await waitUntil('the program to exit', () => this.exited());
    await this.session?.delete();
    this.session = null;
  }

  async restart(): Promise<void> {
    if (this.session !== null) await this.closeWindow();
    await this.openSession();
  }

  private async stopDriver(): Promise<void> {
    const driver = this.driver;
    this.driver = null;
    if (driver === null || driver.pid === undefined) return;
    if (driver.exitCode !== null || driver.signalCode !== null) return;
    const gone = new Promise<void>((done) => driver.once('exit', () => done()));
    const signal = (name: NodeJS.Signals) => {
      try {
        process.kill(-driver.pid!, name);
      } catch {
        // Already gone.
      }
    };
    signal('SIGTERM');
    const timer = setTimeout(() => signal('SIGKILL'), 5000);
    await gone;
    clearTimeout(timer);
    // The program may outlive the driver by a moment; end the whole group.
    signal('SIGKILL');
  }

  async close(): Promise<void> {
    await this.session?.delete();
    this.session = null;
    await this.stopDriver();
    await rm(this.profile, { recursive: true, force: true });
  }
}

export interface TargetOptions {
  /** Chromium only: the page address below the server's origin (default the start page). */
  route?: string;
  /** Chromium only: the folder to serve (default the built page). */
  root?: string;
}

/** Starts the application in `engine` on a fresh profile. */
export async function startTarget(engine: Engine, options: TargetOptions = {}): Promise<AppTarget> {
  const profile = await mkdtemp(join(tmpdir(), `yoxa-${engine}-`));
  if (engine === 'chromium') {
    const server = await serveDist(options.root);
    const target = new ChromiumTarget(server, profile, options.route ?? '');
    try {
      await target.start();
    } catch (error) {
      await target.close();
      throw error;
    }
    return target;
  }
  const target = new HostTarget(profile);
  try {
    await target.start();
  } catch (error) {
    await target.close();
    throw error;
  }
  return target;
}

export function isHost(target: AppTarget): target is AppTarget & { closeWindow(): Promise<void>; log: string[] } {
  return target instanceof HostTarget;
}

/**
 * Gives each test its own target and ends it after the test whatever
 * happened: a screenshot when the test failed, then the check that the page
 * reported no problem, then the program and its profile are gone.
 */
export function targetPerTest(engine: Engine, options: TargetOptions = {}): () => Promise<AppTarget> {
  let current: AppTarget | null = null;
  afterEach(async (context) => {
    const target = current;
    current = null;
    if (target === null) return;
    try {
      if (context.task.result?.state === 'fail') {
        const name = `failed-${context.task.name.replace(/[^a-z0-9]+/gi, '-').slice(0, 60)}`;
        await target.screenshot(name).catch(() => {});
      }
      expect(target.problems).toEqual([]);
    } finally {
      await target.close();
    }
  });
  return async () => {
    current = await startTarget(engine, options);
    return current;
  };
}
