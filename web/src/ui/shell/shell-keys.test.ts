import { describe, expect, it, vi } from 'vitest';
import type { ShellModel } from './shell-model.svelte';
import { shellKeys } from './shell-keys';
import { commands } from './ui-registry';

function fakeShell(isProtected: boolean) {
  return {
    toggleSidebar: vi.fn(),
    openSettings: vi.fn(),
    lock: vi.fn(),
    toggleRightPanel: vi.fn(),
    newTab: vi.fn(),
    closeTab: vi.fn(),
    cycleTab: vi.fn(),
    back: vi.fn(),
    forward: vi.fn(),
    tabs: { active: 'tab-1' },
    services: { isProtected: () => isProtected },
  };
}

const press = (key: string, mods: { ctrl?: boolean; alt?: boolean; shift?: boolean } = {}, code?: string) => ({
  key,
  ...(code !== undefined && { code }),
  ctrlKey: mods.ctrl ?? false,
  metaKey: false,
  altKey: mods.alt ?? false,
  shiftKey: mods.shift ?? false,
});

describe('shell keys', () => {
  it.each([
    ['toggleSidebar', press('\\', { ctrl: true }, 'Backslash'), []],
    ['openSettings', press(',', { ctrl: true }, 'Comma'), []],
    ['toggleRightPanel', press('\\', { ctrl: true, alt: true }, 'Backslash'), []],
    ['newTab', press('t', { ctrl: true }), []],
    ['closeTab', press('w', { ctrl: true }), ['tab-1']],
    ['cycleTab', press('Tab', { ctrl: true }), [1]],
    ['cycleTab', press('Tab', { ctrl: true, shift: true }), [-1]],
    ['back', press('ArrowLeft', { alt: true }), []],
    ['forward', press('ArrowRight', { alt: true }), []],
  ] as const)('%s on its key', (method, event, args) => {
    const shell = fakeShell(false);
    expect(shellKeys(shell as unknown as ShellModel, false).dispatch(event)).toBe('handled');
    expect(shell[method]).toHaveBeenCalledWith(...args);
  });

  it('locks only a protected vault', () => {
    const lockCombo = press('L', { ctrl: true, shift: true });
    const open = fakeShell(false);
    expect(shellKeys(open as unknown as ShellModel, false).dispatch(lockCombo)).toBe('default');
    expect(open.lock).not.toHaveBeenCalled();
    const protectedShell = fakeShell(true);
    expect(shellKeys(protectedShell as unknown as ShellModel, false).dispatch(lockCombo)).toBe('handled');
    expect(protectedShell.lock).toHaveBeenCalled();
  });

  it('runs quick capture through the registered command', () => {
    const run = vi.fn();
    const remove = commands.register('capture', { label: 'Quick capture', run }, 'test');
    shellKeys(fakeShell(false) as unknown as ShellModel, false).dispatch(press('n', { ctrl: true }));
    remove();
    expect(run).toHaveBeenCalledOnce();
  });
});
