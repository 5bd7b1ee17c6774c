import { describe, expect, it } from 'vitest';
import {
  closeAllUnpinnedItem,
  closeButtonLabel,
  dropOrder,
  edgeScroll,
  inDropBand,
  liftedCaption,
  liftedPosition,
  pinButtonLabel,
  scrollToShow,
  tabCaption,
  tabKeyTarget,
  tabListWidth,
  tabMenu,
  tabMovedAnnouncement,
  tabWidth,
} from './tab-strip';
import type { TitleLookup } from './route-title';
import type { TabState } from './tabs';

function state(ids: string[], pins: string[] = [], active = ids[0]!): TabState {
  return { tabs: ids.map((id) => ({ id, route: `#/todos/${id}` })), active, pins };
}

describe('tab texts', () => {
  const lookup: TitleLookup = {
    projectName: () => 'Garden',
    placeName: () => null,
    todoDone: () => null,
    recordLabel: () => null,
  };

  it('captions tabs by route title and names their buttons', () => {
    expect(tabCaption('#/todos', lookup)).toBe('Todos');
    expect(tabCaption('#/todos/p/garden', lookup)).toBe('Garden');
    expect(tabCaption('#/todos/today', lookup)).toBe('Today');
    expect(pinButtonLabel(false, 'Today')).toBe('Pin tab Today');
    expect(pinButtonLabel(true, 'Today')).toBe('Unpin tab Today');
    expect(closeButtonLabel('Today')).toBe('Close tab Today');
    expect(tabMovedAnnouncement('Today', 2, 5)).toBe('Moved Today to position 2 of 5');
  });
});

describe('tab menus', () => {
  const disabled = (s: TabState, id: string) =>
    Object.fromEntries(tabMenu(s, id).filter((item) => !item.separator).map((item) => [item.label, item.disabled]));

  it.each<[string, TabState, string, Record<string, false | string>]>([
    ['an unpinned tab among others', state(['a', 'b', 'c']), 'b', { 'Pin tab': false, 'Duplicate tab': false, 'Close tab': false, 'Close other tabs': false, 'Close tabs to the right': false }],
    ['a pinned tab', state(['a', 'b'], ['a']), 'a', { 'Unpin tab': false, 'Duplicate tab': false, 'Close tab': 'Unpin this tab first.', 'Close other tabs': false, 'Close tabs to the right': false }],
    ['every other tab pinned', state(['a', 'b', 'c'], ['a', 'c']), 'b', { 'Pin tab': false, 'Duplicate tab': false, 'Close tab': false, 'Close other tabs': 'No other unpinned tabs.', 'Close tabs to the right': 'No unpinned tabs to the right.' }],
    ['the last tab', state(['a', 'b']), 'b', { 'Pin tab': false, 'Duplicate tab': false, 'Close tab': false, 'Close other tabs': false, 'Close tabs to the right': 'No unpinned tabs to the right.' }],
  ])('%s', (_name, s, id, expected) => {
    expect(disabled(s, id)).toEqual(expected);
  });

  it('the close item carries the close key and a separator precedes it', () => {
    const items = tabMenu(state(['a']), 'a');
    expect(items.map((item) => item.icon ?? null)).toEqual(['pin', 'copy', null, 'x', 'x', 'x']);
    expect(items[2]?.separator).toBe(true);
    expect(items[3]?.keyHint).toBe('mod+w');
  });

  it.each([
    [state(['a', 'b'], ['a', 'b']), 'No unpinned tabs.'],
    [state(['a', 'b'], ['a']), false],
  ])('close all unpinned', (s, disabledReason) => {
    expect(closeAllUnpinnedItem(s)).toMatchObject({ label: 'Close all unpinned tabs', disabled: disabledReason });
  });
});

describe('tab geometry', () => {
  it.each([
    [600, 0, 148],
    [600, 1, 148],
    [600, 4, 147],
    [600, 10, 56.4],
    [600, 30, 40],
    [20, 3, 28],
    [35, 3, 35],
  ])('room %d for %d tabs gives %d px', (room, count, width) => {
    expect(tabWidth(room, count)).toBeCloseTo(width, 5);
  });

  it('the list is the tabs and the gaps between them', () => {
    expect(tabListWidth(100, 3)).toBe(308);
    expect(tabListWidth(100, 0)).toBe(0);
  });

  it.each([
    ['already in view', 2, 0, 500, 0],
    ['left of the view', 1, 312, 500, 104],
    ['right of the view, to a whole pitch', 6, 0, 500, 312],
    ['partly hidden on the right', 4, 0, 500, 104],
  ])('scrolling: %s', (_name, index, scroll, viewport, expected) => {
    expect(scrollToShow(index, 100, scroll, viewport)).toBe(expected);
  });

  const boxes = [
    { id: 'a', left: 0, right: 100 },
    { id: 'b', left: 104, right: 204 },
    { id: 'c', left: 208, right: 308 },
  ];
  it.each([
    ['before the first', 'c', 10, ['c', 'a', 'b']],
    ['between', 'a', 160, ['b', 'a', 'c']],
    ['past the last', 'a', 400, ['b', 'c', 'a']],
    ['on its own place', 'b', 140, ['a', 'b', 'c']],
  ])('dropping %s', (_name, dragged, x, order) => {
    expect(dropOrder(boxes, dragged, x)).toEqual(order);
  });

  it.each([
    [100, true],
    [76, true],
    [75, false],
    [164, true],
    [165, false],
  ])('a release at y %d is in the band: %s', (y, inside) => {
    const strip = { top: 100, bottom: 140 };
    expect(inDropBand(y, strip)).toBe(inside);
    expect(liftedCaption(inside)).toBe(inside ? 'Release to place the tab here' : 'Release to cancel');
  });

  it.each([
    [100, 200, { left: 40, top: 212 }],
    [10, 0, { left: 4, top: 12 }],
    [990, 790, { left: 760, top: 732 }],
  ])('lifted copy for (%d, %d)', (x, y, expected) => {
    expect(liftedPosition(x, y, { width: 1000, height: 800 })).toEqual(expected);
  });

  it.each([
    [100, -12],
    [118, -6],
    [136, 0],
    [500, 0],
    [600, 12],
    [650, 14],
  ])('edge scroll at x %d', (x, step) => {
    expect(edgeScroll(x, { left: 100, right: 600 })).toBeCloseTo(step, 5);
  });

  it.each([
    ['a', 'ArrowLeft', 'c'],
    ['c', 'ArrowRight', 'a'],
    ['b', 'ArrowRight', 'c'],
    ['b', 'Home', 'a'],
    ['a', 'End', 'c'],
    ['a', 'Enter', null],
  ])('key on %s: %s', (id, key, target) => {
    expect(tabKeyTarget(state(['a', 'b', 'c']), id, key)).toBe(target);
  });
});
