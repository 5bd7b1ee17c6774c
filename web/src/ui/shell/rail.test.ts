import { describe, expect, it } from 'vitest';
import {
  applyRailMenu,
  DEFAULT_RAIL,
  loadRail,
  moveTool,
  moveToolBy,
  railDropAt,
  railKeyMove,
  railMenu,
  railMoveAnnouncement,
  railTool,
  renderedTools,
  type RailAreaLayout,
  type RailArrangement,
} from './rail';

const TOP = DEFAULT_RAIL.top;
const BOTTOM = DEFAULT_RAIL.bottom;
const without = (list: readonly string[], ...ids: string[]) => list.filter((id) => !ids.includes(id));

describe('loading the stored rail', () => {
  it.each<[string, unknown, RailArrangement]>([
    ['absent', undefined, DEFAULT_RAIL],
    ['null', null, DEFAULT_RAIL],
    ['not an object', 'top', DEFAULT_RAIL],
    ['an array', [TOP, BOTTOM], DEFAULT_RAIL],
    ['without bottom', { top: TOP }, DEFAULT_RAIL],
    ['top not an array', { top: 'new-tab', bottom: BOTTOM }, DEFAULT_RAIL],
    ['a non-string id', { top: [...TOP, 3], bottom: BOTTOM }, DEFAULT_RAIL],
    ['an unknown id', { top: [...TOP, 'mail'], bottom: BOTTOM }, DEFAULT_RAIL],
    ['a duplicate in one area', { top: [...TOP, 'all'], bottom: BOTTOM }, DEFAULT_RAIL],
    ['a duplicate across areas', { top: TOP, bottom: [...BOTTOM, 'today'] }, DEFAULT_RAIL],
    ['the default as stored', { top: [...TOP], bottom: [...BOTTOM] }, { top: TOP, bottom: BOTTOM }],
    [
      'a custom order as stored',
      { top: ['done', 'new-tab', 'search', 'capture', 'all', 'inbox', 'today', 'upcoming'], bottom: ['lists', 'theme', 'settings', 'lock'] },
      { top: ['done', 'new-tab', 'search', 'capture', 'all', 'inbox', 'today', 'upcoming'], bottom: ['lists', 'theme', 'settings', 'lock'] },
    ],
    ['missing upcoming goes back before done', { top: without(TOP, 'upcoming'), bottom: BOTTOM }, { top: TOP, bottom: BOTTOM }],
    [
      'missing upcoming before done moved to the front',
      { top: ['done', ...without(TOP, 'upcoming', 'done')], bottom: BOTTOM },
      { top: ['upcoming', 'done', ...without(TOP, 'upcoming', 'done')], bottom: BOTTOM },
    ],
    [
      'several missing ids keep default order',
      { top: without(TOP, 'today', 'upcoming', 'done'), bottom: BOTTOM },
      { top: TOP, bottom: BOTTOM },
    ],
    [
      'a missing id with no follower in its area goes last',
      { top: without(TOP, 'lists'), bottom: BOTTOM },
      { top: TOP, bottom: BOTTOM },
    ],
    [
      'a missing id whose default follower moved away goes before the next one present',
      { top: without(TOP, 'today', 'upcoming'), bottom: ['upcoming', ...BOTTOM] },
      { top: ['new-tab', 'search', 'capture', 'all', 'inbox', 'today', 'done', 'lists'], bottom: ['upcoming', ...BOTTOM] },
    ],
    ['missing lock comes back last', { top: TOP, bottom: ['theme', 'settings'] }, { top: TOP, bottom: BOTTOM }],
    ['empty areas are filled with the default', { top: [], bottom: [] }, { top: TOP, bottom: BOTTOM }],
  ])('%s', (_name, stored, expected) => {
    expect(loadRail(stored)).toEqual(expected);
  });
});

describe('moving a tool', () => {
  it.each<[string, string, string, string | null | undefined, RailArrangement]>([
    ['an unknown id', 'mail', 'top', undefined, DEFAULT_RAIL],
    ['an unknown area', 'today', 'left', undefined, DEFAULT_RAIL],
    ['before itself', 'today', 'top', 'today', DEFAULT_RAIL],
    ['before another tool', 'done', 'top', 'all', { top: ['new-tab', 'search', 'capture', 'done', 'all', 'inbox', 'today', 'upcoming', 'lists'], bottom: BOTTOM }],
    ['to the end of its area', 'new-tab', 'top', undefined, { top: [...without(TOP, 'new-tab'), 'new-tab'], bottom: BOTTOM }],
    ['to the other area', 'today', 'bottom', 'settings', { top: without(TOP, 'today'), bottom: ['theme', 'today', 'settings', 'lock'] }],
    ['to the end of the other area', 'theme', 'top', null, { top: [...TOP, 'theme'], bottom: ['settings', 'lock'] }],
    ['before an id not in the target area', 'today', 'bottom', 'inbox', { top: without(TOP, 'today'), bottom: [...BOTTOM, 'today'] }],
  ])('%s', (_name, id, area, before, expected) => {
    expect(moveTool(DEFAULT_RAIL, id, area, before)).toEqual(expected);
  });

  it('returns the same arrangement when nothing moves, so nothing is stored', () => {
    expect(moveTool(DEFAULT_RAIL, 'mail', 'top')).toBe(DEFAULT_RAIL);
    expect(moveTool(DEFAULT_RAIL, 'today', 'top', 'upcoming')).toBe(DEFAULT_RAIL);
  });

  it('announces the tool and its new area', () => {
    expect(railMoveAnnouncement('today', 'bottom')).toBe('Today moved to the bottom area');
    expect(railMoveAnnouncement('lists', 'top')).toBe('Projects moved to the top area');
  });
});

describe('keyboard and menu moves', () => {
  it.each<[string, string, 'up' | 'down' | 'other-area', RailArrangement]>([
    ['up past a tool without a drawing', 'all', 'up', { top: ['new-tab', 'all', 'search', 'capture', 'inbox', 'today', 'upcoming', 'done', 'lists'], bottom: BOTTOM }],
    ['up from the middle', 'today', 'up', { top: ['new-tab', 'search', 'capture', 'all', 'today', 'inbox', 'upcoming', 'done', 'lists'], bottom: BOTTOM }],
    ['up from the first does nothing', 'new-tab', 'up', DEFAULT_RAIL],
    ['down from the middle', 'today', 'down', { top: ['new-tab', 'search', 'capture', 'all', 'inbox', 'upcoming', 'today', 'done', 'lists'], bottom: BOTTOM }],
    ['down to the end', 'done', 'down', { top: [...without(TOP, 'done'), 'done'], bottom: BOTTOM }],
    ['down from the last does nothing', 'lists', 'down', DEFAULT_RAIL],
    ['down from the last drawn bottom tool does nothing', 'settings', 'down', DEFAULT_RAIL],
    ['to the other area', 'today', 'other-area', { top: without(TOP, 'today'), bottom: [...BOTTOM, 'today'] }],
    ['back to the top', 'theme', 'other-area', { top: [...TOP, 'theme'], bottom: ['settings', 'lock'] }],
  ])('%s', (_name, id, move, expected) => {
    const moved = moveToolBy(DEFAULT_RAIL, id, move);
    expect(moved).toEqual(expected);
    expect(applyRailMenu(DEFAULT_RAIL, id, move)).toEqual(expected);
  });

  it('reset gives the default order', () => {
    const moved = moveToolBy(DEFAULT_RAIL, 'today', 'other-area');
    expect(applyRailMenu(moved, 'today', 'reset')).toEqual(DEFAULT_RAIL);
  });

  it.each([
    [{ key: 'ArrowUp', altKey: true, shiftKey: true, ctrlKey: false, metaKey: false }, 'up'],
    [{ key: 'ArrowDown', altKey: true, shiftKey: true, ctrlKey: false, metaKey: false }, 'down'],
    [{ key: 'ArrowLeft', altKey: true, shiftKey: true, ctrlKey: false, metaKey: false }, 'other-area'],
    [{ key: 'ArrowRight', altKey: true, shiftKey: true, ctrlKey: false, metaKey: false }, 'other-area'],
    [{ key: 'ArrowUp', altKey: true, shiftKey: false, ctrlKey: false, metaKey: false }, null],
    [{ key: 'ArrowUp', altKey: true, shiftKey: true, ctrlKey: true, metaKey: false }, null],
    [{ key: 'a', altKey: true, shiftKey: true, ctrlKey: false, metaKey: false }, null],
  ])('key %j moves %s', (key, move) => {
    expect(railKeyMove(key)).toBe(move);
  });

  it.each([
    ['new-tab', 'Already first.', false, 'Move to bottom area'],
    ['today', false, false, 'Move to bottom area'],
    ['lists', false, 'Already last.', 'Move to bottom area'],
    ['theme', 'Already first.', false, 'Move to top area'],
    ['settings', false, 'Already last.', 'Move to top area'],
  ] as const)('menu of %s', (id, up, down, other) => {
    const items = railMenu(DEFAULT_RAIL, id);
    expect(items.map((item) => item.label)).toEqual(['Move up', 'Move down', other, '', 'Reset rail order']);
    expect(items[0]?.disabled).toBe(up);
    expect(items[1]?.disabled).toBe(down);
    expect(items[0]?.keyHint).toBe('alt+shift+arrowup');
    expect(items[3]?.separator).toBe(true);
  });
});

describe('drawing the rail', () => {
  it('skips ids without a tool and the fixed lock button', () => {
    expect(renderedTools(DEFAULT_RAIL, 'top')).toEqual(without(TOP, 'capture'));
    expect(renderedTools(DEFAULT_RAIL, 'bottom')).toEqual(['theme', 'settings']);
  });

  it.each([
    ['lists', { sidebarVisible: true, dark: false, protected: false }, 'list-todo', 'Hide projects'],
    ['lists', { sidebarVisible: false, dark: false, protected: false }, 'list-todo', 'Show projects'],
    ['theme', { sidebarVisible: false, dark: true, protected: false }, 'sun', 'Use light theme'],
    ['theme', { sidebarVisible: false, dark: false, protected: false }, 'moon', 'Use dark theme'],
    ['lock', { sidebarVisible: false, dark: false, protected: true }, 'lock', 'Lock · Ctrl/⌘ Shift L'],
    ['lock', { sidebarVisible: false, dark: false, protected: false }, 'lock', 'Set up password protection and lock'],
    ['all', { sidebarVisible: false, dark: false, protected: false }, 'list', 'All tasks'],
  ])('%s with %j', (id, context, icon, tooltip) => {
    const tool = railTool(id);
    expect(tool?.icon(context)).toBe(icon);
    expect(tool?.tooltip(context)).toBe(tooltip);
  });
});

describe('dropping a dragged tool', () => {
  const tool = (id: string, top: number) => ({ id, box: { left: 0, right: 48, top, bottom: top + 40 } });
  const layouts: RailAreaLayout[] = [
    { area: 'top', box: { left: 0, right: 48, top: 0, bottom: 200 }, tools: [tool('all', 0), tool('inbox', 40), tool('today', 80)] },
    { area: 'bottom', box: { left: 0, right: 48, top: 500, bottom: 600 }, tools: [tool('theme', 520), tool('settings', 560)] },
  ];
  const emptyBottom: RailAreaLayout[] = [layouts[0]!, { area: 'bottom', box: { left: 0, right: 48, top: 500, bottom: 600 }, tools: [] }];

  it.each([
    ['above the first midpoint', layouts, 'today', 24, 10, { area: 'top', before: 'all', lineY: 0 }],
    ['between two tools', layouts, 'all', 24, 70, { area: 'top', before: 'today', lineY: 80 }],
    ['skipping the dragged tool itself', layouts, 'inbox', 24, 50, { area: 'top', before: 'today', lineY: 80 }],
    ['below the last tool', layouts, 'all', 24, 190, { area: 'top', before: null, lineY: 120 }],
    ['within the slack beside an area', layouts, 'all', 58, 530, { area: 'bottom', before: 'theme', lineY: 520 }],
    ['within the slack above an area', layouts, 'all', 24, 489, { area: 'bottom', before: 'theme', lineY: 520 }],
    ['into an empty bottom area', emptyBottom, 'all', 24, 550, { area: 'bottom', before: null, lineY: 596 }],
    ['outside every area', layouts, 'all', 61, 100, null],
    ['between the areas', layouts, 'all', 24, 300, null],
  ] as const)('%s', (_name, areas, dragged, x, y, expected) => {
    expect(railDropAt(areas, dragged, x, y)).toEqual(expected);
  });

  it('an empty top area puts the line just inside its top', () => {
    const emptyTop: RailAreaLayout[] = [{ area: 'top', box: { left: 0, right: 48, top: 10, bottom: 60 }, tools: [] }];
    expect(railDropAt(emptyTop, 'x', 24, 30)).toEqual({ area: 'top', before: null, lineY: 14 });
  });
});
