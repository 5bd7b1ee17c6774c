// The when-popover's one window-wide state: which todo, where, in which mode.
// Opening it for another todo replaces it.
import type { Point } from '../overlays/overlay-hosts.svelte';

export type WhenMode = 'when' | 'reminder';

export interface OpenWhen {
  readonly id: string;
  readonly anchor: HTMLElement | null;
  readonly point: Point | null;
  readonly mode: WhenMode;
  readonly serial: number;
}

let serial = 0;

export class WhenPopoverState {
  current = $state<OpenWhen | null>(null);

  open(id: string, target: HTMLElement | Point | null, mode: WhenMode = 'when'): void {
    const anchor = target instanceof HTMLElement ? target : null;
    const point = target !== null && !(target instanceof HTMLElement) ? target : null;
    this.current = { id, anchor, point, mode, serial: ++serial };
  }

  /** Closes it; with `refocus` focus goes back to the anchor when that is still in the page. */
  close(refocus: boolean): void {
    const open = this.current;
    if (open === null) return;
    this.current = null;
    if (refocus && open.anchor?.isConnected) open.anchor.focus({ preventScroll: true });
  }
}

export const whenPopover = new WhenPopoverState();
