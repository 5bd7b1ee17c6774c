// Banners go away by themselves when what they show changes: completing,
// re-planning, snoozing or handling a reminder anywhere removes its banner.
import type { BannerStore } from './banner-store';

export const GONE_SIGNATURE = 'gone';

/**
 * Remembers a signature of each owned banner's owner when it is first shown
 * and dismisses the banner when a later state gives a different one.
 * `signatureOf` answers GONE_SIGNATURE when the owner no longer exists.
 */
export function watchBanners(
  store: BannerStore,
  signatureOf: (owner: string, key: string) => string,
  onStateChange: (listener: () => void) => () => void,
): () => void {
  const remembered = new Map<number, string>();

  const stopBanners = store.banners.subscribe((list) => {
    const shown = new Set<number>();
    for (const banner of list) {
      shown.add(banner.id);
      if (banner.todo === undefined || remembered.has(banner.id)) continue;
      remembered.set(banner.id, signatureOf(banner.todo, banner.key ?? ''));
    }
    for (const id of [...remembered.keys()]) if (!shown.has(id)) remembered.delete(id);
  });

  const stopState = onStateChange(() => {
    for (const banner of store.banners.get()) {
      if (banner.todo === undefined) continue;
      const before = remembered.get(banner.id);
      if (before !== undefined && signatureOf(banner.todo, banner.key ?? '') !== before) store.dismissBanner(banner.id);
    }
  });

  return () => {
    stopBanners();
    stopState();
    remembered.clear();
  };
}
