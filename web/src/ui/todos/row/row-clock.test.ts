import { afterEach, describe, expect, it } from 'vitest';
import { appState } from '../../../ops/app-state';
import { followRowClock, rowClock } from './row-clock.svelte';

describe('the rows’ shared clock', () => {
  const start = appState.get();
  afterEach(() => appState.set(start));

  it('follows the application state while any row holds it, and picks it up again when the next row comes', () => {
    const first = followRowClock();
    const second = followRowClock();
    appState.set({ ...appState.get(), today: '2026-03-10', version: 5 });
    expect(rowClock().today).toBe('2026-03-10');
    first();
    first(); // released twice, counted once
    appState.set({ ...appState.get(), today: '2026-03-11' });
    expect(rowClock().today).toBe('2026-03-11');
    second();
    appState.set({ ...appState.get(), today: '2026-03-12', version: 6 });
    expect(rowClock().today).toBe('2026-03-11');
    const third = followRowClock();
    expect(rowClock()).toBe(appState.get());
    third();
  });
});
