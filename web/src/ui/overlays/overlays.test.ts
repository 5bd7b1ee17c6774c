import { describe, expect, it } from 'vitest';
import { keyChips } from './key-chips';
import { OverlayStack, type OverlayRankName } from './overlay-stack';
import { pickerFallback, place, placeTooltip, type Placement } from './placement';

describe('overlay stack', () => {
  it.each<[string, Array<[string, OverlayRankName | number]>, string[]]>([
    ['menu before picker', [['picker', 'picker'], ['menu', 'menu']], ['menu', 'picker']],
    ['menu before picker whatever the opening order', [['menu', 'menu'], ['picker', 'picker']], ['menu', 'picker']],
    ['latest first among equal ranks', [['a', 'dialog'], ['b', 'dialog'], ['c', 'dialog']], ['c', 'b', 'a']],
    [
      'every rank in order',
      [['banner', 'banner'], ['tooltip', 'tooltip'], ['sheet', 'sheet'], ['palette', 'palette'], ['lifted', 'lifted'], ['menu', 'menu'], ['dialog', 'dialog'], ['picker', 'picker']],
      ['tooltip', 'menu', 'picker', 'dialog', 'palette', 'lifted', 'sheet', 'banner'],
    ],
    ['numeric ranks', [['low', 5], ['high', 45], ['dialog', 'dialog']], ['high', 'dialog', 'low']],
  ])('Escape closes %s', (_name, pushes, order) => {
    const stack = new OverlayStack();
    const closed: string[] = [];
    for (const [name, rank] of pushes) stack.push(() => closed.push(name), rank);
    while (stack.closeTop());
    expect(closed).toEqual(order);
    expect(stack.size).toBe(0);
  });

  it('an entry removed by its owner is not closed by Escape', () => {
    const stack = new OverlayStack();
    const closed: string[] = [];
    stack.push(() => closed.push('picker'), 'picker');
    const removeMenu = stack.push(() => closed.push('menu'), 'menu');
    removeMenu();
    removeMenu();
    expect(stack.closeTop()).toBe(true);
    expect(stack.closeTop()).toBe(false);
    expect(closed).toEqual(['picker']);
  });

  it('a close action that removes its own entry does no harm', () => {
    const stack = new OverlayStack();
    let remove = () => {};
    let closes = 0;
    remove = stack.push(() => {
      closes++;
      remove();
    }, 'menu');
    expect(stack.closeTop()).toBe(true);
    expect(closes).toBe(1);
    expect(stack.size).toBe(0);
  });

  it('numbers entries l1, l2, …', () => {
    const stack = new OverlayStack();
    stack.push(() => {}, 'menu');
    stack.push(() => {}, 'menu');
    expect(stack.entries().map((entry) => entry.id)).toEqual(['l1', 'l2']);
  });

  it('a holder keeps one entry per owner', () => {
    const stack = new OverlayStack();
    const holder = stack.holder();
    const closed: string[] = [];
    holder.set(() => closed.push('first'), 'menu');
    holder.set(() => closed.push('second'), 'menu');
    expect(stack.size).toBe(1);
    expect(holder.held).toBe(true);
    stack.closeTop();
    expect(closed).toEqual(['second']);
    holder.set(() => closed.push('third'), 'menu');
    holder.clear();
    expect(holder.held).toBe(false);
    expect(stack.size).toBe(0);
  });

  it('tells subscribers the number of entries', () => {
    const stack = new OverlayStack();
    const sizes: number[] = [];
    const stop = stack.subscribe((size) => sizes.push(size));
    const remove = stack.push(() => {}, 'menu');
    stack.push(() => {}, 'dialog');
    remove();
    stack.closeTop();
    stop();
    stack.push(() => {}, 'menu');
    expect(sizes).toEqual([0, 1, 2, 1, 0]);
  });
});

describe('placement', () => {
  const viewport = { width: 1000, height: 800 };
  const anchor = (left: number, top: number, bottom: number) => ({ left, top, right: left + 80, bottom });

  it.each<[string, ReturnType<typeof anchor> | null, { width: number; height: number }, { x: number; y: number }, Placement]>([
    ['below the anchor when it fits', anchor(100, 100, 130), { width: 200, height: 300 }, { x: 0, y: 0 }, { x: 100, y: 134, maxHeight: 658, side: 'below' }],
    ['exactly fitting below', anchor(100, 100, 130), { width: 200, height: 658 }, { x: 0, y: 0 }, { x: 100, y: 134, maxHeight: 658, side: 'below' }],
    ['above when only that fits', anchor(100, 600, 630), { width: 200, height: 300 }, { x: 0, y: 0 }, { x: 100, y: 296, maxHeight: 588, side: 'above' }],
    ['the larger side above when neither fits', anchor(100, 500, 530), { width: 200, height: 600 }, { x: 0, y: 0 }, { x: 100, y: 8, maxHeight: 488, side: 'above' }],
    ['the larger side below when neither fits', anchor(100, 200, 230), { width: 200, height: 700 }, { x: 0, y: 0 }, { x: 100, y: 234, maxHeight: 558, side: 'below' }],
    ['kept off the right edge', anchor(900, 100, 130), { width: 200, height: 100 }, { x: 0, y: 0 }, { x: 792, y: 134, maxHeight: 658, side: 'below' }],
    ['kept off the left edge', anchor(-40, 100, 130), { width: 200, height: 100 }, { x: 0, y: 0 }, { x: 8, y: 134, maxHeight: 658, side: 'below' }],
    ['wider than the window sits at the margin', anchor(300, 100, 130), { width: 1200, height: 100 }, { x: 0, y: 0 }, { x: 8, y: 134, maxHeight: 658, side: 'below' }],
    ['an anchor scrolled off the bottom is clamped', anchor(100, 900, 930), { width: 200, height: 100 }, { x: 0, y: 0 }, { x: 100, y: 688, maxHeight: 780, side: 'above' }],
    ['an anchor scrolled off the top is clamped', anchor(100, -200, -100), { width: 200, height: 100 }, { x: 0, y: 0 }, { x: 100, y: 12, maxHeight: 780, side: 'below' }],
    ['at the fallback point', null, { width: 200, height: 100 }, { x: 300, y: 200 }, { x: 300, y: 200, maxHeight: 784, side: 'point' }],
    ['fallback kept inside', null, { width: 200, height: 300 }, { x: 950, y: 700 }, { x: 792, y: 492, maxHeight: 784, side: 'point' }],
    ['fallback kept off negative edges', null, { width: 200, height: 300 }, { x: -20, y: -5 }, { x: 8, y: 8, maxHeight: 784, side: 'point' }],
  ])('%s', (_name, box, size, fallback, expected) => {
    expect(place(box, size, viewport, fallback)).toEqual(expected);
  });

  it('pickers without an anchor open near the top centre', () => {
    expect(pickerFallback(viewport)).toEqual({ x: 340, y: 160 });
  });

  it.each([
    [{ left: 100, right: 140, top: 700, bottom: 730 }, { x: 120, y: 736, side: 'below' }],
    [{ left: 100, right: 140, top: 700, bottom: 768 }, { x: 120, y: 774, side: 'below' }],
    [{ left: 100, right: 140, top: 700, bottom: 769 }, { x: 120, y: 694, side: 'above' }],
  ])('tooltip by %j', (element, expected) => {
    expect(placeTooltip(element, 800)).toEqual(expected);
  });
});

describe('key chips', () => {
  it.each<[string | string[], boolean, string[]]>([
    ['mod+shift+z', false, ['Ctrl', '⇧', 'Z']],
    ['mod+shift+z', true, ['⌘', '⇧', 'Z']],
    ['mod+alt+backslash', false, ['Ctrl', 'Alt', '\\']],
    ['mod+alt+backslash', true, ['⌘', '⌥', '\\']],
    ['enter', false, ['↵']],
    ['escape', false, ['esc']],
    ['mod+backspace', false, ['Ctrl', '⌫']],
    ['alt+shift+arrowup', false, ['Alt', '⇧', '↑']],
    ['arrowdown arrowleft arrowright', false, ['↓', '←', '→']],
    ['mod+bracketleft mod+bracketright', false, ['Ctrl', '[', 'Ctrl', ']']],
    ['space', false, ['Space']],
    ['shift+tab', false, ['⇧', '⇥']],
    ['home end', false, ['Home', 'End']],
    ['f1', false, ['F1']],
    ['shift+f10', false, ['⇧', 'F10']],
    ['mod+comma', false, ['Ctrl', 'COMMA']],
    ['?', false, ['?']],
    ['mod++', false, ['Ctrl', '+']],
    ['+', false, ['+']],
    [['mod', 'n'], false, ['Ctrl', 'N']],
    [['shift', 'f10'], true, ['⇧', 'F10']],
  ])('%j (Apple %s)', (keys, apple, chips) => {
    expect(keyChips(keys, apple)).toEqual(chips);
  });
});
