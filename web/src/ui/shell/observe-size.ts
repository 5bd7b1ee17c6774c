// Sizes read where the browser has just laid the page out: a ResizeObserver
// reports an element once it is first laid out and whenever its box changes,
// and reading its client size there costs nothing. Read while a view is being
// built instead (as a size binding does when it mounts), the same read lays
// out the whole page in the middle of the build, and again once it changes.

type Report = (node: HTMLElement) => void;

const reports = new WeakMap<Element, Report>();
let observer: ResizeObserver | null = null;

function shared(): ResizeObserver {
  observer ??= new ResizeObserver((entries) => {
    for (const entry of entries) {
      const report = reports.get(entry.target);
      if (report !== undefined) report(entry.target as HTMLElement);
    }
  });
  return observer;
}

/** Calls `report` with the element after each layout that changed its box (the first one included). */
export function observeSize(node: HTMLElement, report: Report) {
  if (typeof ResizeObserver !== 'function') {
    // Without an observer the size is read at once, as a binding would.
    report(node);
    return { update(next: Report) { next(node); } };
  }
  reports.set(node, report);
  shared().observe(node);
  return {
    update(next: Report) {
      reports.set(node, next);
    },
    destroy() {
      reports.delete(node);
      observer?.unobserve(node);
    },
  };
}
