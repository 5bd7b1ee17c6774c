// The menus of the todos page as item lists: the row menu "Todo", the card
// menu "Card", "Snooze", "Group and sort", "Group by", "Colour" and "Status".
// Actions come in as callbacks so the lists can be checked on their own.
import type { MenuItem } from '../../overlays/menu-model';
import { UNAVAILABLE_COMMAND } from '../../shell/ui-registry';
import { STATUSES, type Status } from './list-types';
import { GROUP_MODES, SORT_KEYS, type Sort, type SortKey } from './page-rules';

export interface RowMenuActions {
  when(): void;
  setStatus(status: Status): void;
  project(): void;
  /** Selection and the move menu; offered disabled until they are given. */
  select?: () => void;
  moveTo?: () => void;
  move(move: 'up' | 'down' | 'top' | 'bottom'): void;
  remove(): void;
}

function optional(action: (() => void) | undefined): Pick<MenuItem, 'action' | 'disabled'> {
  return action === undefined ? { disabled: UNAVAILABLE_COMMAND, action: () => {} } : { action };
}

function statusItems(current: string, setStatus: (status: Status) => void): MenuItem[] {
  return STATUSES.map((status) => ({
    id: `status-${status.value}`,
    label: status.label,
    checked: status.value === current,
    action: () => setStatus(status.value),
  }));
}

function moveItems(moves: { up: boolean; down: boolean }, move: RowMenuActions['move']): MenuItem[] {
  const items: MenuItem[] = [];
  if (moves.up) {
    items.push({ id: 'move-up', label: 'Move up', keyHint: 'alt+arrowup', action: () => move('up') });
    items.push({ id: 'move-top', label: 'Move to top', keyHint: 'alt+shift+arrowup', action: () => move('top') });
  }
  if (moves.down) {
    items.push({ id: 'move-down', label: 'Move down', keyHint: 'alt+arrowdown', action: () => move('down') });
    items.push({ id: 'move-bottom', label: 'Move to bottom', keyHint: 'alt+shift+arrowdown', action: () => move('bottom') });
  }
  return items;
}

/** The row menu "Todo" of a list row. */
export function rowMenu(status: string, moves: { up: boolean; down: boolean }, actions: RowMenuActions): MenuItem[] {
  return [
    { id: 'when', label: 'When…', icon: 'calendar', keyHint: 'w', action: actions.when },
    { label: 'Status', header: true },
    ...statusItems(status, actions.setStatus),
    { label: '', separator: true },
    { id: 'project', label: 'Project…', icon: 'box', action: actions.project },
    { id: 'select', label: 'Select', icon: 'check', keyHint: 'x', ...optional(actions.select) },
    { id: 'move-to', label: 'Move to…', icon: 'arrow', keyHint: 'm', ...optional(actions.moveTo) },
    ...moveItems(moves, actions.move),
    { label: '', separator: true },
    { id: 'delete', label: 'Delete', icon: 'trash', keyHint: 'mod+backspace', danger: true, action: actions.remove },
  ];
}

export interface CardMenuActions extends RowMenuActions {
  open(): void;
  toggle(): void;
}

/** The card menu "Card" of a board card; no reordering in the Done column. */
export function cardMenu(status: string, moves: { up: boolean; down: boolean }, actions: CardMenuActions): MenuItem[] {
  const reorder = status === 'done' ? [] : moveItems(moves, actions.move);
  return [
    { label: 'Move to', header: true },
    ...statusItems(status, actions.setStatus),
    { label: '', separator: true },
    { id: 'select', label: 'Select', icon: 'check', keyHint: 'x', ...optional(actions.select) },
    { id: 'move-to', label: 'Move to…', icon: 'arrow', keyHint: 'm', ...optional(actions.moveTo) },
    ...reorder,
    { id: 'when', label: 'When…', icon: 'calendar', keyHint: 'w', action: actions.when },
    { id: 'open', label: 'Open', icon: 'arrow', keyHint: 'enter', action: actions.open },
    {
      id: 'toggle',
      label: status === 'done' ? 'Reopen' : 'Done',
      icon: 'check',
      keyHint: 'd',
      action: actions.toggle,
    },
    { label: '', separator: true },
    { id: 'delete', label: 'Delete', icon: 'trash', keyHint: 'mod+backspace', danger: true, action: actions.remove },
  ];
}

/** The snooze menu "Snooze". */
export function snoozeMenu(actions: { preset(preset: 'tomorrow' | 'next-week'): void; pick(): void }): MenuItem[] {
  return [
    { id: 'tomorrow', label: 'Tomorrow 09:00', icon: 'clock', action: () => actions.preset('tomorrow') },
    { id: 'next-week', label: 'Next week', icon: 'clock', action: () => actions.preset('next-week') },
    { id: 'pick', label: 'Pick…', icon: 'calendar', action: actions.pick },
  ];
}

/** The menu "Group and sort" of the list layout. */
export function groupSortMenu(
  group: string,
  sort: Sort,
  actions: { group(mode: string): void; sort(next: Sort): void },
): MenuItem[] {
  const items: MenuItem[] = [{ label: 'Group', header: true }];
  for (const mode of GROUP_MODES) {
    items.push({ id: `group-${mode.value}`, label: mode.label, checked: mode.value === group, action: () => actions.group(mode.value) });
  }
  items.push({ label: 'Sort', header: true });
  for (const key of SORT_KEYS) {
    items.push({
      id: `sort-${key.value}`,
      label: key.label,
      checked: key.value === sort.key,
      action: () => actions.sort({ key: key.value as SortKey, descending: key.value === 'manual' ? false : sort.descending }),
    });
  }
  if (sort.key !== 'manual') {
    items.push({
      id: 'direction',
      label: sort.descending ? 'Descending' : 'Ascending',
      icon: 'arrow',
      action: () => actions.sort({ key: sort.key, descending: !sort.descending }),
    });
  }
  return items;
}

/** The menu "Group by" of the board: status only. */
export function boardGroupMenu(): MenuItem[] {
  return [{ id: 'group-status', label: 'Status', checked: true, action: () => {} }];
}

export const RECORD_COLORS = ['blue', 'plum', 'crimson', 'brown', 'teal', 'orange', 'amber', 'green', 'gray'] as const;

/** The menu "Colour" of a project or place. */
export function colourMenu(current: string | null, choose: (color: string) => void): MenuItem[] {
  return RECORD_COLORS.map((color) => ({
    id: `color-${color}`,
    label: color.charAt(0).toUpperCase() + color.slice(1),
    color,
    checked: color === current,
    action: () => choose(color),
  }));
}

export const PROJECT_STATUSES = ['Active', 'Paused', 'Done'] as const;

/** The menu "Status" of a project. */
export function projectStatusMenu(current: string, choose: (status: string) => void): MenuItem[] {
  return PROJECT_STATUSES.map((status) => ({
    id: `project-${status.toLowerCase()}`,
    label: status,
    checked: status === current,
    action: () => choose(status),
  }));
}
