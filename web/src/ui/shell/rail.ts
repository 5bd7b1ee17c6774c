// The rail's tools and their arrangement in a top and a bottom area: the
// stored form, its repair, and moves by pointer, keyboard and menu.

export type RailArea = 'top' | 'bottom';

export interface RailArrangement {
  readonly top: readonly string[];
  readonly bottom: readonly string[];
}

export const RAIL_PREF = 'nuvra.rail';

export const DEFAULT_RAIL: RailArrangement = Object.freeze({
  top: Object.freeze(['new-tab', 'search', 'capture', 'all', 'inbox', 'today', 'upcoming', 'done', 'lists']),
  bottom: Object.freeze(['theme', 'settings', 'lock']),
});

const DEFAULT_ORDER: readonly string[] = [...DEFAULT_RAIL.top, ...DEFAULT_RAIL.bottom];

/** The fixed last button; it has a place in the arrangement but is never drawn inside an area. */
export const FIXED_TOOL = 'lock';

export interface RailContext {
  readonly sidebarVisible: boolean;
  readonly dark: boolean;
  /** Whether the vault is password-protected. */
  readonly protected: boolean;
}

export interface RailTool {
  readonly id: string;
  readonly label: string;
  /** A view tool shows this list of the to-do page. */
  readonly view?: 'all' | 'inbox' | 'today' | 'upcoming' | 'done';
  readonly large?: boolean;
  icon(context: RailContext): string;
  tooltip(context: RailContext): string;
}

const fixed = (text: string) => () => text;

const TOOLS: readonly RailTool[] = [
  { id: 'new-tab', label: 'New task', large: true, icon: fixed('plus'), tooltip: fixed('New task · Ctrl/⌘ N') },
  { id: 'search', label: 'Search tasks and commands', icon: fixed('search'), tooltip: fixed('Search · Ctrl/⌘ K') },
  { id: 'all', label: 'All tasks', view: 'all', icon: fixed('list'), tooltip: fixed('All tasks') },
  { id: 'inbox', label: 'Inbox', view: 'inbox', icon: fixed('inbox'), tooltip: fixed('Inbox') },
  { id: 'today', label: 'Today', view: 'today', icon: fixed('sun'), tooltip: fixed('Today') },
  { id: 'upcoming', label: 'Upcoming', view: 'upcoming', icon: fixed('calendar'), tooltip: fixed('Upcoming') },
  { id: 'done', label: 'Done', view: 'done', icon: fixed('check'), tooltip: fixed('Done') },
  {
    id: 'lists',
    label: 'Projects',
    icon: fixed('list-todo'),
    tooltip: (c) => (c.sidebarVisible ? 'Hide projects' : 'Show projects'),
  },
  {
    id: 'theme',
    label: 'Switch colour theme',
    icon: (c) => (c.dark ? 'sun' : 'moon'),
    tooltip: (c) => (c.dark ? 'Use light theme' : 'Use dark theme'),
  },
  { id: 'settings', label: 'Settings', icon: fixed('cog'), tooltip: fixed('Settings · Ctrl/⌘ ,') },
  {
    id: 'lock',
    label: 'Lock',
    icon: fixed('lock'),
    tooltip: (c) => (c.protected ? 'Lock · Ctrl/⌘ Shift L' : 'Set up password protection and lock'),
  },
];

/** The tool behind an id; ids kept for other builds (such as `capture`) have none. */
export function railTool(id: string): RailTool | undefined {
  return TOOLS.find((tool) => tool.id === id);
}

/** The ids an area draws, in order: those with a tool, without the fixed last button. */
export function renderedTools(arrangement: RailArrangement, area: RailArea): string[] {
  return arrangement[area].filter((id) => id !== FIXED_TOOL && railTool(id) !== undefined);
}

function isStringList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((entry) => typeof entry === 'string');
}

/**
 * Reads the stored arrangement. Anything malformed, duplicated or unknown gives
 * the default; default ids missing from a valid one are put back in their
 * default area before the next default id present there.
 */
export function loadRail(stored: unknown): RailArrangement {
  if (typeof stored !== 'object' || stored === null) return DEFAULT_RAIL;
  const { top, bottom } = stored as { top?: unknown; bottom?: unknown };
  if (!isStringList(top) || !isStringList(bottom)) return DEFAULT_RAIL;
  const all = [...top, ...bottom];
  if (new Set(all).size !== all.length || all.some((id) => !DEFAULT_ORDER.includes(id))) return DEFAULT_RAIL;
  const areas: Record<RailArea, string[]> = { top: [...top], bottom: [...bottom] };
  DEFAULT_ORDER.forEach((id, index) => {
    if (all.includes(id)) return;
    const area: RailArea = DEFAULT_RAIL.top.includes(id) ? 'top' : 'bottom';
    const list = areas[area];
    const follower = DEFAULT_ORDER.slice(index + 1).find((next) => list.includes(next));
    list.splice(follower === undefined ? list.length : list.indexOf(follower), 0, id);
  });
  return areas;
}

export function sameArrangement(a: RailArrangement, b: RailArrangement): boolean {
  const same = (x: readonly string[], y: readonly string[]) => x.length === y.length && x.every((id, i) => y[i] === id);
  return same(a.top, b.top) && same(a.bottom, b.bottom);
}

export function areaOf(arrangement: RailArrangement, id: string): RailArea | null {
  if (arrangement.top.includes(id)) return 'top';
  if (arrangement.bottom.includes(id)) return 'bottom';
  return null;
}

/**
 * Moves `id` into `area` before `before` (at the end without it). An unknown id
 * or area, or `before` equal to the id, returns the arrangement unchanged.
 */
export function moveTool(
  arrangement: RailArrangement,
  id: string,
  area: string,
  before?: string | null,
): RailArrangement {
  if (areaOf(arrangement, id) === null || (area !== 'top' && area !== 'bottom') || before === id) return arrangement;
  const without: Record<RailArea, string[]> = {
    top: arrangement.top.filter((other) => other !== id),
    bottom: arrangement.bottom.filter((other) => other !== id),
  };
  const target = without[area];
  const at = before === undefined || before === null ? -1 : target.indexOf(before);
  target.splice(at < 0 ? target.length : at, 0, id);
  const moved = { top: without.top, bottom: without.bottom };
  return sameArrangement(moved, arrangement) ? arrangement : moved;
}

export type RailMove = 'up' | 'down' | 'other-area';

/** Where a keyboard or menu move puts a drawn tool, or null when it cannot move that way. */
export function railMoveTarget(
  arrangement: RailArrangement,
  id: string,
  move: RailMove,
): { area: RailArea; before: string | null } | null {
  const area = areaOf(arrangement, id);
  if (area === null) return null;
  if (move === 'other-area') return { area: area === 'top' ? 'bottom' : 'top', before: null };
  const drawn = renderedTools(arrangement, area);
  const index = drawn.indexOf(id);
  if (index < 0) return null;
  if (move === 'up') {
    const above = drawn[index - 1];
    return above === undefined ? null : { area, before: above };
  }
  if (index === drawn.length - 1) return null;
  return { area, before: drawn[index + 2] ?? null };
}

/** Applies a keyboard or menu move; unchanged when the tool cannot move that way. */
export function moveToolBy(arrangement: RailArrangement, id: string, move: RailMove): RailArrangement {
  const target = railMoveTarget(arrangement, id, move);
  return target === null ? arrangement : moveTool(arrangement, id, target.area, target.before);
}

/** The keyboard move for a key press on a focused tool (Alt+Shift+arrow), if any. */
export function railKeyMove(key: {
  key: string;
  altKey: boolean;
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
}): RailMove | null {
  if (!key.altKey || !key.shiftKey || key.ctrlKey || key.metaKey) return null;
  switch (key.key) {
    case 'ArrowUp':
      return 'up';
    case 'ArrowDown':
      return 'down';
    case 'ArrowLeft':
    case 'ArrowRight':
      return 'other-area';
    default:
      return null;
  }
}

/** The live-region text after a move. */
export function railMoveAnnouncement(id: string, area: RailArea): string {
  return `${railTool(id)?.label ?? id} moved to the ${area} area`;
}

export type RailMenuAction = RailMove | 'reset';

export interface RailMenuItem {
  readonly id: RailMenuAction | 'separator';
  readonly label: string;
  readonly keyHint?: string;
  /** False, or the reason the item cannot be chosen. */
  readonly disabled: false | string;
  readonly separator?: true;
}

/** The "Arrange rail" context menu of one tool. */
export function railMenu(arrangement: RailArrangement, id: string): RailMenuItem[] {
  const other = areaOf(arrangement, id) === 'top' ? 'bottom' : 'top';
  return [
    {
      id: 'up',
      label: 'Move up',
      keyHint: 'alt+shift+arrowup',
      disabled: railMoveTarget(arrangement, id, 'up') === null ? 'Already first.' : false,
    },
    {
      id: 'down',
      label: 'Move down',
      keyHint: 'alt+shift+arrowdown',
      disabled: railMoveTarget(arrangement, id, 'down') === null ? 'Already last.' : false,
    },
    { id: 'other-area', label: `Move to ${other} area`, disabled: false },
    { id: 'separator', label: '', disabled: false, separator: true },
    { id: 'reset', label: 'Reset rail order', disabled: false },
  ];
}

export const RAIL_MENU_LABEL = 'Arrange rail';

/** The arrangement after choosing a menu item for a tool. */
export function applyRailMenu(arrangement: RailArrangement, id: string, action: RailMenuAction): RailArrangement {
  return action === 'reset' ? DEFAULT_RAIL : moveToolBy(arrangement, id, action);
}

/** Pixels the pointer travels before a pressed tool starts to drag. */
export const RAIL_DRAG_START = 8;
/** The dragged copy sits this far left of and above the pointer. */
export const RAIL_GHOST_OFFSET = { x: 18, y: 20 } as const;
/** Area boxes are widened by this much on every side when finding the drop area. */
export const RAIL_DROP_SLACK = 12;
/** A click this soon after a drop belongs to the drag and is swallowed. */
export const RAIL_CLICK_SWALLOW_MS = 350;

export interface Box {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

export interface RailAreaLayout {
  readonly area: RailArea;
  readonly box: Box;
  /** The drawn tools of the area, top to bottom, with their boxes. */
  readonly tools: readonly { readonly id: string; readonly box: Box }[];
}

export interface RailDrop {
  readonly area: RailArea;
  readonly before: string | null;
  /** Where the drop line is drawn, in the same coordinates as the boxes. */
  readonly lineY: number;
}

/** Whether a pressed pointer has moved far enough to start a drag. */
export function railDragStarted(dx: number, dy: number): boolean {
  return Math.hypot(dx, dy) >= RAIL_DRAG_START;
}

/** Where dropping the dragged tool at the pointer would put it, or null outside both areas. */
export function railDropAt(
  layouts: readonly RailAreaLayout[],
  dragged: string,
  x: number,
  y: number,
): RailDrop | null {
  const layout = layouts.find(
    ({ box }) =>
      x >= box.left - RAIL_DROP_SLACK &&
      x <= box.right + RAIL_DROP_SLACK &&
      y >= box.top - RAIL_DROP_SLACK &&
      y <= box.bottom + RAIL_DROP_SLACK,
  );
  if (layout === undefined) return null;
  const others = layout.tools.filter((tool) => tool.id !== dragged);
  const next = others.find(({ box }) => (box.top + box.bottom) / 2 > y);
  if (next !== undefined) return { area: layout.area, before: next.id, lineY: next.box.top };
  const last = others[others.length - 1];
  if (last !== undefined) return { area: layout.area, before: null, lineY: last.box.bottom };
  const lineY = layout.area === 'top' ? layout.box.top + 4 : layout.box.bottom - 4;
  return { area: layout.area, before: null, lineY };
}
