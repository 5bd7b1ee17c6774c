// The window's overlay hosts: one stack that Escape closes from the top, and
// one menu, one confirm dialog and one tooltip that any view can open. The
// shell draws them; views only call these.
import type { MenuRequest } from './menu-model';
import { OverlayStack } from './overlay-stack';
import { captureTyping } from '../shell/app-shortcuts';
import { keyChips } from './key-chips';
import { placeTooltip } from './placement';

export const overlayStack = new OverlayStack();

/** Whether Command is the `mod` key on this machine. */
export const applePlatform = typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform);

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface OpenMenu {
  readonly request: MenuRequest;
  readonly anchor: HTMLElement | null;
  readonly point: Point;
  readonly serial: number;
}

let menuSerial = 0;

export class MenuHost {
  current = $state<OpenMenu | null>(null);
  readonly #holder = overlayStack.holder();

  /** Opens a menu at an element (below its lower-left corner) or at a point; an open menu closes first. */
  open(target: HTMLElement | Point, request: MenuRequest): void {
    if (this.current !== null) this.close(false);
    const anchor = target instanceof HTMLElement ? target : null;
    const box = anchor?.getBoundingClientRect();
    const point = box ? { x: box.left, y: box.bottom + 4 } : (target as Point);
    this.current = { request, anchor, point, serial: ++menuSerial };
    this.#holder.set(() => this.close(), 'menu');
  }

  /** Closes the menu and hands focus back to its anchor when that is still there. */
  close(restoreFocus = true): void {
    const open = this.current;
    if (open === null) return;
    this.current = null;
    this.#holder.clear();
    if (restoreFocus && open.anchor?.isConnected) open.anchor.focus({ preventScroll: true });
  }

  isOpen(): boolean {
    return this.current !== null;
  }
}

export const menus = new MenuHost();

export interface ConfirmRequest {
  readonly title: string;
  readonly text?: string;
  readonly secondText?: string;
  readonly input?: {
    readonly label: string;
    readonly placeholder?: string;
    readonly initial?: string;
    readonly required?: boolean;
  };
  readonly confirmLabel?: string;
  readonly danger?: boolean;
  readonly alternative?: { readonly label: string; readonly value: unknown };
}

export interface ConfirmResult {
  readonly ok: boolean;
  readonly value?: string;
  readonly alt?: unknown;
}

interface PendingConfirm {
  readonly request: ConfirmRequest;
  readonly resolve: (result: ConfirmResult) => void;
  readonly returnFocus: Element | null;
  readonly serial: number;
}

let confirmSerial = 0;

export class ConfirmHost {
  current = $state<PendingConfirm | null>(null);
  readonly #holder = overlayStack.holder();

  /** Asks; a request still open is answered as not confirmed first. */
  ask(request: ConfirmRequest): Promise<ConfirmResult> {
    this.answer({ ok: false });
    return new Promise((resolve) => {
      this.current = { request, resolve, returnFocus: document.activeElement, serial: ++confirmSerial };
      this.#holder.set(() => this.answer({ ok: false }), 'dialog');
    });
  }

  answer(result: ConfirmResult): void {
    const pending = this.current;
    if (pending === null) return;
    this.current = null;
    this.#holder.clear();
    if (pending.returnFocus instanceof HTMLElement && pending.returnFocus.isConnected) {
      pending.returnFocus.focus({ preventScroll: true });
    }
    pending.resolve(result);
  }
}

export const confirms = new ConfirmHost();

export type TooltipSpec = string | { readonly text: string; readonly combo?: string } | null | undefined;

export interface ShownTooltip {
  readonly text: string;
  readonly chips: readonly string[];
  readonly x: number;
  readonly y: number;
  readonly side: 'below' | 'above';
}

const TOOLTIP_DELAY_MS = 500;
/** Moving from one tooltip to the next within this time shows the next at once. */
const TOOLTIP_WARM_MS = 300;

export class TooltipHost {
  shown = $state<ShownTooltip | null>(null);
  #timer: ReturnType<typeof setTimeout> | null = null;
  #closedAt = -Infinity;
  #owner: Element | null = null;
  readonly #canHover = typeof matchMedia === 'undefined' || matchMedia('(hover: hover)').matches;

  show(element: Element, spec: TooltipSpec): void {
    if (!this.#canHover || !spec) return;
    this.#cancel();
    const text = typeof spec === 'string' ? spec : spec.text;
    const combo = typeof spec === 'string' ? undefined : spec.combo;
    const delay = performance.now() - this.#closedAt < TOOLTIP_WARM_MS ? 0 : TOOLTIP_DELAY_MS;
    this.#owner = element;
    this.#timer = setTimeout(() => {
      this.#timer = null;
      if (!element.isConnected) return;
      const box = element.getBoundingClientRect();
      const at = placeTooltip(box, window.innerHeight);
      this.shown = { text, chips: combo ? keyChips(combo, applePlatform) : [], ...at };
    }, delay);
  }

  hide(element?: Element): void {
    if (element !== undefined && element !== this.#owner) return;
    this.#cancel();
    this.#owner = null;
    if (this.shown === null) return;
    this.#closedAt = performance.now();
    // A blur can arrive while the view tears the element down; the write waits for that to end.
    queueMicrotask(() => {
      if (this.#owner === null) this.shown = null;
    });
  }

  #cancel(): void {
    if (this.#timer !== null) clearTimeout(this.#timer);
    this.#timer = null;
  }
}

export const tooltips = new TooltipHost();

/** Gives an element the window's tooltip: on pointer enter or focus, gone on leave, blur or press. */
export function tooltip(node: HTMLElement, spec: TooltipSpec) {
  let current = spec;
  const show = () => tooltips.show(node, current);
  const hide = () => tooltips.hide(node);
  node.addEventListener('pointerenter', show);
  node.addEventListener('focus', show);
  node.addEventListener('pointerleave', hide);
  node.addEventListener('blur', hide);
  node.addEventListener('pointerdown', hide);
  return {
    update(next: TooltipSpec) {
      current = next;
    },
    destroy() {
      hide();
      node.removeEventListener('pointerenter', show);
      node.removeEventListener('focus', show);
      node.removeEventListener('pointerleave', hide);
      node.removeEventListener('blur', hide);
      node.removeEventListener('pointerdown', hide);
    },
  };
}

/** A repeat of the message being spoken within this time is ignored. */
export const ANNOUNCE_REPEAT_MS = 1500;

/** The one polite live region of the window. */
export class Announcer {
  text = $state('');
  #timer: ReturnType<typeof setTimeout> | null = null;
  #last = '';
  #lastAt = -Infinity;
  readonly #clock: () => number;

  constructor(clock: () => number = () => performance.now()) {
    this.#clock = clock;
  }

  announce(message: string): void {
    const now = this.#clock();
    if (message === this.#last && now - this.#lastAt < ANNOUNCE_REPEAT_MS) return;
    this.#last = message;
    this.#lastAt = now;
    // Clearing first makes a repeated message heard again.
    this.text = '';
    if (this.#timer !== null) clearTimeout(this.#timer);
    this.#timer = setTimeout(() => {
      this.#timer = null;
      this.text = message;
    }, 30);
  }
}

export const announcer = new Announcer();

export interface DatePickerRequest {
  readonly kind: 'date';
  readonly label: string;
  readonly anchor?: HTMLElement | null;
  readonly point?: Point;
  /** The current day, marked in the grid. */
  readonly value?: string | null;
  /** Offers "No date" (picks nothing); on unless false. */
  readonly clear?: boolean;
  onPick(value: string | null): void;
}

export interface RelationPickerRequest {
  readonly kind: 'relation';
  /** Names the picker; its field shows the label and an ellipsis. */
  readonly label: string;
  readonly anchor?: HTMLElement | null;
  readonly point?: Point;
  /** Record kinds that may be chosen: todo, note, project, place, person, org, … */
  readonly kinds: readonly string[];
  /** The records chosen now; listed first among the recent ones and checked. */
  readonly selected?: readonly string[];
  /** Several may be chosen: a choice toggles and the picker stays open. */
  readonly multiple?: boolean;
  /** Offers "Remove " + the label when one record is chosen; on unless false. */
  readonly clear?: boolean;
  onPick(value: string | null): void;
}

export type PickerRequest = DatePickerRequest | RelationPickerRequest;

interface OpenPicker {
  readonly request: PickerRequest;
  readonly serial: number;
}

let pickerSerial = 0;

export class PickerHost {
  current = $state<OpenPicker | null>(null);
  readonly #holder = overlayStack.holder();
  #buffer = '';
  #stopBuffering: (() => void) | null = null;

  /** Opens a picker; an open one closes first. Keys typed before its field exists are kept for it. */
  open(request: PickerRequest): void {
    if (this.current !== null) this.close(false);
    this.current = { request, serial: ++pickerSerial };
    this.#holder.set(() => this.close(), 'picker');
    this.#buffer = '';
    this.#stopBuffering = captureTyping((event) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return false;
      if (event.key === 'Backspace') this.#buffer = this.#buffer.slice(0, -1);
      else if ([...event.key].length === 1) this.#buffer += event.key;
      else return false;
      return true;
    });
  }

  /** The field takes what was typed ahead; buffering stops. */
  takeBuffer(): string {
    this.#stopBuffering?.();
    this.#stopBuffering = null;
    const text = this.#buffer;
    this.#buffer = '';
    return text;
  }

  close(restoreFocus = true): void {
    const open = this.current;
    if (open === null) return;
    this.takeBuffer();
    this.current = null;
    this.#holder.clear();
    const anchor = open.request.anchor;
    if (restoreFocus && anchor?.isConnected) anchor.focus({ preventScroll: true });
  }

  pick(value: string | null): void {
    const open = this.current;
    if (open === null) return;
    this.close();
    open.request.onPick(value);
  }

  /** Hands over a choice and keeps the picker open (several may be chosen). */
  toggle(value: string): void {
    this.current?.request.onPick(value);
  }
}

export const pickers = new PickerHost();
