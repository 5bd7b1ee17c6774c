import { describe, expect, it } from 'vitest';
import { comboOf, normalizeCombo, type KeyEventLike } from './combo';
import { KeyRegistry, type KeyPress } from './key-registry';
import { SHELL_SHORTCUTS, shortcutCombos, shortcutFor } from './shortcuts';

function press(key: string, code: string, mods: string = ''): KeyPress {
  return {
    key,
    code,
    ctrlKey: mods.includes('c'),
    metaKey: mods.includes('m'),
    altKey: mods.includes('a'),
    shiftKey: mods.includes('s'),
  };
}

describe('naming key presses', () => {
  it.each<[string, KeyEventLike, boolean, string]>([
    ['a letter', press('a', 'KeyA'), false, 'a'],
    ['Ctrl is mod off Apple', press('n', 'KeyN', 'c'), false, 'mod+n'],
    ['Command is mod on Apple', press('n', 'KeyN', 'm'), true, 'mod+n'],
    ['Ctrl is not mod on Apple', press('n', 'KeyN', 'c'), true, 'n'],
    ['Command is not mod off Apple', press('n', 'KeyN', 'm'), false, 'n'],
    ['shifted letter', press('L', 'KeyL', 'cs'), false, 'mod+shift+l'],
    ['modifier order', press('F', 'KeyF', 'sac'), false, 'mod+alt+shift+f'],
    ['backslash by its physical key', press('\\', 'Backslash', 'c'), false, 'mod+backslash'],
    ['backslash on a layout where it types another character', press('ž', 'Backslash', 'ca'), false, 'mod+alt+backslash'],
    ['comma with mod', press(',', 'Comma', 'c'), false, 'mod+comma'],
    ['comma with alt and shift keeps shift', press(';', 'Comma', 'as'), false, 'alt+shift+comma'],
    ['a plain period stays a character', press('.', 'Period'), false, '.'],
    ['shifted symbol drops shift', press('>', 'Period', 's'), false, '>'],
    ['question mark', press('?', 'Slash', 's'), false, '?'],
    ['question mark with mod names the key', press('?', 'Slash', 'cs'), false, 'mod+shift+slash'],
    ['shifted digit key symbol', press('!', 'Digit1', 's'), false, '!'],
    ['digit keeps shift', press('1', 'Digit1', 's'), false, 'shift+1'],
    ['space bar', press(' ', 'Space'), false, 'space'],
    ['shift space', press(' ', 'Space', 's'), false, 'shift+space'],
    ['named keys lower-cased', press('ArrowDown', 'ArrowDown', 's'), false, 'shift+arrowdown'],
    ['escape', press('Escape', 'Escape'), false, 'escape'],
    ['F6 with shift', press('F6', 'F6', 's'), false, 'shift+f6'],
    ['a non-Latin letter keeps shift', press('Č', 'KeyC', 's'), false, 'shift+č'],
    ['tab with mod and shift', press('Tab', 'Tab', 'cs'), false, 'mod+shift+tab'],
  ])('%s', (_name, event, apple, combo) => {
    expect(comboOf(event, apple)).toBe(combo);
  });
});

describe('normalising combos', () => {
  it.each([
    ['Mod-Shift-z', 'mod+shift+z'],
    ['Mod-,', 'mod+comma'],
    ['Mod-\\', 'mod+backslash'],
    ['Mod-Alt-\\', 'mod+alt+backslash'],
    ['Mod-Alt-Shift-f', 'mod+alt+shift+f'],
    ['Shift-Mod-Alt-f', 'mod+alt+shift+f'],
    ['Mod-.', 'mod+period'],
    ['Mod-`', 'mod+backquote'],
    ['Mod-Tab', 'mod+tab'],
    ['Mod-Shift-Tab', 'mod+shift+tab'],
    ['F1', 'f1'],
    ['Shift-F6', 'shift+f6'],
    ['mod+alt+backslash', 'mod+alt+backslash'],
    ['shift+mod+Z', 'mod+shift+z'],
    ['alt+shift+ArrowUp', 'alt+shift+arrowup'],
    ['mod++', 'mod++'],
    ['Mod--', 'mod+minus'],
    ['.', '.'],
    ['-', '-'],
    ['escape', 'escape'],
  ])('%s → %s', (text, combo) => {
    expect(normalizeCombo(text)).toBe(combo);
  });

  it.each(['Ctrl-x', 'mod+ctrl+x', 'Mod-', ''])('refuses %j', (text) => {
    expect(() => normalizeCombo(text)).toThrow();
  });

  it('a declared combo matches the press it names', () => {
    for (const [declared, event, apple] of [
      ['Mod-\\', press('\\', 'Backslash', 'c'), false],
      ['Mod-Alt-\\', press('\\', 'Backslash', 'ma'), true],
      ['Mod-,', press(',', 'Comma', 'm'), true],
      ['Mod-Shift-z', press('Z', 'KeyZ', 'cs'), false],
    ] as const) {
      expect(comboOf(event, apple)).toBe(normalizeCombo(declared));
    }
  });
});

describe('key registry', () => {
  it('runs the most recent binding for a combo and unregisters exactly one', () => {
    const registry = new KeyRegistry(false);
    const ran: string[] = [];
    registry.register('Mod-k', () => void ran.push('first'));
    const stop = registry.register('mod+k', () => void ran.push('second'));
    expect(registry.dispatch(press('k', 'KeyK', 'c'))).toBe('handled');
    stop();
    stop();
    expect(registry.dispatch(press('k', 'KeyK', 'c'))).toBe('handled');
    expect(ran).toEqual(['second', 'first']);
    expect(registry.bindingsFor('Mod-k')).toHaveLength(1);
  });

  it.each<[string, KeyPress, string]>([
    ['no binding', press('j', 'KeyJ', 'c'), 'unmatched'],
    ['a declining handler leaves the default', press('b', 'KeyB'), 'default'],
    ['a handler that returns nothing handles the press', press('a', 'KeyA'), 'handled'],
    ['composition is never matched', { ...press('a', 'KeyA'), isComposing: true }, 'unmatched'],
    ['dead keys are never matched', press('Dead', 'Quote'), 'unmatched'],
  ])('%s', (_name, event, result) => {
    const registry = new KeyRegistry(false);
    registry.register('a', () => {});
    registry.register('b', () => false);
    registry.register('Dead', () => {});
    expect(registry.dispatch(event)).toBe(result);
  });

  it('skips bindings the caller filters out, keeping options per binding', () => {
    const registry = new KeyRegistry<{ inTextFields?: boolean }>(false);
    const ran: string[] = [];
    registry.register('n', () => void ran.push('anywhere'), { inTextFields: true });
    registry.register('n', () => void ran.push('page'));
    const inField = (b: { options: { inTextFields?: boolean } }) => b.options.inTextFields === true;
    expect(registry.dispatch(press('n', 'KeyN'), inField)).toBe('handled');
    expect(registry.dispatch(press('n', 'KeyN'))).toBe('handled');
    expect(ran).toEqual(['anywhere', 'page']);
  });

  it('names presses with Command as mod on Apple', () => {
    const registry = new KeyRegistry(true);
    let opened = 0;
    registry.register('Mod-,', () => void opened++);
    expect(registry.dispatch(press(',', 'Comma', 'c'))).toBe('unmatched');
    expect(registry.dispatch(press(',', 'Comma', 'm'))).toBe('handled');
    expect(opened).toBe(1);
  });
});

describe('shell shortcuts', () => {
  it.each([
    ['settings', ['mod+comma']],
    ['capture', ['mod+n', 'mod+shift+a']],
    ['navigation', ['mod+backslash']],
    ['lock', ['mod+shift+l']],
  ])('%s answers to %j', (id, combos) => {
    const shortcut = SHELL_SHORTCUTS.find((s) => s.id === id);
    expect(shortcut).toBeDefined();
    expect(shortcutCombos(shortcut!)).toEqual(combos);
    for (const combo of combos) expect(shortcutFor(combo)?.id).toBe(id);
  });

  it('every shortcut can be registered, and presses find them', () => {
    const registry = new KeyRegistry(false);
    const ran: string[] = [];
    for (const shortcut of SHELL_SHORTCUTS) {
      for (const combo of shortcutCombos(shortcut)) registry.register(combo, () => void ran.push(shortcut.id));
    }
    registry.dispatch(press('\\', 'Backslash', 'c'));
    registry.dispatch(press('A', 'KeyA', 'cs'));
    registry.dispatch(press('L', 'KeyL', 'cs'));
    registry.dispatch(press(',', 'Comma', 'c'));
    expect(ran).toEqual(['navigation', 'capture', 'lock', 'settings']);
    expect(shortcutFor('mod+k')).toBeUndefined();
  });
});
