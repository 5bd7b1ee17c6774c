// Builds the unlocked application's services over an opened vault: the local
// backend, preferences, undo list, toasts and the dispatcher.
import type { EngineClient } from '../core/engine';
import type { HostBridge } from '../core/host';
import { markReady, publishState } from '../ops/app-state';
import { createLocalBackend, type BackendContainer, type SaveFunction } from '../ops/backend';
import { createDispatcher } from '../ops/dispatcher';
import type { EngineSession } from '../ops/engine-session';
import { flush } from '../ops/flush';
import { createPrefStore } from '../ops/prefs';
import { createToastQueue } from '../ops/toasts';
import type { Prefs } from '../ops/types';
import { UndoStack } from '../ops/undo-stack';
import type { AppServices } from './services';

/** The vault actions the root view supplies; the rest is built here. */
export type VaultActions = Omit<
  AppServices,
  'engine' | 'dispatcher' | 'undoStack' | 'toasts' | 'prefs' | 'host' | 'flush'
>;

export interface OpenedApp {
  services: AppServices;
  container: BackendContainer;
}

/** Optional hand-off of the reminder schedule to the host, installed by the reminder delivery. */
export interface NativeHandOff {
  /** Before locking inside the host: hand over the upcoming schedule. */
  handOff(): Promise<void>;
  /** Before a restore or a discarding reload: take the schedule back. */
  disable(): Promise<void>;
}

let nativeHandOff: NativeHandOff | null = null;

export function setNativeHandOff(next: NativeHandOff | null): void {
  nativeHandOff = next;
}

export function currentNativeHandOff(): NativeHandOff | null {
  return nativeHandOff;
}

export function buildServices(options: {
  engine: EngineClient;
  host: HostBridge | null;
  session: EngineSession;
  prefs: Prefs;
  save: SaveFunction;
  actions: VaultActions;
}): OpenedApp {
  const container = createLocalBackend(options.session, options.save);
  const toasts = createToastQueue();
  const undoStack = new UndoStack();
  const prefs = createPrefStore(options.prefs, (next) => container.savePrefs(next));
  const dispatcher = createDispatcher({
    backend: () => container,
    toasts,
    undoStack,
    navigate: (route) => {
      location.hash = route.startsWith('#') ? route.slice(1) : route;
    },
    currentRoute: () => location.hash || '#/',
    deviceName: () => String(prefs.getPref('deviceName') ?? 'mac'),
  });
  publishState(container.backend.init().state);
  markReady();
  const host = options.host;
  const services: AppServices = {
    ...options.actions,
    engine: options.engine,
    dispatcher,
    undoStack,
    toasts,
    prefs,
    host,
    flush: (native = false) =>
      flush(
        {
          idle: () => container.idle(),
          failure: () => prefs.failure(),
          ...(host !== null && { handOffNative: () => nativeHandOff?.handOff() ?? Promise.resolve() }),
        },
        native,
      ),
  };
  return { services, container };
}
