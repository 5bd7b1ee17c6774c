import { describe, expect, it } from 'vitest';
import { countPhrase, cut32, Selection, selectionAnnouncement } from './selection';
import { SelectionStore } from './selection-store.svelte';

const order = ['a', 'b', 'c', 'd', 'e'];
const plain = { shiftKey: false, ctrlKey: false, metaKey: false };
const shift = { ...plain, shiftKey: true };
const ctrl = { ...plain, ctrlKey: true };
const meta = { ...plain, metaKey: true };

function selected(selection: Selection): string[] {
  return selection.ordered(order);
}

describe('selection', () => {
  it('a Shift click without an anchor selects just that row and anchors it; the next selects the range', () => {
    const selection = new Selection('#/todos');
    expect(selection.click(shift, 'c', order)).toBe(true);
    expect(selected(selection)).toEqual(['c']);
    expect(selection.anchor).toBe('c');
    selection.click(shift, 'a', order);
    expect(selected(selection)).toEqual(['a', 'b', 'c']);
    expect(selection.anchor).toBe('c');
  });

  it('Ctrl and Meta clicks toggle and move the anchor; a plain click is not taken', () => {
    const selection = new Selection('#/todos');
    expect(selection.click(plain, 'b', order)).toBe(false);
    expect(selection.size).toBe(0);
    selection.click(ctrl, 'b', order);
    selection.click(meta, 'd', order);
    expect(selected(selection)).toEqual(['b', 'd']);
    selection.click(meta, 'b', order);
    expect(selected(selection)).toEqual(['d']);
    expect(selection.anchor).toBe('b');
  });

  it('a range to an id outside the order changes nothing', () => {
    const selection = new Selection('#/todos');
    selection.toggle('b');
    selection.range('zz', order);
    expect(selected(selection)).toEqual(['b']);
  });

  it('all takes exactly the order and anchors its first id', () => {
    const selection = new Selection('#/todos');
    selection.toggle('zz');
    selection.all(order);
    expect(selection.ids()).toEqual(order);
    expect(selection.anchor).toBe('a');
  });

  it.each([
    { focused: 'c', direction: 1 as const, toEnd: false, focus: 'd', ids: ['c', 'd'] },
    { focused: 'c', direction: -1 as const, toEnd: false, focus: 'b', ids: ['b', 'c'] },
    { focused: 'e', direction: 1 as const, toEnd: false, focus: 'e', ids: ['e'] },
    { focused: 'b', direction: 1 as const, toEnd: true, focus: 'e', ids: ['b', 'c', 'd', 'e'] },
    { focused: 'c', direction: -1 as const, toEnd: true, focus: 'a', ids: ['a', 'b', 'c'] },
  ])('extends from $focused by $direction (to the end: $toEnd)', ({ focused, direction, toEnd, focus, ids }) => {
    const selection = new Selection('#/todos');
    expect(selection.extend(focused, direction, order, toEnd)).toBe(focus);
    expect(selected(selection)).toEqual(ids);
    expect(selection.anchor).toBe(focused);
  });

  it('extending from a row outside the line changes nothing', () => {
    const changes: boolean[] = [];
    const selection = new Selection('#/todos', (_s, announce) => changes.push(announce));
    expect(selection.extend('zz', 1, order, false)).toBe(null);
    expect(selection.size).toBe(0);
    expect(changes).toEqual([]);
  });

  it('orders by the given order, then ids outside it in the order they were added, and counts hidden ones', () => {
    const selection = new Selection('#/todos');
    for (const id of ['y', 'd', 'x', 'a']) selection.toggle(id);
    expect(selection.ordered(order)).toEqual(['a', 'd', 'y', 'x']);
    expect(selection.hidden(['a', 'b'])).toBe(3);
  });

  it('announces the count, the hidden count and a cleared selection; clearing an empty one stays quiet', () => {
    expect(selectionAnnouncement(3, 0)).toBe('3 selected');
    expect(selectionAnnouncement(1200, 2)).toBe('1.200 selected, 2 hidden');
    expect(selectionAnnouncement(0, 0)).toBe('Selection cleared');
    const spoken: string[] = [];
    const store = new SelectionStore((text) => spoken.push(text));
    let shown = ['a', 'b', 'c'];
    store.showing(() => shown);
    const selection = store.for('#/todos');
    selection.clear();
    selection.all(['a', 'b', 'c', 'd']);
    // Filtering hides one more selected todo: the count is spoken again, once.
    shown = ['a'];
    store.shownChanged();
    store.shownChanged();
    selection.clear();
    expect(spoken).toEqual(['4 selected, 1 hidden', '4 selected, 3 hidden', 'Selection cleared']);
  });

  it('keeps the selection for the same path and starts an empty one on another path', () => {
    const store = new SelectionStore(() => {});
    const first = store.for('#/todos/today');
    first.toggle('a');
    expect(store.for('#/todos/today')).toBe(first);
    expect(store.for('#/todos/today').size).toBe(1);
    expect(store.for('#/todos/inbox').size).toBe(0);
    expect(store.for('#/todos/today').size).toBe(0);
  });

  it('writes count phrases and cuts texts to 32 characters', () => {
    expect([countPhrase(1), countPhrase(2), countPhrase(1000)]).toEqual(['1 todo', '2 todos', '1.000 todos']);
    expect(cut32('  Water   the\tplants  ')).toBe('Water the plants');
    expect(cut32('x'.repeat(32))).toBe('x'.repeat(32));
    expect(cut32(`${'a'.repeat(30)} bcd`)).toBe(`${'a'.repeat(30)}…`);
  });
});
