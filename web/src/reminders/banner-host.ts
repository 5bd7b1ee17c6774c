// Mounts the banner host once, in its own element at the end of the body,
// above the page and below menus and dialogs.
import { mount, unmount } from 'svelte';
import type { BannerActions } from './banner-actions';
import BannerHost from './BannerHost.svelte';
import type { BannerStore } from './banner-store';

export const BANNERS_ELEMENT_ID = 'banners';

/** Creates `div#banners` with the host in it; the returned function removes both. */
export function mountBanners(store: BannerStore, actions: BannerActions): () => void {
  const element = document.createElement('div');
  element.id = BANNERS_ELEMENT_ID;
  document.body.append(element);
  let component: ReturnType<typeof mount>;
  try {
    component = mount(BannerHost, { target: element, props: { store, actions } });
  } catch (error) {
    element.remove();
    throw error;
  }
  return () => {
    void unmount(component);
    element.remove();
  };
}
