// The drag engine: one drag at a time for the whole window. It decides when a
// press becomes a drag, records pointer moves and hit-tests at most once per
// display frame, asks the drop target under the pointer whether and how it
// takes the dragged todos, marks elements through data attributes (rows are
// not re-rendered while dragging), and turns a drop into operations.
import { keyLayer } from '../../shell/key-layer';
import { runDrop, type DropServices } from './run-drop';
import { anywhere, targetsById, type DropAt, type DropTarget, type TargetEnv } from './targets';

export const MOUSE_START_PX = 4;
export const TOUCH_HOLD_MS = 400;
export const TOUCH_SLOP_PX = 8;
export const HIT_SKIP_PX = 2;
export const FLASH_MS = 700 + 160;
export const MOVE_MS = 160;

export interface DragSourceSpec {
  readonly id: string;
  /** Touch presses may drag (also needs the `dnd.touch` preference). */
  readonly touch: boolean;
  /** The ids of the selection the source belongs to (dragged when it holds the source). */
  group(): readonly string[];
  /** Runs when a lifted touch press is released without moving. */
  longPress?(): void;
  /** Board cards: the ghost keeps the press offset and the card's size. */
  readonly card: boolean;
}

/** What the page gives the engine. */
export interface DragHost {
  env(): TargetEnv;
  readonly services: DropServices;
  announce(text: string): void;
  /** Whether touch dragging is on (the `dnd.touch` preference). */
  touchAllowed(): boolean;
  /** Whether a todo still exists. */
  exists(id: string): boolean;
  /** The display label of a todo. */
  textOf(id: string): string;
  /** The drop key of the list group a todo is shown in. */
  groupOf(id: string): string | null;
  /** Whether the page is in the compact layout. */
  compact(): boolean;
}

export interface DragLine {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly board: boolean;
}

/** What the ghost, the line and the board's drop slots draw. */
export interface DragView {
  readonly x: number;
  readonly y: number;
  readonly title: string;
  readonly what: string;
  readonly count: number;
  readonly label: string;
  readonly refused: boolean;
  readonly line: DragLine | null;
  readonly card: { readonly dx: number; readonly dy: number; readonly width: number; readonly height: number } | null;
  readonly touch: boolean;
  /** The column a live drag hovers (board), by its status key. */
  readonly column: string | null;
  /** Set while the ghost flies back after a cancel. */
  readonly back: { readonly x: number; readonly y: number } | null;
}

interface Press {
  readonly element: HTMLElement;
  readonly spec: DragSourceSpec;
  readonly pointerId: number;
  readonly touch: boolean;
  readonly startX: number;
  readonly startY: number;
  lifted: boolean;
  timer: ReturnType<typeof setTimeout> | null;
}

interface Over {
  readonly element: HTMLElement;
  readonly target: DropTarget;
  readonly at: DropAt;
  readonly refusal: string | null;
  readonly label: string;
}

const NOT_DRAGGABLE =
  'input, textarea, select, [contenteditable=""], [contenteditable="true"], [role="checkbox"], [role="switch"], [data-inline-editor], [data-no-drag]';

function reducedMotion(): boolean {
  return typeof matchMedia !== 'undefined' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

const escapeId = (id: string) => (typeof CSS !== 'undefined' ? CSS.escape(id) : id);

export class DragEngine {
  view = $state<DragView | null>(null);
  /** Ids just dropped; their rows flash. */
  dropped = $state<ReadonlySet<string>>(new Set());
  #host: DragHost | null = null;
  #press: Press | null = null;
  #ids: string[] = [];
  #live = false;
  #x = 0;
  #y = 0;
  #testedX = -Infinity;
  #testedY = -Infinity;
  #frame: number | null = null;
  #over: Over | null = null;
  #source: HTMLElement | null = null;
  #unbindEscape: (() => void) | null = null;
  #stopListening: (() => void) | null = null;
  #flashTimer: ReturnType<typeof setTimeout> | null = null;
  #backTimer: ReturnType<typeof setTimeout> | null = null;
  #bodyStyle = '';

  /** The page that runs drags; the last one set wins. */
  attach(host: DragHost): () => void {
    this.#host = host;
    return () => {
      if (this.#host !== host) return;
      this.cancel(false);
      this.#host = null;
    };
  }

  /** Whether a drag is live. */
  get active(): boolean {
    return this.#live;
  }

  /** Svelte action: makes an element a drag source. */
  source = (element: HTMLElement, initial: DragSourceSpec) => {
    let spec = initial;
    const onDown = (event: PointerEvent) => this.#onDown(event, element, spec);
    const onNativeDrag = (event: DragEvent) => event.preventDefault();
    const onMenu = (event: Event) => {
      if (this.#press?.lifted || this.#live) event.preventDefault();
    };
    element.addEventListener('pointerdown', onDown);
    element.addEventListener('dragstart', onNativeDrag);
    element.addEventListener('contextmenu', onMenu);
    element.dataset.dragItem = '';
    return {
      update(next: DragSourceSpec) {
        spec = next;
      },
      destroy: () => {
        element.removeEventListener('pointerdown', onDown);
        element.removeEventListener('dragstart', onNativeDrag);
        element.removeEventListener('contextmenu', onMenu);
        // A dragged source that leaves the page while it is being dragged ends the drag.
        if (this.#live && this.#source === element && !this.#ids.some((id) => this.#host?.exists(id))) this.cancel(false);
      },
    };
  };

  #onDown(event: PointerEvent, element: HTMLElement, spec: DragSourceSpec): void {
    if (event.button !== 0 || this.#press !== null || this.#live || this.#host === null) return;
    const target = event.target instanceof Element ? event.target : null;
    const blocker = target?.closest(NOT_DRAGGABLE);
    if (blocker && element.contains(blocker)) return;
    const touch = event.pointerType === 'touch';
    if (touch && !(spec.touch && this.#host.touchAllowed())) return;
    const press: Press = {
      element,
      spec,
      pointerId: event.pointerId,
      touch,
      startX: event.clientX,
      startY: event.clientY,
      lifted: false,
      timer: null,
    };
    this.#press = press;
    this.#x = event.clientX;
    this.#y = event.clientY;
    if (touch) {
      press.timer = setTimeout(() => {
        press.timer = null;
        if (this.#press !== press) return;
        press.lifted = true;
        navigator.vibrate?.(10);
      }, TOUCH_HOLD_MS);
    }
    this.#listen();
  }

  #listen(): void {
    const move = (event: PointerEvent) => this.#onMove(event);
    const up = (event: PointerEvent) => void this.#onUp(event);
    const cancel = (event: PointerEvent) => {
      if (this.#press !== null && event.pointerId !== this.#press.pointerId) return;
      this.cancel(true);
    };
    const touchMove = (event: TouchEvent) => {
      if (this.#press?.lifted || this.#live) event.preventDefault();
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    window.addEventListener('pointercancel', cancel);
    window.addEventListener('touchmove', touchMove, { passive: false });
    this.#stopListening = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      window.removeEventListener('pointercancel', cancel);
      window.removeEventListener('touchmove', touchMove);
    };
  }

  #onMove(event: PointerEvent): void {
    const press = this.#press;
    if (press === null || event.pointerId !== press.pointerId) return;
    this.#x = event.clientX;
    this.#y = event.clientY;
    if (this.#live) {
      this.#schedule();
      return;
    }
    const travel = Math.hypot(event.clientX - press.startX, event.clientY - press.startY);
    if (press.touch) {
      if (travel <= TOUCH_SLOP_PX) return;
      if (press.lifted) this.#start();
      else this.#end();
      return;
    }
    if (travel >= MOUSE_START_PX) this.#start();
  }

  #start(): void {
    const press = this.#press;
    const host = this.#host;
    if (press === null || host === null) return;
    window.getSelection()?.removeAllRanges();
    const group = press.spec.group();
    const ids = group.includes(press.spec.id) ? [...group] : [press.spec.id];
    if (ids.some((id) => !host.exists(id))) {
      this.#end();
      return;
    }
    this.#ids = ids;
    this.#live = true;
    this.#source = press.element;
    for (const id of ids) {
      for (const element of document.querySelectorAll<HTMLElement>(`[data-drag-item][data-todo-id="${escapeId(id)}"]`)) {
        element.dataset.dragging = '';
      }
    }
    let card: DragView['card'] = null;
    if (press.spec.card) {
      const box = press.element.getBoundingClientRect();
      card = { dx: press.startX - box.left, dy: press.startY - box.top, width: box.width, height: box.height };
    }
    this.#bodyStyle = document.body.style.userSelect;
    document.body.style.userSelect = 'none';
    document.body.dataset.dragging = '';
    const title = host.textOf(ids[0]!);
    const what = ids.length === 1 ? title : `${ids.length} todos`;
    this.view = {
      x: this.#x,
      y: this.#y,
      title,
      what,
      count: ids.length,
      label: '',
      refused: false,
      line: null,
      card,
      touch: press.touch,
      column: null,
      back: null,
    };
    this.#unbindEscape = keyLayer.bind('escape', () => this.cancel(true), { inTextFields: true });
    host.announce(`Picked up ${what}`);
    this.#testedX = -Infinity;
    this.#testedY = -Infinity;
    this.#schedule();
  }

  #schedule(): void {
    if (this.#frame !== null) return;
    this.#frame = requestAnimationFrame(() => {
      this.#frame = null;
      this.#frameTick();
    });
  }

  #frameTick(): void {
    if (!this.#live || this.view === null) return;
    const x = this.#x;
    const y = this.#y;
    if (Math.abs(x - this.#testedX) < HIT_SKIP_PX && Math.abs(y - this.#testedY) < HIT_SKIP_PX) return;
    this.#testedX = x;
    this.#testedY = y;
    this.#hitTest(x, y);
  }

  /** Finds the drop target under the point and marks it; public for the benchmark. */
  hitTest(x: number, y: number): void {
    this.#x = x;
    this.#y = y;
    this.#hitTest(x, y);
  }

  #hitTest(x: number, y: number): void {
    const host = this.#host;
    if (host === null || this.view === null) return;
    const under = document.elementFromPoint(x, y);
    const element = under?.closest<HTMLElement>('[data-drop-target]') ?? null;
    const target = element === null ? undefined : targetsById(element.dataset.dropTarget ?? '')[0];
    const at = element === null || target === undefined ? null : this.#locate(target.id, element, x, y);
    let next: Over | null = null;
    if (element !== null && target !== undefined && at !== null) {
      const env = host.env();
      const refusal = target.can(this.#ids, at, env);
      next = { element, target, at, refusal, label: refusal ?? target.label(this.#ids, at, env) };
    }
    const previous = this.#over;
    if (previous !== null && previous.element !== next?.element) delete previous.element.dataset.dropState;
    this.#over = next;
    if (next === null) {
      document.body.dataset.dragCursor = 'no-drop';
      this.view = { ...this.view, x, y, label: '', refused: false, line: null, column: null };
      return;
    }
    next.element.dataset.dropState = next.refusal !== null ? 'refused' : 'over';
    document.body.dataset.dragCursor = next.refusal !== null ? 'no-drop' : 'move';
    if (previous?.element !== next.element && next.label !== '') host.announce(next.label);
    const line = next.refusal === null ? this.#line(next) : null;
    const column = next.target.id === 'todos.column' ? (next.element.dataset.column ?? null) : null;
    this.view = { ...this.view, x, y, label: next.label, refused: next.refusal !== null, line, column };
  }

  #dragging(element: Element): boolean {
    return (element as HTMLElement).dataset.dragging !== undefined;
  }

  /** The default locate: the first candidate whose vertical midpoint lies below the pointer. */
  #between(items: readonly HTMLElement[], y: number): { before: HTMLElement | null; after: HTMLElement | null } {
    let index = items.length;
    for (let i = 0; i < items.length; i++) {
      const box = items[i]!.getBoundingClientRect();
      if (box.top + box.height / 2 > y) {
        index = i;
        break;
      }
    }
    return { before: items[index] ?? null, after: items[index - 1] ?? null };
  }

  #locate(id: string, element: HTMLElement, x: number, y: number): DropAt | null {
    void x;
    const idOf = (item: HTMLElement | null) => item?.dataset.todoId ?? null;
    switch (id) {
      case 'todos.column': {
        const key = element.dataset.dropKey ?? '';
        if (key === '' ) return null;
        if (key === 'done') return anywhere('done');
        const items = [...element.querySelectorAll<HTMLElement>('[data-drag-item]')].filter((item) => !this.#dragging(item));
        const { before, after } = this.#between(items, y);
        return { key, before: idOf(before), after: idOf(after), positioned: true };
      }
      case 'todos.group': {
        // Each group's rows sit in one row group that starts with its header; a
        // long list draws only some of them, so the groups are found by those.
        const groups = [...element.querySelectorAll<HTMLElement>('[role="rowgroup"][data-drop-key]')];
        if (groups.length === 0) return null;
        let rowgroup = groups[0]!;
        for (const candidate of groups) if (candidate.getBoundingClientRect().top <= y) rowgroup = candidate;
        let key = rowgroup.dataset.dropKey ?? '';
        if (key === '') return null;
        const groupKey = rowgroup.dataset.group ?? '';
        if (key.startsWith('keep:') && !this.#ids.every((dragged) => this.#host?.groupOf(dragged) === key)) key = `none:${groupKey}`;
        if (rowgroup.querySelector('[role="row"][data-group-key] [aria-expanded="false"]') !== null) return anywhere(key);
        const items = [...rowgroup.querySelectorAll<HTMLElement>('[role="row"][data-todo-id]')].filter((item) => !this.#dragging(item));
        const { before, after } = this.#between(items, y);
        return { key, before: idOf(before), after: idOf(after), positioned: true };
      }
      case 'todos.subtasks': {
        const panel = element.dataset.parentId;
        if (panel === undefined || panel === '') return null;
        const items = [...element.querySelectorAll<HTMLElement>('[data-drag-item]')].filter((item) => !this.#dragging(item));
        const { before, after } = this.#between(items, y);
        return {
          key: 'keep:subtasks',
          before: idOf(before),
          after: idOf(after),
          positioned: true,
          task: { mode: 'nest', row: panel, parent: null },
        };
      }
      case 'todos.nav': {
        const key = element.dataset.navKey;
        return key === undefined ? null : anywhere(key);
      }
      case 'todos.task': {
        const row = element.dataset.todoId;
        if (row === undefined) return null;
        const box = element.getBoundingClientRect();
        const fraction = box.height > 0 ? (y - box.top) / box.height : 0.5;
        const key = element.dataset.dropKey || 'keep:all';
        const parent = element.dataset.parentId || null;
        if (fraction >= 0.25 && fraction <= 0.75) {
          return { key, before: null, after: null, positioned: false, task: { mode: 'nest', row, parent } };
        }
        const rowgroup = element.closest('[role="rowgroup"], [data-subtask-list]') ?? element.parentElement;
        const siblings = [...(rowgroup?.querySelectorAll<HTMLElement>('[data-drop-target="todos.task"]') ?? [])].filter(
          (item) => item === element || (!this.#dragging(item) && (item.dataset.parentId || null) === parent),
        );
        const at = siblings.indexOf(element);
        const top = fraction < 0.25;
        const before = top ? element : (siblings[at + 1] ?? null);
        const after = top ? (siblings[at - 1] ?? null) : element;
        return { key, before: idOf(before), after: idOf(after), positioned: true, task: { mode: 'between', row, parent } };
      }
      default:
        return null;
    }
  }

  #line(over: Over): DragLine | null {
    const { at, element } = over;
    if (!at.positioned) return null;
    const board = over.target.id === 'todos.column';
    const find = (id: string | null) =>
      id === null ? null : element.querySelector<HTMLElement>(`[data-todo-id="${escapeId(id)}"]`) ?? (element.dataset.todoId === id ? element : null);
    const scope =
      over.target.id === 'todos.task' ? (element.closest('[role="rowgroup"], [data-subtask-list]') ?? element.parentElement ?? element) : element;
    const inScope = (id: string | null) => (id === null ? null : (scope.querySelector<HTMLElement>(`[data-todo-id="${escapeId(id)}"]`) ?? find(id)));
    const before = inScope(at.before);
    if (before !== null) {
      const box = before.getBoundingClientRect();
      return { x: box.left, y: box.top - 1, width: box.width, board };
    }
    const after = inScope(at.after);
    if (after !== null) {
      const box = after.getBoundingClientRect();
      return { x: box.left, y: box.bottom + 1, width: box.width, board };
    }
    if (board) return null;
    const header = element.querySelector<HTMLElement>(`[role="row"][data-group-key][data-drop-key="${escapeId(at.key)}"]`);
    if (header === null) return null;
    const box = header.getBoundingClientRect();
    return { x: box.left, y: box.bottom + 1, width: box.width, board };
  }

  async #onUp(event: PointerEvent): Promise<void> {
    const press = this.#press;
    if (press === null || event.pointerId !== press.pointerId) return;
    if (!this.#live) {
      const longPress = press.lifted ? press.spec.longPress : undefined;
      this.#end();
      longPress?.();
      return;
    }
    this.#swallowClick();
    this.#x = event.clientX;
    this.#y = event.clientY;
    this.#hitTest(this.#x, this.#y);
    const over = this.#over;
    const host = this.#host;
    if (over === null || over.refusal !== null || host === null) {
      const refusal = over?.refusal ?? null;
      this.cancel(true);
      if (refusal !== null) host?.services.toasts.show(refusal, { tone: 'error' });
      return;
    }
    const ids = this.#ids;
    const env = host.env();
    this.#end();
    const outcome = await runDrop(host.services, over.target, ids, over.at, env);
    if (outcome.kind !== 'done') return;
    this.#flash(ids);
    if (outcome.said !== '') host.announce(outcome.said);
  }

  #swallowClick(): void {
    const swallow = (event: MouseEvent) => {
      event.stopPropagation();
      event.preventDefault();
    };
    window.addEventListener('click', swallow, { capture: true, once: true });
    setTimeout(() => window.removeEventListener('click', swallow, { capture: true }), 0);
  }

  #flash(ids: readonly string[]): void {
    const ms = reducedMotion() ? 0 : FLASH_MS;
    if (ms === 0) return;
    if (this.#flashTimer !== null) clearTimeout(this.#flashTimer);
    this.dropped = new Set(ids);
    this.#flashTimer = setTimeout(() => {
      this.#flashTimer = null;
      this.dropped = new Set();
    }, ms);
  }

  /** Cancels a press or a drag; a live drag announces that everything is back in place. */
  cancel(announce: boolean): void {
    const wasLive = this.#live;
    const source = this.#source;
    const view = this.view;
    this.#end();
    if (!wasLive) return;
    if (announce) this.#host?.announce('Cancelled, back in place');
    if (view !== null && source !== null && source.isConnected && !reducedMotion()) {
      const box = source.getBoundingClientRect();
      if (box.bottom > 0 && box.top < window.innerHeight) {
        this.view = { ...view, label: '', line: null, back: { x: box.left, y: box.top } };
        this.#backTimer = setTimeout(() => {
          this.#backTimer = null;
          if (!this.#live) this.view = null;
        }, MOVE_MS);
      }
    }
  }

  /** Ends any press or drag and clears every mark, listener and frame request. */
  #end(): void {
    const press = this.#press;
    if (press?.timer != null) clearTimeout(press.timer);
    this.#press = null;
    this.#stopListening?.();
    this.#stopListening = null;
    if (this.#frame !== null) cancelAnimationFrame(this.#frame);
    this.#frame = null;
    this.#unbindEscape?.();
    this.#unbindEscape = null;
    if (this.#over !== null) delete this.#over.element.dataset.dropState;
    this.#over = null;
    if (this.#live) {
      for (const element of document.querySelectorAll<HTMLElement>('[data-dragging]')) delete element.dataset.dragging;
      document.body.style.userSelect = this.#bodyStyle;
      delete document.body.dataset.dragging;
      delete document.body.dataset.dragCursor;
    }
    this.#live = false;
    this.#source = null;
    this.#ids = [];
    if (this.#backTimer !== null) clearTimeout(this.#backTimer);
    this.#backTimer = null;
    this.view = null;
  }
}

export const drags = new DragEngine();
