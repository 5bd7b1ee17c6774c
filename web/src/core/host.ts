// The desktop host's bridge. Its presence means the page runs inside the
// installed application; in an ordinary browser every host feature is skipped.
export interface HostBridge {
  invoke<T = unknown>(command: string, args: Record<string, unknown>): Promise<T>;
}

/** What the desktop host tells its own pages about itself. */
export interface HostAbout {
  readonly version: string;
  /** The folder holding the web view's storage, and so the vault. */
  readonly dataFolder: string;
}

declare global {
  interface Window {
    __NUVRA_HOST__?: HostBridge;
    __NUVRA_ABOUT__?: HostAbout;
  }
}

export function hostAbout(): HostAbout | null {
  return typeof window !== 'undefined' && window.__NUVRA_ABOUT__ ? window.__NUVRA_ABOUT__ : null;
}

export function hostBridge(): HostBridge | null {
  return typeof window !== 'undefined' && window.__NUVRA_HOST__ ? window.__NUVRA_HOST__ : null;
}
