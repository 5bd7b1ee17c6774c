import { describe, expect, it } from 'vitest';
import { createPrefStore, PREF_DEFAULTS } from './prefs';
import { manualTimers as timers } from './manual-timers.test-helper';
import { createToastQueue } from './toasts';
import { UndoStack } from './undo-stack';

describe('toast queue', () => {
  it('keeps three toasts, dropping the oldest, and removes each after 6000 ms', () => {
    const clock = timers();
    const queue = createToastQueue(clock);
    for (const text of ['a', 'b', 'c', 'd']) queue.show(text);
    expect(queue.toasts.get().map((t) => t.text)).toEqual(['b', 'c', 'd']);
    clock.advance(5999);
    expect(queue.toasts.get()).toHaveLength(3);
    clock.advance(1);
    expect(queue.toasts.get()).toEqual([]);
  });

  it('pausing keeps at least 800 ms and resuming restarts with what was kept', () => {
    const clock = timers();
    const queue = createToastQueue(clock);
    const early = queue.show('early');
    const late = queue.show('late');
    clock.advance(5900);
    queue.pause(late);
    queue.pause(early);
    clock.advance(60000);
    expect(queue.toasts.get().map((t) => t.text)).toEqual(['early', 'late']);
    queue.resume(late);
    clock.advance(799);
    expect(queue.toasts.get().map((t) => t.text)).toEqual(['early', 'late']);
    clock.advance(1);
    expect(queue.toasts.get().map((t) => t.text)).toEqual(['early']);
  });

  it('keeps a name only when the text contains it', () => {
    const queue = createToastQueue(timers());
    queue.show('Added Milk', { name: 'Milk' });
    queue.show('Added', { name: 'Milk' });
    expect(queue.toasts.get().map((t) => t.name)).toEqual(['Milk', undefined]);
  });
});

describe('undo stack', () => {
  it('keeps 100 entries and empties the redo list on push', () => {
    const stack = new UndoStack();
    for (let i = 1; i <= 101; i++) stack.push(`t${i}`);
    expect(stack.top()).toBe('t101');
    expect(stack.takeTo('t1')).toEqual([]);
    expect(stack.popUndo()).toBe('t101');
    expect(stack.redoTop()).toBe('t101');
    stack.push('t102');
    expect(stack.redoTop()).toBeUndefined();
  });

  it('takeTo moves the entry and everything above it, newest first', () => {
    const stack = new UndoStack();
    for (const tx of ['a', 'b', 'c', 'd']) stack.push(tx);
    const version = stack.stackVersion.get();
    expect(stack.takeTo('b')).toEqual(['d', 'c', 'b']);
    expect(stack.top()).toBe('a');
    expect(stack.stackVersion.get()).toBe(version + 1);
    expect(stack.popRedo()).toBe('b');
    expect(stack.isTop('b')).toBe(true);
  });
});

describe('preferences', () => {
  it('reads over defaults and saves the whole object on every change', async () => {
    const saved: Array<Record<string, unknown>> = [];
    const prefs = createPrefStore({ theme: 'light' }, async (value) => {
      saved.push(value);
    });
    expect(prefs.getPref('theme')).toBe('light');
    expect(prefs.getPref('deviceName')).toBe('mac');
    await prefs.updatePref<string[]>('recent', (old) => [...old, '#/todos']);
    expect(saved).toEqual([{ ...PREF_DEFAULTS, theme: 'light', recent: ['#/todos'] }]);
    expect(prefs.failure()).toBeNull();
  });

  it('never stores a theme the user did not choose', async () => {
    const saved: Array<Record<string, unknown>> = [];
    const prefs = createPrefStore({}, async (value) => {
      saved.push(value);
    });
    await prefs.setPref('panes', { todosNav: { size: 240, collapsed: true } });
    expect(saved).toHaveLength(1);
    expect('theme' in saved[0]!).toBe(false);
    expect(prefs.getPref('theme')).toBeUndefined();
  });
});
