import { describe, expect, it } from 'vitest';
import { PaneSizes, splitterKey, toggleSplitterPane, type Panes, type Timers } from './panes';

function fakeTimers(): Timers & { fire(): void; pending(): number } {
  let queue: Array<{ id: number; run: () => void }> = [];
  let ids = 0;
  return {
    set(run) {
      queue.push({ id: ++ids, run });
      return ids;
    },
    clear(handle) {
      queue = queue.filter((timer) => timer.id !== handle);
    },
    fire() {
      const due = queue;
      queue = [];
      for (const timer of due) timer.run();
    },
    pending: () => queue.length,
  };
}

function store(stored: unknown = {}) {
  const saves: Panes[] = [];
  const timers = fakeTimers();
  const sizes = new PaneSizes(stored, (panes) => saves.push(panes), timers);
  return { sizes, saves, timers };
}

describe('pane sizes', () => {
  it.each<[string, unknown, number, boolean, number | null]>([
    ['nothing stored', {}, 280, false, 280],
    ['not an object', 'wide', 280, false, 280],
    ['a stored width', { tree: { size: 320 } }, 320, false, 320],
    ['collapsed', { tree: { size: 320, collapsed: true } }, 320, true, null],
    ['a malformed entry', { tree: { size: 'big' } }, 280, false, 280],
    ['collapsed must be true', { tree: { size: 300, collapsed: 'yes' } }, 300, false, 300],
  ])('reads %s', (_name, stored, size, collapsed, want) => {
    const { sizes } = store(stored);
    expect(sizes.size('tree')).toBe(size);
    expect(sizes.collapsed('tree')).toBe(collapsed);
    expect(sizes.want('tree')).toBe(want);
  });

  it('keeps entries of other panes it does not know', () => {
    const { sizes, saves } = store({ wiki: { size: 500 } });
    sizes.set('tree', 300);
    expect(saves).toEqual([{ wiki: { size: 500 }, tree: { size: 300 } }]);
  });

  it.each<[string, (sizes: PaneSizes) => void, Panes]>([
    ['set rounds', (s) => s.set('tree', 301.6), { tree: { size: 302 } }],
    ['collapse keeps the default width', (s) => s.setCollapsed('todosNav', true), { todosNav: { size: 240, collapsed: true } }],
    ['collapse keeps the chosen width', (s) => { s.set('tree', 350); s.setCollapsed('tree', true); }, { tree: { size: 350, collapsed: true } }],
    ['uncollapse keeps the width', (s) => { s.set('tree', 350); s.setCollapsed('tree', true); s.setCollapsed('tree', false); }, { tree: { size: 350 } }],
    ['set clears collapse', (s) => { s.setCollapsed('tree', true); s.set('tree', 260); }, { tree: { size: 260 } }],
    ['reset forgets the entry', (s) => { s.set('tree', 350); s.reset('tree'); }, {}],
  ])('%s and saves at once', (_name, change, expected) => {
    const { sizes, saves, timers } = store();
    change(sizes);
    expect(saves.at(-1)).toEqual(expected);
    expect(timers.pending()).toBe(0);
  });

  it('saves keyboard changes once, after the keys go quiet', () => {
    const { sizes, saves, timers } = store();
    sizes.setSoon('tree', 296);
    sizes.setSoon('tree', 312);
    expect(sizes.size('tree')).toBe(312);
    expect(saves).toEqual([]);
    timers.fire();
    expect(saves).toEqual([{ tree: { size: 312 } }]);
  });

  it('a save at once replaces a pending keyboard save', () => {
    const { sizes, saves, timers } = store();
    sizes.setSoon('tree', 296);
    sizes.setCollapsed('tree', true);
    timers.fire();
    expect(saves).toEqual([{ tree: { size: 296, collapsed: true } }]);
  });

  it('flush writes a pending keyboard change', () => {
    const { sizes, saves, timers } = store();
    sizes.setSoon('todosNav', 260);
    sizes.flush();
    sizes.flush();
    expect(saves).toEqual([{ todosNav: { size: 260 } }]);
    expect(timers.pending()).toBe(0);
  });
});

describe('dragging a splitter', () => {
  it.each<[string, unknown, number, number | null, 'collapsed' | 'sized', Panes]>([
    ['widens within limits', {}, 40, 320, 'sized', { tree: { size: 320 } }],
    ['clamps to the maximum', {}, 400, 680, 'sized', { tree: { size: 420 } }],
    ['clamps to the minimum above the snap width', {}, -120, 200, 'sized', { tree: { size: 200 } }],
    ['at the snap width stays open at the minimum', {}, -140, 200, 'sized', { tree: { size: 200 } }],
    ['below the snap width collapses, keeping the width', {}, -141, 200, 'collapsed', { tree: { size: 280, collapsed: true } }],
    ['from collapsed, at the snap width stays collapsed', { tree: { size: 300, collapsed: true } }, 140, null, 'collapsed', {}],
    ['from collapsed, past the snap width opens', { tree: { size: 300, collapsed: true } }, 141, 200, 'sized', { tree: { size: 200 } }],
    ['from collapsed, far out opens at that width', { tree: { size: 300, collapsed: true } }, 260, 260, 'sized', { tree: { size: 260 } }],
  ])('%s', (_name, stored, travel, wantWhileDragging, outcome, saved) => {
    const { sizes, saves } = store(stored);
    sizes.beginDrag('tree');
    sizes.dragBy('tree', travel);
    expect(sizes.want('tree')).toBe(wantWhileDragging);
    expect(sizes.endDrag('tree', true)).toBe(outcome);
    expect(sizes.dragging('tree')).toBe(false);
    expect(saves.at(-1) ?? {}).toEqual(saved);
  });

  it('a press without movement changes nothing', () => {
    const { sizes, saves } = store();
    sizes.beginDrag('tree');
    expect(sizes.endDrag('tree', false)).toBe('none');
    expect(saves).toEqual([]);
  });

  it('a pane that closes instead of collapsing keeps its width', () => {
    const { sizes, saves } = store({ tree: { size: 330 } });
    let closed = 0;
    sizes.beginDrag('tree');
    sizes.dragBy('tree', -250);
    expect(sizes.size('tree')).toBe(80);
    expect(sizes.endDrag('tree', true, () => closed++)).toBe('collapsed');
    expect(closed).toBe(1);
    expect(saves).toEqual([]);
    expect(sizes.size('tree')).toBe(330);
    expect(sizes.want('tree')).toBe(330);
  });

  it('a cancelled drag leaves the chosen width', () => {
    const { sizes, saves } = store();
    sizes.beginDrag('todosNav');
    sizes.dragBy('todosNav', 90);
    expect(sizes.size('todosNav')).toBe(330);
    sizes.cancelDrag('todosNav');
    expect(sizes.size('todosNav')).toBe(240);
    expect(saves).toEqual([]);
  });
});

describe('splitter keys', () => {
  const key = (name: string, mods: Partial<Record<'shiftKey' | 'altKey' | 'ctrlKey' | 'metaKey', boolean>> = {}) => ({
    key: name,
    shiftKey: false,
    altKey: false,
    ctrlKey: false,
    metaKey: false,
    ...mods,
  });

  it.each([
    ['ArrowRight grows a left pane', 280, 'right', key('ArrowRight'), { kind: 'resize', width: 296 }],
    ['ArrowLeft shrinks a left pane', 280, 'right', key('ArrowLeft'), { kind: 'resize', width: 264 }],
    ['Shift takes larger steps', 280, 'right', key('ArrowRight', { shiftKey: true }), { kind: 'resize', width: 344 }],
    ['ArrowLeft grows a pane whose splitter is on its left', 280, 'left', key('ArrowLeft'), { kind: 'resize', width: 296 }],
    ['steps stop at the maximum', 410, 'right', key('ArrowRight'), { kind: 'resize', width: 420 }],
    ['steps stop at the minimum', 210, 'right', key('ArrowLeft', { shiftKey: true }), { kind: 'resize', width: 200 }],
    ['Home is the minimum', 280, 'right', key('Home'), { kind: 'resize', width: 200 }],
    ['End is the maximum', 280, 'right', key('End'), { kind: 'resize', width: 420 }],
    ['Enter toggles', 280, 'right', key('Enter'), { kind: 'toggle' }],
    ['Alt+arrow does nothing', 280, 'right', key('ArrowRight', { altKey: true }), null],
    ['Ctrl+arrow does nothing', 280, 'right', key('ArrowRight', { ctrlKey: true }), null],
    ['Meta+arrow does nothing', 280, 'right', key('ArrowLeft', { metaKey: true }), null],
    ['other keys do nothing', 280, 'right', key('ArrowUp'), null],
  ] as const)('%s', (_name, width, edge, pressed, expected) => {
    expect(splitterKey('tree', width, edge, pressed)).toEqual(expected);
  });

  it('Enter without a toggle action collapses, then resets', () => {
    const { sizes, saves } = store({ todosNav: { size: 300 } });
    toggleSplitterPane(sizes, 'todosNav');
    expect(saves.at(-1)).toEqual({ todosNav: { size: 300, collapsed: true } });
    toggleSplitterPane(sizes, 'todosNav');
    expect(saves.at(-1)).toEqual({});
    expect(sizes.want('todosNav')).toBe(240);
  });
});
