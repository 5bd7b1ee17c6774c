import { describe, expect, it, vi } from 'vitest';
import { runShortcut, type ShortcutContext, type ShortcutPress } from './app-shortcuts';
import { KeyLayer } from './key-layer';
import type { ShellModel } from './shell-model.svelte';
import { bindShellKeys, escapeChain, shellActions } from './shell-keys';
import { commands } from './ui-registry';

function fakeShell(isProtected: boolean) {
  return {
    toggleSidebar: vi.fn(),
    openSettings: vi.fn(),
    closeSettings: vi.fn(),
    lock: vi.fn(),
    toggleRightPanel: vi.fn(),
    closeRightPanel: vi.fn(),
    newTab: vi.fn(),
    closeTab: vi.fn(),
    cycleTab: vi.fn(),
    back: vi.fn(),
    forward: vi.fn(),
    toggleFocus: vi.fn(),
    focusSidebar: vi.fn(),
    openPalette: vi.fn(),
    closePalette: vi.fn(),
    closeHelp: vi.fn(),
    paletteOpen: false,
    helpOpen: false,
    settingsOpen: false,
    rightOpen: false,
    tabs: { active: 'tab-1' },
    services: { isProtected: () => isProtected, dispatcher: { undo: vi.fn(), redo: vi.fn() } },
  };
}

type Shell = ReturnType<typeof fakeShell>;

const press = (
  key: string,
  mods: { ctrl?: boolean; alt?: boolean; shift?: boolean; altGraph?: boolean } = {},
  code?: string,
): ShortcutPress => ({
  key,
  ...(code !== undefined && { code }),
  ctrlKey: mods.ctrl ?? false,
  metaKey: false,
  altKey: mods.alt ?? false,
  shiftKey: mods.shift ?? false,
  defaultPrevented: false,
  getModifierState: (name: string) => name === 'AltGraph' && mods.altGraph === true,
});

function context(overrides: Partial<ShortcutContext> = {}): ShortcutContext {
  return {
    covered: () => false,
    paletteOpen: () => false,
    closePalette: vi.fn(),
    overlayOpen: () => false,
    sheetOpen: () => false,
    openHelp: vi.fn(),
    ...overrides,
  };
}

const run = (shell: Shell, event: ShortcutPress, ctx = context(), focus: Element | null = null) =>
  runShortcut(event, shellActions(shell as unknown as ShellModel), ctx, false, focus);

const textInput = { tagName: 'INPUT', type: 'text', shadowRoot: null } as unknown as Element;

describe('application shortcuts', () => {
  it.each([
    ['toggleSidebar', press('\\', { ctrl: true }, 'Backslash'), []],
    ['openSettings', press(',', { ctrl: true }, 'Comma'), []],
    ['toggleRightPanel', press('\\', { ctrl: true, alt: true }, 'Backslash'), []],
    ['newTab', press('t', { ctrl: true }), []],
    ['closeTab', press('w', { ctrl: true }), ['tab-1']],
    ['cycleTab', press('Tab', { ctrl: true }), [1]],
    ['cycleTab', press('Tab', { ctrl: true, shift: true }), [-1]],
    ['toggleFocus', press('F', { ctrl: true, alt: true, shift: true }, 'KeyF'), []],
    ['focusSidebar', press('E', { ctrl: true, shift: true }, 'KeyE'), []],
    ['openPalette', press('k', { ctrl: true }), []],
  ] as const)('%s on its key', (method, event, args) => {
    const shell = fakeShell(false);
    expect(run(shell, event)).not.toBeNull();
    expect(shell[method]).toHaveBeenCalledWith(...args);
  });

  it('undo and redo go to the dispatcher, except in text fields', () => {
    const shell = fakeShell(false);
    expect(run(shell, press('z', { ctrl: true }))).toBe('undo');
    expect(run(shell, press('Z', { ctrl: true, shift: true }))).toBe('redo');
    expect(run(shell, press('y', { ctrl: true }))).toBe('redo');
    expect(run(shell, press('z', { ctrl: true }), context(), textInput)).toBeNull();
    expect(run(shell, press('y', { ctrl: true }), context(), textInput)).toBeNull();
    expect(shell.services.dispatcher.undo).toHaveBeenCalledTimes(1);
    expect(shell.services.dispatcher.redo).toHaveBeenCalledTimes(2);
  });

  it('other shortcuts work while typing', () => {
    const shell = fakeShell(false);
    const remove = commands.register('capture', { label: 'Quick capture', run: vi.fn() }, 'test');
    expect(run(shell, press('n', { ctrl: true }), context(), textInput)).toBe('capture');
    remove();
  });

  it.each([
    ['covered', context({ covered: () => true })],
    ['an overlay open', context({ overlayOpen: () => true })],
  ])('does nothing while %s', (_name, ctx) => {
    const shell = fakeShell(false);
    expect(run(shell, press('t', { ctrl: true }), ctx)).toBeNull();
    expect(shell.newTab).not.toHaveBeenCalled();
  });

  it('ignores AltGraph, composition and handled presses', () => {
    const shell = fakeShell(false);
    expect(run(shell, press('\\', { ctrl: true, alt: true, altGraph: true }, 'Backslash'))).toBeNull();
    expect(run(shell, { ...press('t', { ctrl: true }), isComposing: true })).toBeNull();
    expect(run(shell, { ...press('t', { ctrl: true }), defaultPrevented: true })).toBeNull();
    expect(shell.toggleRightPanel).not.toHaveBeenCalled();
    expect(shell.newTab).not.toHaveBeenCalled();
  });

  it('Ctrl+K closes an open palette, even as an overlay', () => {
    const shell = fakeShell(false);
    const ctx = context({ paletteOpen: () => true, overlayOpen: () => true });
    expect(run(shell, press('k', { ctrl: true }), ctx)).toBe('search');
    expect(ctx.closePalette).toHaveBeenCalled();
    expect(shell.openPalette).not.toHaveBeenCalled();
  });

  it('F1 opens the guide with nothing open, is taken without effect under a sheet, and passes under an overlay', () => {
    const shell = fakeShell(false);
    const free = context();
    expect(run(shell, press('F1'), free)).toBe('help');
    expect(free.openHelp).toHaveBeenCalledOnce();
    const sheet = context({ sheetOpen: () => true });
    expect(run(shell, press('F1'), sheet)).toBe('help');
    expect(sheet.openHelp).not.toHaveBeenCalled();
    const menu = context({ overlayOpen: () => true });
    expect(run(shell, press('F1'), menu)).toBeNull();
    expect(menu.openHelp).not.toHaveBeenCalled();
  });

  it('runs quick capture through the registered command, closing the palette and Settings', () => {
    const action = vi.fn();
    const remove = commands.register('capture', { label: 'Quick capture', run: action }, 'test');
    const shell = fakeShell(false);
    run(shell, press('n', { ctrl: true }));
    run(shell, press('A', { ctrl: true, shift: true }, 'KeyA'));
    remove();
    expect(action).toHaveBeenCalledTimes(2);
    expect(shell.closePalette).toHaveBeenCalled();
    expect(shell.closeSettings).toHaveBeenCalled();
  });
});

function keyEvent(key: string, mods: { ctrl?: boolean; alt?: boolean; shift?: boolean } = {}) {
  return {
    ...press(key, mods),
    preventDefault() {},
    stopPropagation() {},
  } as unknown as KeyboardEvent;
}

describe('shell bindings on the key layer', () => {
  it.each([
    ['back', keyEvent('ArrowLeft', { alt: true })],
    ['forward', keyEvent('ArrowRight', { alt: true })],
  ] as const)('%s on its key', (method, event) => {
    const shell = fakeShell(false);
    const layer = new KeyLayer(false);
    bindShellKeys(shell as unknown as ShellModel, layer, () => false);
    expect(layer.dispatch(event, null)).toBe('handled');
    expect(shell[method]).toHaveBeenCalled();
  });

  it('locks only a protected vault', () => {
    const lockCombo = keyEvent('L', { ctrl: true, shift: true });
    for (const [isProtected, result] of [
      [false, 'default'],
      [true, 'handled'],
    ] as const) {
      const shell = fakeShell(isProtected);
      const layer = new KeyLayer(false);
      bindShellKeys(shell as unknown as ShellModel, layer, () => false);
      expect(layer.dispatch(lockCombo, null)).toBe(result);
      expect(shell.lock).toHaveBeenCalledTimes(isProtected ? 1 : 0);
    }
  });

  it('Escape closes the palette, the guide, the top overlay, Settings, then the right panel', () => {
    const shell = fakeShell(false);
    const steps: string[] = [];
    let overlays = 1;
    const closeTop = () => {
      if (overlays === 0) return false;
      overlays--;
      steps.push('overlay');
      return true;
    };
    shell.paletteOpen = true;
    shell.helpOpen = true;
    shell.settingsOpen = true;
    shell.rightOpen = true;
    shell.closePalette.mockImplementation(() => {
      shell.paletteOpen = false;
      steps.push('palette');
    });
    shell.closeHelp.mockImplementation(() => {
      shell.helpOpen = false;
      steps.push('help');
    });
    shell.closeSettings.mockImplementation(() => {
      shell.settingsOpen = false;
      steps.push('settings');
    });
    shell.closeRightPanel.mockImplementation(() => {
      shell.rightOpen = false;
      steps.push('panel');
    });
    const results = Array.from({ length: 6 }, () => escapeChain(shell as unknown as ShellModel, closeTop));
    expect(steps).toEqual(['palette', 'help', 'overlay', 'settings', 'panel']);
    expect(results).toEqual([true, true, true, true, true, false]);
  });
});
