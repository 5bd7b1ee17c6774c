// The root view's state and the rules that pick what it shows: which main view,
// which notices, and whether the application underneath accepts input.

export type Theme = 'light' | 'dark';

export interface RootState {
  opening: boolean;
  storeReady: boolean;
  hasVault: boolean;
  unlocked: boolean;
  protected: boolean;
  busy: boolean;
  passphrase: string;
  repeat: string;
  error: string;
  info: string;
  conflict: boolean;
  locking: boolean;
  /** The failure of the flush that stopped a lock, shown on the curtain. */
  lockError: string;
  closing: boolean;
  recoveryOpen: boolean;
  restoreOpen: boolean;
  theme: Theme;
}

export function initialRootState(): RootState {
  return {
    opening: true,
    storeReady: false,
    hasVault: false,
    unlocked: false,
    protected: true,
    busy: false,
    passphrase: '',
    repeat: '',
    error: '',
    info: '',
    conflict: false,
    locking: false,
    lockError: '',
    closing: false,
    recoveryOpen: false,
    restoreOpen: false,
    theme: 'light',
  };
}

export type MainView = 'opening' | 'lock' | 'app';

export function mainView(state: RootState): MainView {
  if (state.opening) return 'opening';
  return state.unlocked ? 'app' : 'lock';
}

export function showsConflictNotice(state: RootState): boolean {
  return state.conflict && !state.recoveryOpen && !state.locking;
}

/** The application accepts no input while the vault as a whole is busy or a vault dialog is up. */
export function appInert(state: RootState): boolean {
  return state.locking || state.closing || state.busy || state.recoveryOpen || state.restoreOpen;
}

/** The automatic and keyboard lock triggers apply only to an open, password-protected vault. */
export function lockTriggersArmed(state: RootState): boolean {
  return state.unlocked && state.protected && !state.locking && !state.recoveryOpen;
}

export function submitLabel(state: RootState): string {
  if (state.busy) return 'Opening your space…';
  return state.hasVault ? 'Unlock your space' : 'Create your private space';
}

export function restoreBlocked(state: RootState): boolean {
  return state.hasVault && !state.unlocked;
}

/** The theme the user chose and stored, or null when none was chosen. */
export function chosenTheme(prefs: Record<string, unknown>): Theme | null {
  const value = prefs['theme'];
  return value === 'dark' || value === 'light' ? value : null;
}

/** The stored choice, else the system's colour scheme. */
export function themeFromPrefs(prefs: Record<string, unknown>, system: Theme): Theme {
  return chosenTheme(prefs) ?? system;
}

/** Ctrl/⌘ + Shift + L, whatever the keyboard layout's case. */
export function isLockCombo(event: { key: string; shiftKey: boolean; ctrlKey: boolean; metaKey: boolean; altKey: boolean }): boolean {
  return event.shiftKey && (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'l';
}
