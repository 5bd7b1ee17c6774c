import { describe, expect, it } from 'vitest';
import { manualTimers } from '../ops/manual-timers.test-helper';
import { observable } from '../ops/observable';
import { bannerKeyAction, newestOwned, ownerRoute, type BannerKeyEvent } from './banner-actions';
import { BANNER_MS, createBannerStore, MIN_REMAINING_MS } from './banner-store';
import { GONE_SIGNATURE, watchBanners } from './banner-watch';

const titles = (store: ReturnType<typeof createBannerStore>) => store.banners.get().map((b) => b.title);

describe('banner store', () => {
  it('keeps the newest three, numbering from 1, and removes each after 12 s', () => {
    const clock = manualTimers();
    const store = createBannerStore(clock);
    const ids = ['a', 'b', 'c', 'd'].map((title, i) => store.pushBanner({ todo: `item:${i}`, key: 'r1', title, meta: 'Reminder' }));
    expect(ids).toEqual([1, 2, 3, 4]);
    expect(titles(store)).toEqual(['b', 'c', 'd']);
    // The dropped banner's timer is gone with it.
    expect(store.remaining(1)).toBeNull();
    clock.advance(BANNER_MS - 1);
    expect(titles(store)).toEqual(['b', 'c', 'd']);
    clock.advance(1);
    expect(titles(store)).toEqual([]);
  });

  it.each([
    { name: 'same todo and key', second: { todo: 'item:a', key: 'r1' }, left: ['second'] },
    { name: 'same todo, other key', second: { todo: 'item:a', key: 'r2' }, left: ['first', 'second'] },
    { name: 'other todo, same key', second: { todo: 'item:b', key: 'r1' }, left: ['first', 'second'] },
    { name: 'a test banner', second: { test: true }, left: ['first', 'second'] },
  ])('a newer banner replaces an older one only for the same entry: $name', ({ second, left }) => {
    const clock = manualTimers();
    const store = createBannerStore(clock);
    store.pushBanner({ todo: 'item:a', key: 'r1', title: 'first', meta: '' });
    clock.advance(6000);
    store.pushBanner({ ...second, title: 'second', meta: '' });
    expect(titles(store)).toEqual(left);
    // A replaced banner's timer does not remove anything later.
    clock.advance(6000);
    expect(titles(store)).toEqual(left.filter((title) => title === 'second'));
  });

  it.each([
    { name: 'hovered for 20 s', before: 2000, paused: 20000, keeps: BANNER_MS - 2000 },
    { name: 'hovered 20 s just before its end', before: BANNER_MS - 1000, paused: 20000, keeps: MIN_REMAINING_MS },
    { name: 'paused near its end', before: BANNER_MS - 100, paused: 0, keeps: MIN_REMAINING_MS },
  ])('a pause keeps the time left, at least 1.5 s: $name', ({ before, paused, keeps }) => {
    const clock = manualTimers();
    const store = createBannerStore(clock);
    const id = store.pushBanner({ todo: 'item:a', key: 'r1', title: 'a', meta: '' });
    clock.advance(before);
    store.pauseBanner(id);
    store.pauseBanner(id);
    clock.advance(paused);
    expect(titles(store)).toEqual(['a']);
    store.resumeBanner(id);
    store.resumeBanner(id);
    clock.advance(keeps - 1);
    expect(titles(store)).toEqual(['a']);
    clock.advance(1);
    expect(titles(store)).toEqual([]);
  });

  it('dismissing stops the timer; dismissing again does nothing', () => {
    const clock = manualTimers();
    const store = createBannerStore(clock);
    const first = store.pushBanner({ todo: 'item:a', key: 'r1', title: 'a', meta: '' });
    store.pushBanner({ todo: 'item:b', key: 'r1', title: 'b', meta: '' });
    store.dismissBanner(first);
    store.dismissBanner(first);
    expect(titles(store)).toEqual(['b']);
    expect(store.remaining(first)).toBeNull();
  });
});

describe('banner watch', () => {
  it('dismisses an owned banner when its owner signature changes or the owner goes, and only then', () => {
    const store = createBannerStore(manualTimers());
    const signatures = new Map([
      ['item:a#r1', 'a1'],
      ['item:b#r1', 'b1'],
    ]);
    const state = observable(0);
    const stop = watchBanners(
      store,
      (owner, key) => signatures.get(`${owner}#${key}`) ?? GONE_SIGNATURE,
      (listener) => state.subscribe(() => listener()),
    );
    store.pushBanner({ todo: 'item:a', key: 'r1', title: 'a', meta: '' });
    store.pushBanner({ todo: 'item:b', key: 'r1', title: 'b', meta: '' });
    store.pushBanner({ title: 'Test reminder', meta: '', test: true });
    state.set(1);
    expect(titles(store)).toEqual(['a', 'b', 'Test reminder']);
    signatures.set('item:a#r1', 'a2');
    state.set(2);
    expect(titles(store)).toEqual(['b', 'Test reminder']);
    signatures.delete('item:b#r1');
    state.set(3);
    expect(titles(store)).toEqual(['Test reminder']);
    // A banner shown after a change remembers the signature of its own moment.
    store.pushBanner({ todo: 'item:a', key: 'r1', title: 'a again', meta: '' });
    state.set(4);
    expect(titles(store)).toEqual(['Test reminder', 'a again']);
    stop();
    signatures.set('item:a#r1', 'a3');
    state.set(5);
    expect(titles(store)).toEqual(['Test reminder', 'a again']);
  });
});

describe('banner keys', () => {
  const key = (code: string, mods: Partial<BannerKeyEvent> = {}): BannerKeyEvent => ({
    code,
    altKey: true,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    target: null,
    ...mods,
  });

  it.each([
    { event: key('KeyD'), action: 'done' },
    { event: key('KeyH'), action: 'snooze' },
    { event: key('KeyD', { altKey: false }), action: null },
    { event: key('KeyD', { ctrlKey: true }), action: null },
    { event: key('KeyH', { metaKey: true }), action: null },
    { event: key('KeyH', { shiftKey: true }), action: null },
    { event: key('KeyS'), action: null },
  ])('$event.code with alt $event.altKey ctrl $event.ctrlKey meta $event.metaKey shift $event.shiftKey → $action', ({ event, action }) => {
    expect(bannerKeyAction(event)).toBe(action);
  });

  it('acts on the newest banner that has an owner', () => {
    expect(newestOwned([])).toBeUndefined();
    const banners = [
      { id: 1, todo: 'item:a', key: 'r1', title: 'a', meta: '' },
      { id: 2, todo: 'item:b', key: 'r1', title: 'b', meta: '' },
      { id: 3, title: 'Test reminder', meta: '', test: true },
    ];
    expect(newestOwned(banners)?.id).toBe(2);
    expect(newestOwned(banners.slice(2))).toBeUndefined();
  });
});

describe('opening an owner', () => {
  it.each([
    { id: 'item:01hx', owner: { task: true, type: 'item', slug: 'call', signature: '' }, route: '#/todos/01hx' },
    { id: 'project:garden', owner: { task: false, type: 'project', slug: 'garden', signature: '' }, route: '#/projects/garden' },
    { id: 'place:home', owner: { task: false, type: 'place', slug: 'home', signature: '' }, route: '#/places/home' },
    { id: 'org:acme', owner: { task: false, type: 'org', slug: 'acme', signature: '' }, route: '#/people/acme' },
    { id: 'item:x:y', owner: null, route: '#/todos/x%3Ay' },
  ])('$id opens at $route', ({ id, owner, route }) => {
    expect(ownerRoute(id, owner)).toBe(route);
  });
});
