// What a reminder banner can do and how the keyboard reaches it: Alt+D is
// Done and Alt+H opens Snooze on the newest banner that has an owner.
import { encodeSegment } from '../ui/shell/route';
import type { Banner } from './banner-store';
import type { BannerOwner, SnoozePreset } from './reminder-reads';

export interface BannerActions {
  done(banner: Banner): void;
  snooze(banner: Banner, preset: SnoozePreset): void;
  open(banner: Banner): void;
}

export type BannerKeyAction = 'done' | 'snooze';

/** The keys as pressed: physical D or H with Alt alone; typing inside the terminal pane does not count. */
export interface BannerKeyEvent {
  code: string;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
}

export function bannerKeyAction(event: BannerKeyEvent): BannerKeyAction | null {
  if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return null;
  const action = event.code === 'KeyD' ? 'done' : event.code === 'KeyH' ? 'snooze' : null;
  if (action === null) return null;
  const target = event.target;
  if (typeof Element !== 'undefined' && target instanceof Element && target.closest('#terminal') !== null) return null;
  return action;
}

/** The newest banner that has an owner. */
export function newestOwned(banners: readonly Banner[]): Banner | undefined {
  for (let index = banners.length - 1; index >= 0; index--) {
    const banner = banners[index]!;
    if (banner.todo !== undefined) return banner;
  }
  return undefined;
}

const SECTION_OF_TYPE: Readonly<Record<string, string>> = {
  project: 'projects',
  place: 'places',
  person: 'people',
  org: 'people',
};

/**
 * Where opening an owner goes: a todo opens at its to-do route, a project,
 * place, person or organisation at its record page; anything else at the
 * to-do route of its identifier, the only record page of this product.
 */
export function ownerRoute(id: string, owner: BannerOwner | null): string {
  const suffix = id.slice(id.indexOf(':') + 1);
  const section = owner !== null && !owner.task ? SECTION_OF_TYPE[owner.type] : undefined;
  if (section !== undefined && owner !== null && owner.slug !== '') return `#/${section}/${encodeSegment(owner.slug)}`;
  return `#/todos/${encodeSegment(suffix)}`;
}
