// The engine as the write path sees it: an open vault that prepares the next
// document for each call and adopts it only after it was stored.
import type { ActivityLine, Call, OpDefinition, Prefs, RunResult, StateHandle } from './types';

export interface Prepared {
  result: RunResult;
  /** The next document's plaintext, or null when the call changed nothing. */
  document: Uint8Array | null;
}

export interface EngineSession {
  /** Runs one call on the current state; adopts nothing yet. Throws the operation's refusal. */
  prepare(call: Call): Prepared;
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
