// Runs a drop (from a drag or the "Move to…" menu): one operation alone, with
// its summary as an Undo toast, or several as one batch with the summary.
import type { BulkStep, Dispatcher } from '../../../ops/dispatcher';
import type { ToastQueue } from '../../../ops/toasts';
import type { DropAt, DropTarget, TargetEnv } from './targets';

export interface DropServices {
  readonly dispatcher: Pick<Dispatcher, 'dispatch' | 'dispatchMany'>;
  readonly toasts: Pick<ToastQueue, 'show'>;
}

/** What a drop did: nothing to do, refused by an operation, or applied with its spoken text. */
export type DropOutcome = { readonly kind: 'nothing' } | { readonly kind: 'failed' } | { readonly kind: 'done'; readonly said: string };

export async function runDrop(
  services: DropServices,
  target: DropTarget,
  ids: readonly string[],
  at: DropAt,
  env: TargetEnv,
): Promise<DropOutcome> {
  const steps: BulkStep[] = target.ops(ids, at, env);
  if (steps.length === 0) return { kind: 'nothing' };
  const summary = target.done(ids.length, at, env);
  const label = target.label(ids, at, env);
  if (steps.length > 1) {
    const result = await services.dispatcher.dispatchMany(steps, summary || label || 'Move todos');
    return result === undefined ? { kind: 'failed' } : { kind: 'done', said: summary || label };
  }
  const step = steps[0]!;
  const result = await services.dispatcher.dispatch(step.op, step.args, { quiet: summary !== '' });
  if (result === undefined) return { kind: 'failed' };
  if (summary !== '') services.toasts.show(summary, result.undoable ? { undoTx: result.txId } : {});
  return { kind: 'done', said: summary || label };
}
