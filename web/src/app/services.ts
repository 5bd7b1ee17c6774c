// What the unlocked application hands its views: the engine for queries, the
// dispatcher for changes, and the vault actions the shell offers (lock, flush).
// The vault root view builds one of these when a vault opens and drops it when
// the vault locks; views never keep it past that.
import type { EngineClient } from '../core/engine';
import type { HostBridge } from '../core/host';
import type { Dispatcher } from '../ops/dispatcher';
import type { PrefStore } from '../ops/prefs';
import type { ToastQueue } from '../ops/toasts';
import type { UndoStack } from '../ops/undo-stack';

export interface AppServices {
  /** Read-only queries against the open vault (`todos.list`, `quickadd.parse`, …). */
  engine: EngineClient;
  dispatcher: Dispatcher;
  undoStack: UndoStack;
  toasts: ToastQueue;
  prefs: PrefStore;
  /** The desktop host's bridge, or null in a plain browser. */
  host: HostBridge | null;
  /** Whether the vault is protected by a passphrase (locking is offered only then). */
  isProtected(): boolean;
  /** Locks the vault: flushes, shows the curtain, drops the engine state. */
  lock(): Promise<void>;
  /** Settles every pending edit; rejects with the message to show when one fails. */
  flush(native?: boolean): Promise<void>;
}
