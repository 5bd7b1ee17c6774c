// The general key layer: one listener on the document, after the elements'
// own handlers, that runs the bindings pages, panels and overlays declare.
// Scoped bindings (attached to an element, active while focus is inside it)
// are tried first, innermost and most recent first; then the global ones,
// most recent first. The application shortcuts (app-shortcuts.ts) run before
// all of this, in the capture phase of the window.
import { comboOf, normalizeCombo, type KeyEventLike } from './combo';

/** An action returns false to leave the key's default action. */
export type KeyAction = (event: KeyboardEvent) => void | boolean;

export interface BindOptions {
  /** A plain combo (no mod or alt) also matches while focus is in a text field. */
  readonly inTextFields?: boolean;
  /** Also runs while the application is covered (lock curtain, vault dialogs). */
  readonly whileCovered?: boolean;
}

export interface ScopedOptions {
  /** Plain combos of the map that also match in text fields. */
  readonly inTextFields?: readonly string[];
}

export type KeyMap = Readonly<Record<string, KeyAction>>;

export interface ScopeHandle {
  update(map: KeyMap, options?: ScopedOptions): void;
  unbind(): void;
}

const NOT_TEXT_INPUTS = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'image', 'file']);

/** The focused element, looking inside shadow roots. */
export function focusedElement(root: Document | ShadowRoot = document): Element | null {
  let active = root.activeElement;
  while (active?.shadowRoot?.activeElement) active = active.shadowRoot.activeElement;
  return active;
}

/**
 * Whether typing goes to the element: an editable region, a text area, a
 * choice list, or an input other than a checkbox, radio, button, range or
 * colour. A component wrapping a field counts by its focused inner element.
 */
export function isTextField(element: Element | null): boolean {
  if (element === null) return false;
  const inner = element.shadowRoot?.activeElement;
  if (inner) return isTextField(inner);
  const tag = element.tagName.toUpperCase();
  if (tag === 'INPUT') return !NOT_TEXT_INPUTS.has(((element as HTMLInputElement).type || 'text').toLowerCase());
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  return (element as HTMLElement).isContentEditable === true;
}

/** A press that names nothing: composition, dead keys and the IME's placeholder key. */
export function unnamedPress(event: KeyEventLike & { readonly isComposing?: boolean }): boolean {
  return event.isComposing === true || event.key === 'Dead' || event.key === 'Process' || event.key === 'Unidentified';
}

/** A combo without mod or alt, other than Escape and the F-keys: it types into text fields. */
export function isPlainCombo(combo: string): boolean {
  if (combo.startsWith('mod+') || combo.includes('alt+')) return false;
  const key = combo.replace(/^shift\+/, '');
  return key !== 'escape' && !/^f\d{1,2}$/.test(key);
}

interface GlobalBinding {
  readonly combo: string;
  readonly action: KeyAction;
  readonly options: BindOptions;
}

interface Scope {
  readonly element: Element;
  map: Map<string, KeyAction>;
  allowed: Set<string>;
}

export type LayerResult = 'unmatched' | 'handled' | 'default';

export class KeyLayer {
  #global: GlobalBinding[] = [];
  #scopes: Scope[] = [];
  #installs = 0;
  #uninstall: (() => void) | null = null;
  readonly #apple: boolean;
  /** Whether the application is covered by the lock curtain or a vault dialog. */
  covered: () => boolean = () => false;

  constructor(apple: boolean) {
    this.#apple = apple;
  }

  /** A global binding; the returned function removes exactly this one. */
  bind(combo: string, action: KeyAction, options: BindOptions = {}): () => void {
    const binding: GlobalBinding = { combo: normalizeCombo(combo), action, options };
    this.#global = [binding, ...this.#global];
    return () => {
      this.#global = this.#global.filter((other) => other !== binding);
    };
  }

  /** Bindings active while focus is inside `element`. */
  bindScoped(element: Element, map: KeyMap, options: ScopedOptions = {}): ScopeHandle {
    const scope: Scope = { element, map: new Map(), allowed: new Set() };
    const fill = (next: KeyMap, nextOptions: ScopedOptions) => {
      scope.map = new Map(Object.entries(next).map(([combo, action]) => [normalizeCombo(combo), action]));
      scope.allowed = new Set((nextOptions.inTextFields ?? []).map(normalizeCombo));
    };
    fill(map, options);
    this.#scopes = [scope, ...this.#scopes];
    return {
      update: (next, nextOptions = {}) => fill(next, nextOptions),
      unbind: () => {
        this.#scopes = this.#scopes.filter((other) => other !== scope);
      },
    };
  }

  /** The action a press runs, with focus on `focus`; undefined when none matches. */
  find(event: KeyboardEvent, focus: Element | null): KeyAction | undefined {
    if (unnamedPress(event)) return undefined;
    const combo = comboOf(event, this.#apple);
    // A letter held with mod or alt also answers by its physical key, so
    // bindings work on layouts (and Option characters) that type another one.
    const physical = /^Key([A-Z])$/.exec(event.code ?? '')?.[1]?.toLowerCase();
    const alternate =
      physical !== undefined && /^(mod|alt)\+/.test(combo) && !combo.endsWith(`+${physical}`)
        ? combo.replace(/[^+]+$/, physical)
        : null;
    const named = (candidate: string) => candidate === combo || candidate === alternate;
    const inText = isTextField(focus);
    const plain = isPlainCombo(combo);
    const covered = this.covered();
    if (!covered && focus !== null) {
      const scopes = this.#scopes
        .filter((scope) => scope.element.isConnected && scope.element.contains(focus))
        // Innermost first; the list is most recent first, and sort is stable.
        .sort((a, b) => (a.element === b.element ? 0 : a.element.contains(b.element) ? 1 : b.element.contains(a.element) ? -1 : 0));
      for (const scope of scopes) {
        const action = scope.map.get(combo) ?? (alternate === null ? undefined : scope.map.get(alternate));
        if (action === undefined) continue;
        if (inText && plain && !scope.allowed.has(combo)) continue;
        return action;
      }
    }
    for (const binding of this.#global) {
      if (!named(binding.combo)) continue;
      if (covered && binding.options.whileCovered !== true) continue;
      if (inText && plain && binding.options.inTextFields !== true) continue;
      return binding.action;
    }
    return undefined;
  }

  /** Runs the matching binding of a press. */
  dispatch(event: KeyboardEvent, focus: Element | null = focusedElement()): LayerResult {
    if (event.defaultPrevented) return 'unmatched';
    const action = this.find(event, focus);
    if (action === undefined) return 'unmatched';
    if (action(event) === false) return 'default';
    event.preventDefault();
    event.stopPropagation();
    return 'handled';
  }

  /**
   * Starts listening on the document (bubble phase, after element handlers);
   * the listener stays while any installer keeps it.
   */
  install(): () => void {
    if (this.#installs++ === 0) {
      const onKeydown = (event: KeyboardEvent) => void this.dispatch(event);
      document.addEventListener('keydown', onKeydown);
      this.#uninstall = () => document.removeEventListener('keydown', onKeydown);
    }
    let done = false;
    return () => {
      if (done) return;
      done = true;
      if (--this.#installs === 0) {
        this.#uninstall?.();
        this.#uninstall = null;
      }
    };
  }
}

export const keyLayer = new KeyLayer(typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform));

/** Svelte action: the element's bindings, active while focus is inside it and gone with it. */
export function keyScope(element: Element, params: { map: KeyMap; options?: ScopedOptions }) {
  const handle = keyLayer.bindScoped(element, params.map, params.options);
  return {
    update(next: { map: KeyMap; options?: ScopedOptions }) {
      handle.update(next.map, next.options);
    },
    destroy() {
      handle.unbind();
    },
  };
}
