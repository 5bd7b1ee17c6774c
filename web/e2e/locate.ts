// Finding elements the way a user names them (role and accessible name,
// label, visible text, CSS), done by one script inside the page so both
// engines find exactly the same element.

export type TextMatch = string | RegExp;

export interface Loc {
  css?: string;
  role?: string;
  /** The accessible name; a string matches as a case-insensitive part unless `exact`. */
  name?: TextMatch;
  /** A form control or any element named by this label. */
  label?: TextMatch;
  /** The innermost element whose visible text matches. */
  text?: TextMatch;
  /** Keeps only elements whose text contains this. */
  hasText?: TextMatch;
  exact?: boolean;
  /** Searches inside the first element `within` finds. */
  within?: Loc;
  /** Which of the matches (default the first). */
  nth?: number;
}

type WireMatch = { source: string; flags: string } | { text: string } | null;
export interface WireLoc {
  css: string | null;
  role: string | null;
  name: WireMatch;
  label: WireMatch;
  text: WireMatch;
  hasText: WireMatch;
  exact: boolean;
  within: WireLoc | null;
  nth: number;
}

function wireMatch(match: TextMatch | undefined): WireMatch {
  if (match === undefined) return null;
  return typeof match === 'string' ? { text: match } : { source: match.source, flags: match.flags };
}

/** The locator as plain JSON for the page script. */
export function toWire(loc: Loc): WireLoc {
  return {
    css: loc.css ?? null,
    role: loc.role ?? null,
    name: wireMatch(loc.name),
    label: wireMatch(loc.label),
    text: wireMatch(loc.text),
    hasText: wireMatch(loc.hasText),
    exact: loc.exact ?? false,
    within: loc.within ? toWire(loc.within) : null,
    nth: loc.nth ?? 0,
  };
}

export function describeLoc(loc: Loc): string {
  const parts: string[] = [];
  if (loc.within) parts.push(`${describeLoc(loc.within)} >>`);
  if (loc.role) parts.push(`role=${loc.role}`);
  if (loc.css) parts.push(`css=${loc.css}`);
  if (loc.name !== undefined) parts.push(`name=${String(loc.name)}`);
  if (loc.label !== undefined) parts.push(`label=${String(loc.label)}`);
  if (loc.text !== undefined) parts.push(`text=${String(loc.text)}`);
  if (loc.hasText !== undefined) parts.push(`hasText=${String(loc.hasText)}`);
  if (loc.nth) parts.push(`nth=${loc.nth}`);
  return parts.join(' ');
}

/**
 * A function body run in the page with (locator, mode, extra): mode "element"
 * answers the element or null, "count" the number of matches, "text" the
 * element's visible text, "attribute" the attribute named by `extra`,
 * "value" a form control's value; "actionable" the element when it is
 * enabled, else null.
 */
export const LOCATE_SCRIPT = String.raw`
const wire = arguments[0], mode = arguments[1], extra = arguments[2];
const squash = (s) => (s || '').replace(/\s+/g, ' ').trim();
const matches = (match, value, exact) => {
  if (match === null) return true;
  const text = squash(value);
  if ('source' in match) return new RegExp(match.source, match.flags).test(text);
  return exact ? text === squash(match.text) : text.toLowerCase().includes(squash(match.text).toLowerCase());
};
const visible = (el) => {
  if (typeof el.checkVisibility === 'function') {
    if (!el.checkVisibility({ visibilityProperty: true })) return false;
  }
  const style = getComputedStyle(el);
  if (style.visibility === 'hidden' || style.display === 'none') return false;
  return el.getClientRects().length > 0 || el.tagName === 'OPTION';
};
const hiddenFromTree = (el) => el.closest('[aria-hidden="true"], [inert]') !== null;
const implicitRole = (el) => {
  const tag = el.tagName.toLowerCase();
  const type = (el.getAttribute('type') || '').toLowerCase();
  if (tag === 'button') return 'button';
  if (tag === 'a' && el.hasAttribute('href')) return 'link';
  if (/^h[1-6]$/.test(tag)) return 'heading';
  if (tag === 'dialog') return 'dialog';
  if (tag === 'textarea') return 'textbox';
  if (tag === 'select') return 'combobox';
  if (tag === 'option') return 'option';
  if (tag === 'ul' || tag === 'ol') return 'list';
  if (tag === 'li') return 'listitem';
  if (tag === 'nav') return 'navigation';
  if (tag === 'main') return 'main';
  if (tag === 'form') return 'form';
  if (tag === 'fieldset') return 'group';
  if (tag === 'section' && (el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby'))) return 'region';
  if (tag === 'input') {
    if (type === 'checkbox') return 'checkbox';
    if (type === 'radio') return 'radio';
    if (['button', 'submit', 'reset'].includes(type)) return 'button';
    if (type === 'range') return 'slider';
    if (type === 'search') return 'searchbox';
    if (['', 'text', 'email', 'tel', 'url'].includes(type)) return 'textbox';
  }
  return null;
};
const roleOf = (el) => (el.getAttribute('role') || '').split(' ')[0] || implicitRole(el);
const labelsOf = (el) => {
  const names = [];
  if (el.hasAttribute('aria-label')) names.push(el.getAttribute('aria-label'));
  const by = el.getAttribute('aria-labelledby');
  if (by) names.push(by.split(/\s+/).map((id) => document.getElementById(id)?.textContent || '').join(' '));
  if (el.labels) for (const label of el.labels) names.push(label.textContent || '');
  return names;
};
const nameOf = (el) => {
  const labels = labelsOf(el);
  if (labels.length > 0) return labels[0];
  const tag = el.tagName.toLowerCase();
  if (tag === 'input' && ['button', 'submit', 'reset'].includes(el.type)) return el.value;
  const text = squash(el.innerText !== undefined ? el.innerText : el.textContent);
  return text || el.getAttribute('title') || el.getAttribute('placeholder') || '';
};
const find = (wire, root) => {
  let found = [...root.querySelectorAll(wire.css || '*')].filter((el) => visible(el));
  if (wire.role !== null) {
    found = found.filter((el) => roleOf(el) === wire.role && !hiddenFromTree(el));
    if (wire.name !== null) found = found.filter((el) => matches(wire.name, nameOf(el), wire.exact));
  } else if (wire.name !== null) {
    found = found.filter((el) => matches(wire.name, nameOf(el), wire.exact));
  }
  if (wire.label !== null) found = found.filter((el) => labelsOf(el).some((name) => matches(wire.label, name, wire.exact)));
  if (wire.text !== null) {
    found = found.filter((el) => matches(wire.text, el.innerText, wire.exact));
    found = found.filter((el) => !found.some((other) => other !== el && el.contains(other)));
  }
  if (wire.hasText !== null) found = found.filter((el) => matches(wire.hasText, el.innerText, false));
  return found;
};
const resolve = (wire) => {
  let root = document;
  if (wire.within !== null) {
    root = resolve(wire.within)[wire.within.nth];
    if (!root) return [];
  }
  return find(wire, root);
};
const all = resolve(wire);
if (mode === 'count') return all.length;
const el = all[wire.nth] || null;
if (mode === 'element') return el;
if (mode === 'actionable') {
  if (el === null || el.disabled || el.closest('[aria-disabled="true"], [inert]') !== null) return null;
  return el;
}
if (el === null) return null;
if (mode === 'text') return el.innerText;
if (mode === 'attribute') return el.getAttribute(extra);
if (mode === 'value') return el.value;
if (mode === 'focused') return el === document.activeElement;
return null;
`;
