import { describe, expect, it } from 'vitest';
import { boardKey, listKey, type KeyInput } from './keys';

const press = (key: string, mods: Partial<Omit<KeyInput, 'key'>> = {}): KeyInput => ({
  key, shiftKey: false, altKey: false, ctrlKey: false, metaKey: false, ...mods,
});

describe('list keys', () => {
  it.each([
    [press('j'), { kind: 'next' }],
    [press('ArrowDown'), { kind: 'next' }],
    [press('k'), { kind: 'previous' }],
    [press('ArrowUp'), { kind: 'previous' }],
    [press('Enter'), { kind: 'open' }],
    [press('e'), { kind: 'edit' }],
    [press('d'), { kind: 'toggle' }],
    [press('m'), { kind: 'moveMenu' }],
    [press('M', { ctrlKey: true, shiftKey: true }), { kind: 'moveMenu' }],
    [press('w'), { kind: 'when' }],
    [press('Backspace', { ctrlKey: true }), { kind: 'delete' }],
    [press('ArrowUp', { altKey: true, shiftKey: true }), { kind: 'move', move: 'top' }],
    [press('ArrowDown', { altKey: true, shiftKey: true }), { kind: 'move', move: 'bottom' }],
    [press('ArrowUp', { ctrlKey: true }), { kind: 'move', move: 'up' }],
    [press('ArrowDown', { altKey: true }), { kind: 'move', move: 'down' }],
    [press('.'), { kind: 'menu' }],
    [press('F10', { shiftKey: true }), { kind: 'menu' }],
    [press('ContextMenu'), { kind: 'menu' }],
    [press('ArrowRight'), { kind: 'controls', step: 1 }],
    [press('ArrowLeft'), { kind: 'controls', step: -1 }],
    // Selection keys and unknown keys are left alone.
    [press('x'), null],
    [press('ArrowDown', { shiftKey: true }), null],
    [press('ArrowDown', { ctrlKey: true, shiftKey: true }), null],
    [press('a', { ctrlKey: true }), null],
    [press('Escape'), null],
    [press('d', { ctrlKey: true }), null],
    [press('Backspace', { metaKey: true }), null],
  ])('%o → %o', (event, command) => {
    expect(listKey(event, false)).toEqual(command);
  });

  it('reads mod as Meta on Apple machines', () => {
    expect(listKey(press('Backspace', { metaKey: true }), true)).toEqual({ kind: 'delete' });
    expect(listKey(press('Backspace', { ctrlKey: true }), true)).toBeNull();
  });
});

describe('board keys', () => {
  it.each([
    [press('ArrowRight', { ctrlKey: true }), { kind: 'column', step: 1 }],
    [press('ArrowLeft', { shiftKey: true }), { kind: 'column', step: -1 }],
    [press('ArrowRight'), { kind: 'focusColumn', step: 1 }],
    [press('ArrowDown'), { kind: 'next' }],
    [press('ArrowUp'), { kind: 'previous' }],
    [press('ArrowUp', { shiftKey: true }), null],
    [press('ArrowDown', { altKey: true, shiftKey: true }), { kind: 'move', move: 'bottom' }],
    [press('ArrowUp', { altKey: true }), { kind: 'move', move: 'up' }],
    [press('ArrowDown', { ctrlKey: true }), { kind: 'move', move: 'down' }],
    [press('j'), null],
    [press('d'), { kind: 'toggle' }],
    [press('Enter'), { kind: 'open' }],
  ])('%o → %o', (event, command) => {
    expect(boardKey(event, false)).toEqual(command);
  });
});
