// A small client of the W3C WebDriver protocol over HTTP, enough to drive the
// desktop program through WebKitWebDriver: sessions, scripts, element clicks
// and typing, key actions and screenshots. Every request has a finite wait.

/** The key under which the protocol hands over an element reference. */
export const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export interface ElementRef {
  [ELEMENT_KEY]: string;
}

export class WebDriverError extends Error {
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(`${code}: ${message}`);
  }
}

/** The protocol's codes for the keys a test presses by name. */
const KEY_CODES: Record<string, string> = {
  Backspace: '\uE003',
  Tab: '\uE004',
  Enter: '\uE007',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
  Escape: '\uE00C',
  Space: '\uE00D',
  PageUp: '\uE00E',
  PageDown: '\uE00F',
  End: '\uE010',
  Home: '\uE011',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Delete: '\uE017',
  F6: '\uE036',
  Meta: '\uE03D',
};

/** One key as the protocol spells it: a named key's code, or the character itself. */
export function keyCode(key: string): string {
  const code = KEY_CODES[key];
  if (code !== undefined) return code;
  if ([...key].length === 1) return key;
  throw new Error(`Unknown key: ${key}`);
}

async function request<T>(method: string, url: string, body: unknown, timeoutMs: number): Promise<T> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const text = await response.text();
  let answer: { value?: unknown };
  try {
    answer = JSON.parse(text) as { value?: unknown };
  } catch {
    throw new WebDriverError('unknown error', `${method} ${url} answered ${response.status}: ${text}`);
  }
  const value = answer.value as { error?: string; message?: string } | null | undefined;
  if (!response.ok || (value !== null && typeof value === 'object' && typeof value.error === 'string')) {
    throw new WebDriverError(value?.error ?? 'unknown error', value?.message ?? `${method} ${url} answered ${response.status}`);
  }
  return answer.value as T;
}

/** Whether the driver at `base` answers its status request. */
export async function driverReady(base: string): Promise<boolean> {
  try {
    const status = await request<{ ready?: boolean }>('GET', `${base}/status`, undefined, 2000);
    return status?.ready !== false;
  } catch {
    return false;
  }
}

export class WebDriverSession {
  private constructor(
    readonly base: string,
    readonly id: string,
  ) {}

  /** A new session; `timeoutMs` bounds the wait for the program to start and connect. */
  static async create(base: string, capabilities: Record<string, unknown>, timeoutMs = 60000): Promise<WebDriverSession> {
    const value = await request<{ sessionId: string }>(
      'POST',
      `${base}/session`,
      { capabilities: { alwaysMatch: capabilities } },
      timeoutMs,
    );
    return new WebDriverSession(base, value.sessionId);
  }

  command<T>(method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown, timeoutMs = 30000): Promise<T> {
    return request<T>(method, `${this.base}/session/${this.id}${path}`, method === 'POST' ? (body ?? {}) : undefined, timeoutMs);
  }

  /** Runs `body` as a function body in the page (its arguments in `arguments`). */
  execute<T>(body: string, args: unknown[] = [], timeoutMs = 30000): Promise<T> {
    return this.command<T>('POST', '/execute/sync', { script: body, args }, timeoutMs + 5000);
  }

  /** Runs `body` with a callback as its last argument and answers what it is called with. */
  executeAsync<T>(body: string, args: unknown[] = [], timeoutMs = 30000): Promise<T> {
    return this.command<T>('POST', '/execute/async', { script: body, args }, timeoutMs + 5000);
  }

  url(): Promise<string> {
    return this.command<string>('GET', '/url');
  }

  navigate(url: string): Promise<void> {
    return this.command('POST', '/url', { url });
  }

  click(element: ElementRef): Promise<void> {
    return this.command('POST', `/element/${element[ELEMENT_KEY]}/click`);
  }

  clear(element: ElementRef): Promise<void> {
    return this.command('POST', `/element/${element[ELEMENT_KEY]}/clear`);
  }

  sendKeys(element: ElementRef, text: string): Promise<void> {
    return this.command('POST', `/element/${element[ELEMENT_KEY]}/value`, { text }, 30000 + 5000 * [...text].length);
  }

  /** Presses a key or a combination such as "Control+Shift+L" with real key events. */
  async press(combo: string): Promise<void> {
    const keys = combo === '+' ? ['+'] : combo.split('+').map(keyCode);
    const actions = [
      ...keys.map((value) => ({ type: 'keyDown', value })),
      ...[...keys].reverse().map((value) => ({ type: 'keyUp', value })),
    ];
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.command('DELETE', '/actions');
  }

  /** Types text into whatever has focus. */
  async type(text: string): Promise<void> {
    const actions = [...text].flatMap((value) => [
      { type: 'keyDown', value },
      { type: 'keyUp', value },
    ]);
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.command<string>('GET', '/screenshot'), 'base64');
  }

  /** Ends the session; an already ended one is fine. */
  async delete(): Promise<void> {
    try {
      await request('DELETE', `${this.base}/session/${this.id}`, undefined, 15000);
    } catch {
      // The program has already gone, or the driver with it.
    }
  }
}
