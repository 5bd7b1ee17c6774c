// The page's handle on the core engine: one request in, one response out, in
// the same JSON shapes the native driver speaks.
import type { WasmEngine, YoxaCoreModule } from './generated/yoxa-core.mjs';

export interface EngineErrorValue {
  code: string;
  message: string;
  field?: string;
  hint?: string;
}

/** A refusal from the engine; `code` is an operation error code or "error". */
export class EngineError extends Error {
  readonly code: string;
  readonly field: string | undefined;
  readonly hint: string | undefined;

  constructor(value: EngineErrorValue) {
    super(value.message);
    this.name = 'EngineError';
    this.code = value.code;
    this.field = value.field;
    this.hint = value.hint;
  }
}

export interface EngineClient {
  call<T = unknown>(method: string, params?: Record<string, unknown>): T;
  /** A copy of the prepared plaintext document, or null when nothing is prepared. */
  preparedDocument(): Uint8Array | null;
  dispose(): void;
}

interface Response {
  id: unknown;
  result?: unknown;
  error?: EngineErrorValue;
}

/**
 * An escaped lone surrogate in text from JSON.stringify, after an even run of
 * backslashes (so it is an escape, not an escaped backslash followed by
 * letters). JSON.stringify writes paired surrogates as they are and escapes
 * only lone ones, always as `\\udXXX` in lower case.
 */
const LONE_SURROGATE = /(?<!\\)((?:\\\\)*)\\ud[89a-f][0-9a-f]{2}/g;

/**
 * A request as JSON text the engine accepts: strings are well-formed Unicode.
 * Pasted text can carry a lone UTF-16 surrogate, which has no UTF-8 form and
 * would make the engine refuse the whole request; each becomes U+FFFD, the
 * replacement character, wherever it is (values and keys alike).
 */
export function requestText(request: unknown): string {
  const text = JSON.stringify(request);
  return text.includes('\\ud') ? text.replace(LONE_SURROGATE, '$1\ufffd') : text;
}

export function createEngineClient(module: YoxaCoreModule): EngineClient {
  let engine: WasmEngine | null = new module.Engine();
  let nextId = 1;
  return {
    call<T>(method: string, params: Record<string, unknown> = {}): T {
      if (engine === null) throw new EngineError({ code: 'error', message: 'The engine is closed' });
      const id = nextId++;
      const response = JSON.parse(engine.handle(requestText({ id, method, params }))) as Response;
      if (response.error) throw new EngineError(response.error);
      return response.result as T;
    },
    preparedDocument() {
      const view = engine?.preparedDocument() ?? null;
      return view === null ? null : new Uint8Array(view);
    },
    dispose() {
      engine?.delete();
      engine = null;
    },
  };
}
