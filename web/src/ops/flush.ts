// The application flush: before locking, closing, exporting or switching
// views, every pending edit is committed and every save has landed, or the
// flush fails with a message the user sees.
import { liveEdits } from './live-edit';
import { flushDrafts } from './body-draft';

export type FlushHook = () => Promise<void> | void;

const hooks = new Map<string, FlushHook>();

export function registerFlush(key: string, hook: FlushHook): () => void {
  hooks.set(key, hook);
  return () => {
    if (hooks.get(key) === hook) hooks.delete(key);
  };
}

/** Runs the registered hooks in registration order, or only the one named `only`. */
export async function flushAll(only?: string): Promise<void> {
  for (const [key, hook] of [...hooks]) {
    if (only === undefined || key === only) await hook();
  }
}

export interface FlushContext {
  /** Resolves when the backend queue is empty. */
  idle(): Promise<void>;
  /** A start-up or preference-save failure since the vault was opened. */
  failure(): string | null;
  /** Stores the pane sizes when they differ from the stored preference. */
  syncPanes?(): Promise<void>;
  /** Hands the host the upcoming reminders, or takes them back. */
  handOffNative?(): Promise<void>;
}

const MAX_LIVE_ROUNDS = 10;

export async function flush(context: FlushContext, native = false): Promise<void> {
  // Edits pending now count even if they settle before the flush reaches them.
  const watched = new Set(liveEdits());
  if (typeof document !== 'undefined' && document.activeElement instanceof HTMLElement) {
    document.activeElement.blur();
  }
  await flushAll();
  await flushDrafts();
  for (let round = 0; round < MAX_LIVE_ROUNDS && (round === 0 || liveEdits().length > 0); round++) {
    for (const edit of liveEdits()) watched.add(edit);
    const outcomes = await Promise.all([...watched].map((edit) => edit.done));
    if (outcomes.some((outcome) => outcome === 'failed' || outcome === 'refused')) {
      throw new Error('An edit could not be saved. Return to your draft.');
    }
  }
  if (liveEdits().length > 0) throw new Error('An edit is still saving. Try again.');
  await context.syncPanes?.();
  await context.idle();
  const failure = context.failure();
  if (failure !== null) throw new Error(failure);
  if (native) await context.handOffNative?.();
}
