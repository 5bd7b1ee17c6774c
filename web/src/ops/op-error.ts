// The page's view of the core's one error type.
import { EngineError } from '../core/engine';

export type OpErrorCode =
  | 'invalid'
  | 'forbidden'
  | 'not-found'
  | 'locked'
  | 'conflict'
  | 'duplicate-title'
  | 'needs-connection';

export class OpError extends Error {
  readonly code: OpErrorCode;
  readonly field: string | undefined;
  readonly hint: string | undefined;

  constructor(code: OpErrorCode, message: string, field?: string, hint?: string) {
    super(message);
    this.name = 'OpError';
    this.code = code;
    this.field = field;
    this.hint = hint;
  }
}

const codes = new Set<string>(['invalid', 'forbidden', 'not-found', 'locked', 'conflict', 'duplicate-title', 'needs-connection']);

/** Any failure as an OpError: engine refusals keep their code, anything else is `invalid`. */
export function asOpError(error: unknown, fallback = 'Could not save'): OpError {
  if (error instanceof OpError) return error;
  if (error instanceof EngineError && codes.has(error.code)) {
    return new OpError(error.code as OpErrorCode, error.message, error.field, error.hint);
  }
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return new OpError('invalid', message || fallback);
}
