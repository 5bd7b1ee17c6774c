// Menu items and the pure rules a menu follows: which rows a search leaves,
// which item is active and how arrow keys move it.

export interface MenuItem {
  readonly id?: string;
  readonly label: string;
  readonly icon?: string;
  /** A record colour shown as a dot instead of an icon. */
  readonly color?: string;
  /** A combo shown as key chips. */
  readonly keyHint?: string;
  /** A short text shown where key chips would go. */
  readonly hint?: string;
  readonly checked?: boolean;
  /** False, or the reason the item cannot be chosen (shown as its tooltip). */
  readonly disabled?: false | string;
  readonly danger?: boolean;
  readonly separator?: boolean;
  /** A group header: a label without an action. */
  readonly header?: boolean;
  readonly action?: () => void;
  /** Toggles its check and keeps the menu open. */
  readonly keepOpen?: boolean;
  /** Listed only when searching with two or more characters. */
  readonly searchOnly?: boolean;
}

export interface MenuRequest {
  readonly items: readonly MenuItem[];
  readonly label?: string;
  readonly minWidth?: number;
  /** Shows a search field with this placeholder. */
  readonly searchPlaceholder?: string;
  /** Backspace in an empty search field closes the menu and runs this. */
  readonly back?: () => void;
}

export const DEFAULT_MENU_LABEL = 'Actions';
export const NO_MATCH_TEXT = 'No match.';

export function isActionable(item: MenuItem): boolean {
  return !item.separator && !item.header && !item.disabled && item.action !== undefined;
}

/** Search folding for menus: accents and letter case dropped, white space collapsed. */
export function foldText(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim();
}

/**
 * The rows a menu lists for a query. Without one, everything but search-only
 * items; with one, the actionable items whose folded label holds the folded
 * query (search-only items from two characters on), each after its header.
 */
export function visibleItems(items: readonly MenuItem[], query: string, fold: (text: string) => string = foldText): MenuItem[] {
  const folded = fold(query);
  if (folded === '') return items.filter((item) => !item.searchOnly);
  const rows: MenuItem[] = [];
  let header: MenuItem | null = null;
  let headerShown = false;
  for (const item of items) {
    if (item.header) {
      header = item;
      headerShown = false;
      continue;
    }
    if (!isActionable(item)) continue;
    if (item.searchOnly && folded.length < 2) continue;
    if (!fold(item.label).includes(folded)) continue;
    if (header !== null && !headerShown) {
      rows.push(header);
      headerShown = true;
    }
    rows.push(item);
  }
  return rows;
}

/** The index of the first actionable row, or -1. */
export function firstActive(rows: readonly MenuItem[]): number {
  return rows.findIndex(isActionable);
}

/** The index of the last actionable row, or -1. */
export function lastActive(rows: readonly MenuItem[]): number {
  for (let i = rows.length - 1; i >= 0; i--) if (isActionable(rows[i] as MenuItem)) return i;
  return -1;
}

/** The actionable row `step` places from `current`, wrapping; -1 when there is none. */
export function stepActive(rows: readonly MenuItem[], current: number, step: 1 | -1): number {
  const count = rows.length;
  if (count === 0) return -1;
  let index = current;
  for (let tried = 0; tried < count; tried++) {
    index = (((index + step) % count) + count) % count;
    if (isActionable(rows[index] as MenuItem)) return index;
  }
  return -1;
}
