// The pending notice of the todos page ("There's no project …"), shared by
// every instance of the page so it survives the replacing navigation to
// #/todos that raising it makes.
export const NOTICE_PATH = '#/todos';

class PendingNotice {
  text = $state<string | null>(null);
  /** The route path that raised it; the notice lives while the path is that one or #/todos. */
  from = $state<string | null>(null);

  raise(text: string, from: string): void {
    this.text = text;
    this.from = from;
  }

  /** Drops the notice once the route path is neither #/todos nor the one that raised it. */
  follow(path: string): void {
    if (this.text === null || path === this.from) return;
    if (path === NOTICE_PATH) {
      this.from = null;
      return;
    }
    this.text = null;
    this.from = null;
  }

  /** The notice to show on `path`, if any. */
  shownOn(path: string): string | null {
    return path === NOTICE_PATH ? this.text : null;
  }
}

export const pendingNotice = new PendingNotice();
