// Moving focus between the window's regions with F6 and Shift+F6: the rail,
// the projects sidebar, the tab strip, the page, the right panel or sheet,
// and the Settings panel, in that order, skipping those not shown.

export const REGION_SELECTORS: readonly string[] = [
  '[data-rail]',
  '[data-sidebar]',
  '[data-region="tabs"]',
  '[data-page-region]',
  '#right-panel, [data-sheet-host]',
  '[data-settings-panel]',
];

const TAB_STOPS =
  'input:not([type="hidden"]), select, textarea, button, a[href], [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

function shown(element: HTMLElement): boolean {
  if (!element.isConnected || element.closest('[inert], [hidden]') !== null) return false;
  const box = element.getBoundingClientRect();
  if (box.width === 0 && box.height === 0) return false;
  return getComputedStyle(element).visibility !== 'hidden';
}

function usable(element: HTMLElement): boolean {
  return !(element as HTMLButtonElement).disabled && element.getAttribute('aria-disabled') !== 'true' && shown(element);
}

/** The regions that exist and are visible, in order. */
export function visibleRegions(root: ParentNode = document): HTMLElement[] {
  const out: HTMLElement[] = [];
  for (const selector of REGION_SELECTORS) {
    const found = [...root.querySelectorAll<HTMLElement>(selector)].find(shown);
    if (found !== undefined) out.push(found);
  }
  return out;
}

/** Where focus goes in a region; null when it takes none. */
export function regionTarget(region: HTMLElement): HTMLElement | null {
  const current = [
    ...region.querySelectorAll<HTMLElement>('[role="tab"][aria-selected="true"], [aria-current]:not([aria-current="false"])'),
  ].find(usable);
  if (current !== undefined) return current;
  const search = [...region.querySelectorAll<HTMLElement>('input[type="search"], [role="searchbox"]')].find(usable);
  if (search !== undefined) return search;
  const first = [...region.querySelectorAll<HTMLElement>(TAB_STOPS)].find(usable);
  if (first !== undefined) return first;
  return region.hasAttribute('data-page-region') ? region : null;
}

/** Moves focus to the next (1) or previous (-1) region that accepts it; answers whether one did. */
export function cycleRegion(step: 1 | -1, root: Document = document): boolean {
  const regions = visibleRegions(root);
  if (regions.length === 0) return false;
  const focus = root.activeElement;
  const at = focus === null ? -1 : regions.findIndex((region) => region.contains(focus));
  let index = at === -1 ? (step === 1 ? -1 : regions.length) : at;
  for (let tries = 0; tries < regions.length; tries++) {
    index = (index + step + regions.length) % regions.length;
    const region = regions[index];
    if (region === undefined) continue;
    const target = regionTarget(region);
    if (target === null) continue;
    target.focus({ preventScroll: false });
    if (region.contains(root.activeElement)) return true;
  }
  return false;
}
