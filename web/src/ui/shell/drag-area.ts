// Window drag areas: a primary press on the element (not on a control) asks
// the desktop host to move the window; a double press toggles maximising.
import type { HostBridge } from '../../core/host';

export const WINDOW_CONTROL_FAILED = 'Window control unavailable. Use the desktop window menu.';
// The empty part of the tab list moves the window, as a desktop tab strip does.
const CONTROLS = 'button, a, input, select, textarea, [role="tab"], [role="separator"]';

export interface DragAreaOptions {
  readonly host: HostBridge | null;
  readonly fail: (text: string) => void;
}

export function dragArea(node: HTMLElement, options: DragAreaOptions) {
  let current = options;
  const onPointerDown = (event: PointerEvent) => {
    if (current.host === null || event.button !== 0) return;
    if (event.target instanceof Element && event.target.closest(CONTROLS) !== null) return;
    const action = event.detail >= 2 ? 'toggle-maximize' : 'drag';
    current.host.invoke('nuvra_window', { action }).catch(() => current.fail(WINDOW_CONTROL_FAILED));
  };
  node.addEventListener('pointerdown', onPointerDown);
  return {
    update(next: DragAreaOptions) {
      current = next;
    },
    destroy() {
      node.removeEventListener('pointerdown', onPointerDown);
    },
  };
}
