// The dispatcher: what the user interface calls to change data. It fills
// identifiers, builds the call, submits it to the backend, publishes the new
// state and turns the result into undo entries and toasts.
import { publishState, localInstant } from './app-state';
import type { BackendContainer } from './backend';
import { OpError, asOpError } from './op-error';
import type { ToastQueue } from './toasts';
import type { Actor, Call, RunResult } from './types';
import type { UndoStack } from './undo-stack';

export interface DispatchOptions {
  /** Replaces the error toast (forms show the message next to the field). */
  onError?: (error: OpError) => void;
  /** No success toast. */
  quiet?: boolean;
  /** Open the result's route afterwards. */
  nav?: boolean;
  /** Submit as the rule actor: no undo entry, no toast. */
  rule?: boolean;
  actor?: Actor;
  reason?: string;
}

export interface BulkStep {
  op: string;
  args: Record<string, unknown>;
}

export interface DispatcherDeps {
  backend: () => BackendContainer | null;
  toasts: ToastQueue;
  undoStack: UndoStack;
  navigate: (route: string) => void;
  currentRoute: () => string;
  deviceName: () => string;
  clock?: () => Date;
  random?: (length: number) => Uint8Array | null;
}

function platformRandom(length: number): Uint8Array | null {
  try {
    return crypto.getRandomValues(new Uint8Array(length));
  } catch {
    return null;
  }
}

export function createDispatcher(deps: DispatcherDeps) {
  const clock = deps.clock ?? (() => new Date());
  const random = deps.random ?? platformRandom;

  function installed(): BackendContainer {
    const container = deps.backend();
    if (!container) throw new Error('backend not ready');
    return container;
  }

  function withIds(op: string, args: Record<string, unknown>): Record<string, unknown> {
    return installed().session.withIds(op, args, clock().getTime(), random(40));
  }

  function fail(error: unknown, options: DispatchOptions): undefined {
    const opError = asOpError(error);
    if (options.onError) options.onError(opError);
    else deps.toasts.show(opError.message, { tone: 'error' });
    return undefined;
  }

  async function dispatch(
    op: string,
    args: Record<string, unknown> = {},
    options: DispatchOptions = {},
  ): Promise<RunResult | undefined> {
    try {
      const container = installed();
      const { backend, session } = container;
      const def = session.opDef(op);
      if (!def) throw new OpError('invalid', `Unknown action ${op}`);
      const filled = withIds(op, args);
      if (def.mode === 'online' && !backend.status.get().online) {
        throw new OpError('needs-connection', 'Needs connection');
      }
      if (def.protected) await backend.stepUp(options.reason ?? def.label);
      const now = clock();
      const actor: Actor = options.rule
        ? { who: 'rule' }
        : (options.actor ?? { who: 'mervo', device: deps.deviceName() || 'mac' });
      const call: Call = {
        opId: session.makeId(now.getTime(), random(10)),
        op,
        args: filled,
        at: localInstant(now),
        actor,
      };
      const outcome = await backend.submit(call);
      if (outcome.status === 'rejected') throw outcome.error;
      publishState(outcome.state);
      const { result } = outcome;
      if (!options.rule) {
        if (result.undoable) deps.undoStack.push(result.txId);
        if (result.toast && !options.quiet) {
          deps.toasts.show(result.toast.text, {
            ...(result.toast.name !== undefined && { name: result.toast.name }),
            ...(result.undoable && result.toast.undo && { undoTx: result.txId }),
          });
        }
        if (options.nav && result.nav) deps.navigate(result.nav);
      }
      return result;
    } catch (error) {
      return fail(error, options);
    }
  }

  /**
   * Runs several calls of the rule actor (reminders that fall due) with one
   * save: each its own transaction and journal entry, without undo entries or
   * toasts. Resolves to each call's result, or undefined where it was refused
   * or the save failed (then nothing changed).
   */
  async function dispatchRules(steps: BulkStep[]): Promise<Array<RunResult | undefined>> {
    const none = steps.map(() => undefined);
    if (steps.length === 0) return none;
    try {
      const container = installed();
      const { backend, session } = container;
      const calls: Call[] = steps.map((step) => {
        const now = clock();
        return {
          opId: session.makeId(now.getTime(), random(10)),
          op: step.op,
          args: withIds(step.op, step.args),
          at: localInstant(now),
          actor: { who: 'rule' },
        };
      });
      const outcome = await backend.submitBatch(calls);
      if (outcome.status === 'rejected') return none;
      publishState(outcome.state);
      return outcome.steps.map((step) => step.result);
    } catch {
      return none;
    }
  }

  /** Runs several steps as one transaction and one undo entry. */
  function dispatchMany(steps: BulkStep[], label: string, options: DispatchOptions = {}) {
    try {
      const { session } = installed();
      const filled = steps.map((step) => ({ op: step.op, args: withIds(step.op, step.args) }));
      const online = filled.some((step) => session.opDef(step.op)?.mode === 'online');
      return dispatch(online ? 'view.bulkOnline' : 'view.bulk', { steps: filled, label }, options);
    } catch (error) {
      return Promise.resolve(fail(error, options));
    }
  }

  async function undo(txId?: string): Promise<void> {
    const target = txId ?? deps.undoStack.top();
    if (target === undefined) {
      deps.toasts.show('Nothing to undo');
      return;
    }
    if (txId !== undefined) deps.undoStack.takeTo(txId);
    else deps.undoStack.popUndo();
    const result = await dispatch('undo', { txId: target }, { quiet: true });
    if (!result) return;
    if (result.toast) deps.toasts.show(result.toast.text);
    const location = installed().session.undoLocation(target, deps.currentRoute());
    if (location !== null) deps.navigate(location);
  }

  async function redo(): Promise<void> {
    const target = deps.undoStack.popRedo();
    if (target === undefined) {
      deps.toasts.show('Nothing to redo');
      return;
    }
    const result = await dispatch('redo', { txId: target }, { quiet: true });
    if (result?.toast) deps.toasts.show(result.toast.text);
  }

  return { dispatch, dispatchMany, dispatchRules, undo, redo, withIds };
}

export type Dispatcher = ReturnType<typeof createDispatcher>;
