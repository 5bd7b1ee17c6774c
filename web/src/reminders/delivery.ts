// Reminder delivery for an open vault, started by the shell: inside the host
// it first takes the native schedule back, then runs the firing loop, shows
// banners and notifications, and installs the hand-off used at locking.
import type { AppServices } from '../app/services';
import { setNativeHandOff, currentNativeHandOff } from '../app/build-services';
import { appState, localInstant } from '../ops/app-state';
import { pageInputQuiet } from '../ops/input-quiet';
import { ownerRoute, type BannerActions } from './banner-actions';
import { mountBanners } from './banner-host';
import { createBannerStore, type Banner } from './banner-store';
import { GONE_SIGNATURE, watchBanners } from './banner-watch';
import { startFiringLoop, type Announcement } from './firing-loop';
import { NativeHandOffController } from './native-handoff';
import { browserNotifications, createNotify } from './notify';
import { engineReads, entryHandle } from './reminder-reads';

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function handOffFailureMessage(error: unknown): string {
  return `Native reminder handoff could not be cancelled: ${messageOf(error)}. Check Reminders & backup.`;
}

/** Starts delivery; `showToolError` gets the message when the host keeps its schedule. Returns the stop. */
export function startReminderDelivery(services: AppServices, showToolError: (message: string) => void): () => void {
  const reads = engineReads(services.engine);
  const now = () => localInstant(new Date());
  const wall = () => Date.now();
  const host = services.host;
  const handOff = new NativeHandOffController({ host, reads, now, wall });
  if (host !== null) setNativeHandOff(handOff);

  const openOwner = (id: string, key: string) => {
    let owner = null;
    try {
      owner = reads.owner(id, key);
    } catch {
      // The vault closed; the route still names the record.
    }
    location.hash = ownerRoute(id, owner);
  };

  const notify = createNotify({
    inHost: host !== null,
    notificationsOn: () => reads.settings().notifications,
    handOffDisabled: () => handOff.handOffDisabled,
    handoff: (action) => handOff.handoff(action),
    platform: browserNotifications,
    focusWindow: () => window.focus(),
  });

  const store = createBannerStore();
  const dispatch = services.dispatcher.dispatch;
  const actions: BannerActions = {
    done(banner: Banner) {
      store.dismissBanner(banner.id);
      if (banner.todo === undefined) return;
      const owner = reads.owner(banner.todo, banner.key ?? '');
      const at = now();
      if (owner?.task) void dispatch('todo.toggle', { id: banner.todo, at });
      else void dispatch('reminder.handle', { id: banner.todo, key: banner.key, at });
    },
    snooze(banner, preset) {
      store.dismissBanner(banner.id);
      if (banner.todo === undefined) return;
      const until = reads.snoozeTarget(preset, now());
      void dispatch('reminder.snooze', { id: banner.todo, key: banner.key, until });
    },
    open(banner) {
      store.dismissBanner(banner.id);
      if (banner.todo !== undefined) openOwner(banner.todo, banner.key ?? '');
    },
  };

  let unmountBanners: (() => void) | null = null;
  const showBanner = (announcement: Announcement) => {
    try {
      unmountBanners ??= mountBanners(store, actions);
    } catch {
      return;
    }
    store.pushBanner({
      todo: announcement.owner,
      key: announcement.key,
      title: announcement.name,
      meta: announcement.meta,
    });
  };

  const stopWatch = watchBanners(
    store,
    (owner, key) => {
      try {
        return reads.owner(owner, key)?.signature ?? GONE_SIGNATURE;
      } catch {
        return GONE_SIGNATURE;
      }
    },
    (listener) => {
      let version = appState.get().version;
      return appState.subscribe((held) => {
        if (held.version === version) return;
        version = held.version;
        listener();
      });
    },
  );

  const quiet = pageInputQuiet();
  let stopped = false;
  let stopLoop = () => {};
  const begin = () => {
    if (stopped) return;
    stopLoop = startFiringLoop({
      reads,
      stateKey: () => appState.get().version,
      now,
      wall,
      fireRules: (op, args) => services.dispatcher.dispatchRules(args.map((one) => ({ op, args: one }))),
      visible: () => document.visibilityState === 'visible',
      notify: (announcement) =>
        void notify(announcement.title, {
          tag: entryHandle(announcement.owner, announcement.key),
          onClick: () => openOwner(announcement.owner, announcement.key),
        }),
      showBanner,
      inputQuiet: () => quiet.quiet(),
    });
  };

  if (host === null) begin();
  else {
    handOff
      .disable()
      .catch((error: unknown) => {
        if (!stopped) showToolError(handOffFailureMessage(error));
      })
      .finally(begin);
  }

  return () => {
    stopped = true;
    stopLoop();
    stopWatch();
    store.clear();
    unmountBanners?.();
    if (currentNativeHandOff() === handOff) setNativeHandOff(null);
  };
}
