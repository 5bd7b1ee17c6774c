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

/** A checked envelope without its ciphertext, as `vault.parseEnvelope` orders it. */
export interface EnvelopeHead {
  version: 1;
  app: string;
  kdf: string;
  iterations: number;
  salt: string;
  iv: string;
}

export interface EngineClient {
  call<T = unknown>(method: string, params?: Record<string, unknown>): T;
  /**
   * A copy of the prepared plaintext document, or null when nothing is
   * prepared. With `into`, the copy is written to the start of the buffer it
   * returns for the document's length (at least that long), and the filled
   * part of it is returned.
   */
  preparedDocument(into?: (length: number) => Uint8Array): Uint8Array | null;
  /**
   * Checks envelope text as `vault.parseEnvelope` does, without sending its
   * ciphertext through JSON either way: the envelope's other fields and the
   * decoded ciphertext.
   */
  readEnvelope(text: string, kind: string): { head: EnvelopeHead; ciphertext: Uint8Array };
  /** `engine.open` with the decrypted document handed over as its UTF-8 bytes. */
  openDocument<T = unknown>(document: Uint8Array, params: Record<string, unknown>): T;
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

const utf8 = new TextEncoder();

function resultOf<T>(answer: string): T {
  const response = JSON.parse(answer) as Response;
  if (response.error) throw new EngineError(response.error);
  return response.result as T;
}

export function createEngineClient(module: YoxaCoreModule): EngineClient {
  let engine: WasmEngine | null = new module.Engine();
  let nextId = 1;
  const open = (): WasmEngine => {
    if (engine === null) throw new EngineError({ code: 'error', message: 'The engine is closed' });
    return engine;
  };
  return {
    call<T>(method: string, params: Record<string, unknown> = {}): T {
      const wasm = open();
      const id = nextId++;
      return resultOf<T>(wasm.handle(requestText({ id, method, params })));
    },
    readEnvelope(text, kind) {
      const wasm = open();
      // A lone surrogate becomes U+FFFD in UTF-8, as in a request.
      const bytes = utf8.encode(text);
      wasm.inputBuffer(bytes.length).set(bytes);
      const { answer, ciphertext } = wasm.readEnvelope(kind);
      const head = resultOf<EnvelopeHead>(answer);
      if (ciphertext === null) throw new EngineError({ code: 'error', message: 'The engine read no ciphertext' });
      return { head, ciphertext };
    },
    openDocument<T>(document: Uint8Array, params: Record<string, unknown>): T {
      const wasm = open();
      const request = requestText(params);
      // Filled before the next call into wasm, which could move its memory.
      wasm.inputBuffer(document.length).set(document);
      return resultOf<T>(wasm.openDocument(request));
    },
    preparedDocument(into) {
      const view = engine?.preparedDocument() ?? null;
      if (view === null) return null;
      if (into === undefined) return new Uint8Array(view);
      const target = into(view.length).subarray(0, view.length);
      if (target.length !== view.length) throw new Error('The buffer for the prepared document is too short');
      target.set(view);
      return target;
    },
    dispose() {
      engine?.delete();
      engine = null;
    },
  };
}
