// The desktop host's bridge. Its presence means the page runs inside the
// installed application; in an ordinary browser every host feature is skipped.
export interface HostBridge {
  invoke<T = unknown>(command: string, args: Record<string, unknown>): Promise<T>;
}

declare global {
  interface Window {
    __NUVRA_HOST__?: HostBridge;
  }
}

export function hostBridge(): HostBridge | null {
  return typeof window !== 'undefined' && window.__NUVRA_HOST__ ? window.__NUVRA_HOST__ : null;
}
