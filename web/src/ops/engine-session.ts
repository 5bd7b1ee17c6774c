// The engine as the write path sees it: an open vault that prepares the next
// document for each call and adopts it only after it was stored.
import type { OpError } from './op-error';
import type { ActivityLine, Call, OpDefinition, Prefs, RunResult, StateHandle } from './types';

export interface Prepared {
  result: RunResult;
  /** The next document's plaintext, or null when the call changed nothing. */
  document: Uint8Array | null;
}

/** One call of a prepared batch: its result, or the refusal that skipped it. */
export type BatchStep = { result: RunResult; error?: undefined } | { result?: undefined; error: OpError };

export interface PreparedBatch {
  steps: BatchStep[];
  /** The next document's plaintext after every call, or null when none changed anything. */
  document: Uint8Array | null;
}

export interface EngineSession {
  /** Runs one call on the current state; adopts nothing yet. Throws the operation's refusal. */
  prepare(call: Call): Prepared;
  /**
   * Runs the calls one after another, each its own transaction, and prepares one
   * next document for all of them. A refused call is reported in its step; a
   * next document that fails its checks throws for the whole batch.
   */
  prepareBatch(calls: Call[]): PreparedBatch;
  /** Builds the next document with `prefs` replaced. */
  preparePrefs(prefs: Prefs): Uint8Array;
  /** Makes the prepared state current (after the encrypted write succeeded). */
  adopt(): StateHandle;
  /** Drops the prepared state. */
  discard(): void;
  current(): StateHandle;
  journal(txId: string): RunResult | null;
  loadBody(id: string): string;
  activity(id: string): ActivityLine[];
  snapshot(): unknown;
  opDef(name: string): OpDefinition | null;
  /** A fresh identifier from the given time and random bytes (null: the source failed). */
  makeId(ms: number, bytes: Uint8Array | null): string;
  /** `args` with the operation's missing identifier arguments filled with fresh identifiers. */
  withIds(op: string, args: Record<string, unknown>, ms: number, random: Uint8Array | null): Record<string, unknown>;
  /** Where to go after undoing `txId` while `route` is open, or null to stay. */
  undoLocation(txId: string, route: string): string | null;
  close(): void;
}
