// What quick entry needs from an operation's result, and its fixed texts.
import type { RunResult } from '../../../ops/types';

export const QUICK_ENTRY_FLUSH_FAILED = 'Could not save the quick-entry draft. Return to your draft.';

/** The identifier of the first record the run created, or null. */
export function createdRecordId(result: RunResult): string | null {
  for (const change of result.changes) {
    if (change.kind === 'rec' && change.before == null && change.after != null) return change.id;
  }
  return null;
}

export const CAPTURE_FAILED = 'Could not capture task';
export const CAPTURE_MAX_LENGTH = 2000;

/** A fresh identifier for a captured todo. */
export function captureId(): string {
  return `item:${crypto.randomUUID()}`;
}
