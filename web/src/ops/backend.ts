// The local backend: runs each call on one serial queue, stores the next
// document through the vault's save function, and adopts the new state only
// once it is stored. A failed save changes nothing the user sees.
import type { BatchStep, EngineSession } from './engine-session';
import { observable, type Observable } from './observable';
import { OpError, asOpError } from './op-error';
import { SerialQueue } from './serial-queue';
import type { ActivityLine, Call, Prefs, RunResult, StateHandle } from './types';

/** Encrypts and stores one document's plaintext (supplied by the vault lifecycle). */
export type SaveFunction = (plaintext: Uint8Array) => Promise<void>;

export interface BackendStatus {
  online: boolean;
  pending: number;
  locked: boolean;
  channel: string;
}

export type SubmitOutcome =
  | { status: 'applied'; state: StateHandle; result: RunResult }
  | { status: 'rejected'; error: OpError };

export type BatchOutcome =
  | { status: 'applied'; state: StateHandle; steps: BatchStep[] }
  | { status: 'rejected'; error: OpError };

export const LOCAL_CHANNEL = 'nuvra-encrypted';
const UNAVAILABLE = 'This action is unavailable in this local app';

export interface Backend {
  kind: 'local';
  status: Observable<BackendStatus>;
  init(): { state: StateHandle };
  submit(call: Call, context?: unknown): Promise<SubmitOutcome>;
  /**
   * Runs the calls as one turn of the queue with one save: each its own
   * transaction, a refused one skipped. A failed save changes nothing.
   */
  submitBatch(calls: Call[]): Promise<BatchOutcome>;
  journal(txId: string): RunResult | null;
  loadBody(id: string): string;
  activity(id: string): ActivityLine[];
  stepUp(reason: string): Promise<void>;
  onRemote(listener: () => void): () => void;
  exportAll(): Promise<never>;
}

export interface BackendContainer {
  backend: Backend;
  session: EngineSession;
  savePrefs(prefs: Prefs): Promise<void>;
  idle(): Promise<void>;
  snapshot(): unknown;
  close(): void;
}

/** How long a background call waits for a frame that a hidden or stalled page never draws. */
const FRAME_WAIT_MS = 100;

/**
 * Resolves once the page has drawn its next frame. A background call (a
 * reminder the rules fire) waits for it in its turn on the queue: the state
 * the call before it adopted, often the user's own change, is drawn first
 * instead of after another prepare and save. A hidden page goes on at once.
 */
function afterNextFrame(): Promise<void> {
  if (typeof requestAnimationFrame !== 'function' || typeof document === 'undefined' || document.hidden) return Promise.resolve();
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, FRAME_WAIT_MS);
    // Two tasks on: behind what the frame's own callbacks left for after it.
    requestAnimationFrame(() =>
      setTimeout(() =>
        setTimeout(() => {
          clearTimeout(fallback);
          resolve();
        }, 0),
      ),
    );
  });
}

export function createLocalBackend(session: EngineSession, save: SaveFunction): BackendContainer {
  const queue = new SerialQueue();
  let locked = false;
  const status = observable<BackendStatus>({ online: true, pending: 0, locked: false, channel: LOCAL_CHANNEL });
  const lockedError = () => new OpError('locked', 'Vault is locked');

  async function store(plaintext: Uint8Array): Promise<void> {
    if (locked) throw lockedError();
    try {
      await save(plaintext);
    } catch (error) {
      session.discard();
      throw error;
    }
  }

  const backend: Backend = {
    kind: 'local',
    status,
    init: () => ({ state: session.current() }),
    submit(call, context) {
      return queue.run(async (): Promise<SubmitOutcome> => {
        if (call.actor.who === 'rule') await afterNextFrame();
        if (locked) return { status: 'rejected', error: lockedError() };
        if (context !== undefined) {
          return { status: 'rejected', error: new OpError('forbidden', 'Cross-device operations are unavailable') };
        }
        try {
          const prepared = session.prepare(call);
          if (prepared.document !== null) await store(prepared.document);
          return { status: 'applied', state: session.adopt(), result: prepared.result };
        } catch (error) {
          return { status: 'rejected', error: asOpError(error) };
        }
      });
    },
    submitBatch(calls) {
      return queue.run(async (): Promise<BatchOutcome> => {
        if (calls.length > 0 && calls.every((call) => call.actor.who === 'rule')) await afterNextFrame();
        if (locked) return { status: 'rejected', error: lockedError() };
        try {
          const prepared = session.prepareBatch(calls);
          if (prepared.document !== null) await store(prepared.document);
          return { status: 'applied', state: session.adopt(), steps: prepared.steps };
        } catch (error) {
          return { status: 'rejected', error: asOpError(error) };
        }
      });
    },
    journal: (txId) => session.journal(txId),
    loadBody: (id) => session.loadBody(id),
    activity: (id) => session.activity(id),
    stepUp: () => Promise.resolve(),
    onRemote: () => () => {},
    exportAll: () => Promise.reject(new OpError('invalid', UNAVAILABLE)),
  };

  return {
    backend,
    session,
    savePrefs(prefs) {
      return queue.run(async () => {
        if (locked) throw lockedError();
        try {
          await store(session.preparePrefs(prefs));
        } catch (error) {
          throw asOpError(error);
        }
        session.adopt();
      });
    },
    idle: () => queue.idle(),
    snapshot: () => session.snapshot(),
    close() {
      locked = true;
      session.close();
    },
  };
}

/**
 * The storage view of the local backend: the suite's generic storage calls
 * that this app does not offer are refused, reads of them find nothing.
 */
export const localStorageView = {
  name: LOCAL_CHANNEL,
  kind: 'memory' as const,
  clear: () => Promise.reject(new OpError('invalid', UNAVAILABLE)),
  putValue: () => Promise.reject(new OpError('invalid', UNAVAILABLE)),
  getValue: () => Promise.resolve(undefined),
  media: {
    put: () => Promise.reject(new OpError('invalid', UNAVAILABLE)),
    drop: () => Promise.reject(new OpError('invalid', UNAVAILABLE)),
    get: () => Promise.resolve(undefined),
    list: () => Promise.resolve([] as string[]),
  },
};
