// What the unlocked application hands its views: the engine for queries, the
// dispatcher for changes, and the vault actions the shell offers (lock, flush,
// theme, settings, backups). The vault root view builds one of these when a
// vault opens and drops it when the vault locks; views never keep it past that.
import type { EngineClient } from '../core/engine';
import type { HostBridge } from '../core/host';
import type { Dispatcher } from '../ops/dispatcher';
import type { PrefStore } from '../ops/prefs';
import type { ToastQueue } from '../ops/toasts';
import type { UndoStack } from '../ops/undo-stack';

export type Theme = 'light' | 'dark';

/** A vault command for the command palette and the workspace menu, in offered order. */
export interface VaultCommand {
  id: 'backup' | 'import' | 'lock' | 'theme';
  label: string;
  hint?: string;
  run(): void;
}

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
  /** Whether a vault-wide step (protection change, restore) runs; settings and lock are disabled meanwhile. */
  isBusy(): boolean;
  /**
   * The rail's Lock utility: locks a protected vault; with device protection it
   * asks for a passphrase and turns protection on. Failures show as the error notice.
   */
  lock(): Promise<void>;
  /** Settles every pending edit; rejects with the message to show when one fails. */
  flush(native?: boolean): Promise<void>;
  /** The colour theme in use (reactive). */
  theme(): Theme;
  /** Flips the colour theme and stores it as a preference. */
  toggleTheme(): void;
  /** Turns password protection on (asks for a passphrase, then locks) or off; rejects with the message. */
  setProtection(on: boolean): Promise<void>;
  /** Saves an encrypted backup; resolves with the notice to show, rejects with the message. */
  exportBackup(): Promise<string>;
  /** Opens the restore dialog. */
  openRestore(): void;
  /** The vault commands: Back up, Restore backup, Lock (only when protected), Switch colour theme. */
  commands(): VaultCommand[];
}
