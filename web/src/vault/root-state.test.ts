import { afterEach, describe, expect, it, vi } from 'vitest';
import { backupFileName } from './backup-name';
import { IDLE_LIMIT_MS, idleExpired, watchIdle } from './idle-timer';
import {
  appInert,
  initialRootState,
  isLockCombo,
  lockTriggersArmed,
  mainView,
  restoreBlocked,
  showsConflictNotice,
  submitLabel,
  themeFromPrefs,
  type RootState,
} from './root-state';

const state = (change: Partial<RootState>): RootState => ({ ...initialRootState(), ...change });

describe('root view state', () => {
  it('starts opening, locked, protected and light', () => {
    const initial = initialRootState();
    expect(initial).toMatchObject({ opening: true, storeReady: false, hasVault: false, unlocked: false, protected: true });
    expect(initial).toMatchObject({ busy: false, conflict: false, locking: false, closing: false, theme: 'light' });
    expect(mainView(initial)).toBe('opening');
  });

  it.each([
    [{ opening: true, unlocked: true }, 'opening'],
    [{ opening: false, unlocked: false }, 'lock'],
    [{ opening: false, unlocked: true }, 'app'],
  ] as const)('shows the main view for %o', (change, view) => {
    expect(mainView(state(change))).toBe(view);
  });

  it.each([
    [{ conflict: true }, true],
    [{ conflict: true, recoveryOpen: true }, false],
    [{ conflict: true, locking: true }, false],
    [{ conflict: false }, false],
  ])('shows the conflict notice for %o: %s', (change, shown) => {
    expect(showsConflictNotice(state(change))).toBe(shown);
  });

  it.each([
    [{}, false],
    [{ locking: true }, true],
    [{ closing: true }, true],
    [{ busy: true }, true],
    [{ recoveryOpen: true }, true],
    [{ restoreOpen: true }, true],
  ])('the application is inert for %o: %s', (change, inert) => {
    expect(appInert(state(change))).toBe(inert);
  });

  it.each([
    [{ unlocked: true, protected: true }, true],
    [{ unlocked: true, protected: false }, false],
    [{ unlocked: false, protected: true }, false],
    [{ unlocked: true, protected: true, locking: true }, false],
    [{ unlocked: true, protected: true, recoveryOpen: true }, false],
  ])('lock triggers are armed for %o: %s', (change, armed) => {
    expect(lockTriggersArmed(state(change))).toBe(armed);
  });

  it.each([
    [{ busy: true, hasVault: true }, 'Opening your space…'],
    [{ hasVault: true }, 'Unlock your space'],
    [{ hasVault: false }, 'Create your private space'],
  ])('labels the lock form submit for %o', (change, label) => {
    expect(submitLabel(state(change))).toBe(label);
  });

  it.each([
    [{ hasVault: true, unlocked: false }, true],
    [{ hasVault: true, unlocked: true }, false],
    [{ hasVault: false, unlocked: false }, false],
  ])('blocks restoring into a locked vault for %o: %s', (change, blocked) => {
    expect(restoreBlocked(state(change))).toBe(blocked);
  });

  it.each([
    [{ theme: 'dark' }, 'light', 'dark'],
    [{ theme: 'light' }, 'dark', 'light'],
    [{ theme: 'DARK' }, 'light', 'light'],
    [{ theme: 'DARK' }, 'dark', 'dark'],
    [{}, 'light', 'light'],
    [{}, 'dark', 'dark'],
  ] as const)('reads the theme preference %o over the system scheme %s', (prefs, system, theme) => {
    expect(themeFromPrefs(prefs, system)).toBe(theme);
  });

  const key = { key: 'L', shiftKey: true, ctrlKey: true, metaKey: false, altKey: false };
  it.each([
    [key, true],
    [{ ...key, key: 'l' }, true],
    [{ ...key, ctrlKey: false, metaKey: true }, true],
    [{ ...key, shiftKey: false }, false],
    [{ ...key, ctrlKey: false }, false],
    [{ ...key, altKey: true }, false],
    [{ ...key, key: 'K' }, false],
  ])('recognises the lock combination %o: %s', (event, matches) => {
    expect(isLockCombo(event)).toBe(matches);
  });
});

describe('backup file name', () => {
  it.each([
    ['2026-12-16T12:00:00Z', 'yoxa-todo-2026-12-16.nuvra'],
    ['2026-01-02T23:59:59Z', 'yoxa-todo-2026-01-02.nuvra'],
    ['2026-03-01T00:30:00+02:00', 'yoxa-todo-2026-02-28.nuvra'],
  ])('names a backup made at %s by its UTC day', (at, name) => {
    expect(backupFileName(new Date(at))).toBe(name);
  });
});

describe('inactivity lock', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    [IDLE_LIMIT_MS - 1, false],
    [IDLE_LIMIT_MS, true],
    [IDLE_LIMIT_MS + 5000, true],
  ])('after %i ms without input it has expired: %s', (elapsed, expired) => {
    expect(idleExpired(1000 + elapsed, 1000)).toBe(expired);
  });

  it('fires on the ticks five minutes after the last input, only while armed', () => {
    vi.useFakeTimers();
    let armed = true;
    let lastActivity = Date.now();
    const onIdle = vi.fn();
    const stop = watchIdle({ now: () => Date.now(), lastActivity: () => lastActivity, armed: () => armed, onIdle });

    vi.advanceTimersByTime(200000);
    lastActivity = Date.now();
    vi.advanceTimersByTime(299000);
    expect(onIdle).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(onIdle).toHaveBeenCalledTimes(1);

    onIdle.mockClear();
    armed = false;
    vi.advanceTimersByTime(600000);
    expect(onIdle).not.toHaveBeenCalled();

    stop();
    armed = true;
    vi.advanceTimersByTime(600000);
    expect(onIdle).not.toHaveBeenCalled();
  });
});
