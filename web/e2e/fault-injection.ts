// Storage failures on purpose, in the browser's real IndexedDB. Once armed,
// the page counts the requests made on the vault's object store inside
// read-write transactions and turns the chosen one into a request that really
// fails: an `add` under the key `current`, which is taken, so IndexedDB
// reports a ConstraintError on that request as a failing disk would report
// its own error.
import type { Page } from 'playwright-core';

export interface StoreFault {
  /** The request to fail, counted from 1; 0 leaves every request alone. */
  at: number;
  /** Requests counted since arming. */
  seen: number;
  fired: boolean;
}

declare global {
  interface Window {
    storeFault: StoreFault;
  }
}

/** Installs the counting wrapper in every document the page loads. */
export async function installStoreFaults(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const fault: StoreFault = { at: 0, seen: 0, fired: false };
    window.storeFault = fault;
    const proto = IDBObjectStore.prototype;
    const add = proto.add;
    for (const name of ['get', 'put', 'delete', 'add'] as const) {
      const original = proto[name] as (this: IDBObjectStore, ...args: unknown[]) => IDBRequest;
      (proto as unknown as Record<string, unknown>)[name] = function (this: IDBObjectStore, ...args: unknown[]) {
        if (fault.at > 0 && this.name === 'vault' && this.transaction.mode === 'readwrite') {
          fault.seen += 1;
          if (fault.seen === fault.at) {
            fault.fired = true;
            return add.call(this, 'injected failure', 'current');
          }
        }
        return original.apply(this, args);
      };
    }
  });
}

/** Fails the `at`-th read-write request from now on (0 disarms). */
export async function armStoreFault(page: Page, at: number): Promise<void> {
  await page.evaluate((at) => {
    window.storeFault.at = at;
    window.storeFault.seen = 0;
    window.storeFault.fired = false;
  }, at);
}

/** Disarms and tells whether the failure was injected. */
export async function disarmStoreFault(page: Page): Promise<boolean> {
  return page.evaluate(() => {
    const fired = window.storeFault.fired;
    window.storeFault.at = 0;
    return fired;
  });
}
