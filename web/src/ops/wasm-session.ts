// The write path's engine session over the WebAssembly engine.
import { EngineError, type EngineClient, type EngineErrorValue } from '../core/engine';
import type { BatchStep, EngineSession, Prepared, PreparedBatch } from './engine-session';
import { asOpError } from './op-error';
import type { ActivityLine, Call, OpDefinition, Prefs, RunResult, StateHandle } from './types';

// Random bytes handed to the engine per call: enough for the new ids one call makes.
const ID_RANDOM_BYTES = 40;

function bytes(random: Uint8Array | null): number[] | undefined {
  return random === null ? undefined : Array.from(random);
}

function platformRandom(length: number): Uint8Array | null {
  try {
    return crypto.getRandomValues(new Uint8Array(length));
  } catch {
    return null;
  }
}

const utf8 = new TextEncoder();

/** Marks the engine's prepare done, before the next plaintext is copied out (for page benchmarks). */
function markPrepared(): void {
  globalThis.performance?.mark?.('yoxa:save-prepared');
}

/**
 * Opens `document` (the decrypted plaintext, as its UTF-8 bytes or as text) in
 * the engine and returns its session. With `buffer`, each next document is
 * copied into the buffer it returns for the document's length (see
 * vault/plaintext-buffers.ts) instead of a new one.
 */
export function openSession(
  engine: EngineClient,
  document: Uint8Array | string,
  offsetMinutes: number,
  buffer?: (length: number) => Uint8Array,
): { session: EngineSession; legacy: boolean; prefs: Prefs } {
  const opened = engine.openDocument<{ state: StateHandle; legacy: boolean; prefs: Prefs }>(
    typeof document === 'string' ? utf8.encode(document) : document,
    { kind: 'todo', offsetMinutes },
  );
  let current = opened.state;
  const session: EngineSession = {
    prepare(call: Call): Prepared {
      const prepared = engine.call<{ result: RunResult; changed: boolean }>('engine.prepare', {
        call,
        nowMs: Date.now(),
        random: bytes(platformRandom(ID_RANDOM_BYTES)),
      });
      markPrepared();
      return { result: prepared.result, document: prepared.changed ? engine.preparedDocument(buffer) : null };
    },
    prepareBatch(calls: Call[]): PreparedBatch {
      const prepared = engine.call<{ steps: Array<{ result?: RunResult; error?: EngineErrorValue }>; changed: boolean }>(
        'engine.prepareBatch',
        { calls, nowMs: Date.now(), random: bytes(platformRandom(ID_RANDOM_BYTES * Math.max(1, calls.length))) },
      );
      markPrepared();
      const steps = prepared.steps.map((step): BatchStep =>
        step.result !== undefined
          ? { result: step.result }
          : { error: asOpError(new EngineError(step.error ?? { code: 'invalid', message: 'Could not save' })) },
      );
      return { steps, document: prepared.changed ? engine.preparedDocument(buffer) : null };
    },
    preparePrefs(prefs: Prefs): Uint8Array {
      engine.call('engine.preparePrefs', { prefs });
      const document = engine.preparedDocument(buffer);
      if (document === null) throw new Error('The engine prepared no document');
      return document;
    },
    adopt() {
      current = engine.call<StateHandle>('engine.adopt');
      return current;
    },
    discard: () => void engine.call('engine.discard'),
    current: () => current,
    journal: (txId) => engine.call<RunResult | null>('engine.journal', { txId }),
    loadBody: (id) => engine.call<string>('engine.loadBody', { id }),
    activity: (id) => engine.call<ActivityLine[]>('engine.activity', { id }),
    snapshot: () => engine.call('engine.snapshot'),
    opDef: (name) => engine.call<OpDefinition | null>('ops.def', { op: name }),
    makeId: (ms, random) => engine.call<string>('ops.newId', { nowMs: ms, random: bytes(random) }),
    withIds: (op, args, ms, random) =>
      engine.call<Record<string, unknown>>('ops.withIds', { op, args, nowMs: ms, random: bytes(random) }),
    undoLocation: (txId, route) => engine.call<string | null>('engine.undoLocation', { txId, route }),
    close: () => void engine.call('engine.close'),
  };
  return { session, legacy: opened.legacy, prefs: opened.prefs };
}
