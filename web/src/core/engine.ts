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

export function createEngineClient(module: YoxaCoreModule): EngineClient {
  let engine: WasmEngine | null = new module.Engine();
  let nextId = 1;
  return {
    call<T>(method: string, params: Record<string, unknown> = {}): T {
      if (engine === null) throw new EngineError({ code: 'error', message: 'The engine is closed' });
      const id = nextId++;
      const response = JSON.parse(engine.handle(JSON.stringify({ id, method, params }))) as Response;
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
