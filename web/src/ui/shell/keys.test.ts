import { describe, expect, it } from 'vitest';
import { comboOf, normalizeCombo, type KeyEventLike } from './combo';
import { isTextField, KeyLayer } from './key-layer';
import { declaredKeyText, filterHelp, helpRows, SHELL_SHORTCUTS, shortcutCombos, shortcutFor } from './shortcuts';

function press(key: string, code: string, mods: string = ''): KeyEventLike {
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

/** A press as the layer sees it, counting what it stopped. */
function keyEvent(key: string, code: string, mods = '', extra: Partial<KeyboardEvent> = {}) {
  const event = {
    ...press(key, code, mods),
    defaultPrevented: false,
    stopped: false,
    preventDefault() {
      event.defaultPrevented = true;
    },
    stopPropagation() {
      event.stopped = true;
    },
    ...extra,
  };
  return event as unknown as KeyboardEvent & { stopped: boolean };
}

/** A stand-in element: a tag, an input type, and the elements it contains. */
function element(tagName: string, type = '', inside: unknown[] = []): Element {
  const self = {
    tagName,
    type,
    isContentEditable: tagName === 'DIV-EDITABLE',
    isConnected: true,
    shadowRoot: null,
    contains: (other: unknown) => other === self || inside.includes(other),
  };
  return self as unknown as Element;
}

describe('general key layer', () => {
  it('runs the most recent binding for a combo and unbinds exactly one', () => {
    const layer = new KeyLayer(false);
    const ran: string[] = [];
    layer.bind('Mod-k', () => void ran.push('first'));
    const stop = layer.bind('mod+k', () => void ran.push('second'));
    expect(layer.dispatch(keyEvent('k', 'KeyK', 'c'), null)).toBe('handled');
    stop();
    stop();
    expect(layer.dispatch(keyEvent('k', 'KeyK', 'c'), null)).toBe('handled');
    expect(ran).toEqual(['second', 'first']);
  });

  it.each<[string, KeyboardEvent, string]>([
    ['no binding', keyEvent('j', 'KeyJ', 'c'), 'unmatched'],
    ['a declining action leaves the default', keyEvent('b', 'KeyB'), 'default'],
    ['an action that returns nothing handles the press', keyEvent('a', 'KeyA'), 'handled'],
    ['composition is never matched', keyEvent('a', 'KeyA', '', { isComposing: true }), 'unmatched'],
    ['dead keys are never matched', keyEvent('Dead', 'Quote'), 'unmatched'],
    ['a press already handled is left alone', keyEvent('a', 'KeyA', '', { defaultPrevented: true }), 'unmatched'],
  ])('%s', (_name, event, result) => {
    const layer = new KeyLayer(false);
    layer.bind('a', () => {});
    layer.bind('b', () => false);
    layer.bind('Dead', () => {});
    expect(layer.dispatch(event, null)).toBe(result);
  });

  it('a handled press stops its default and propagation; a declined one only runs its default', () => {
    const layer = new KeyLayer(false);
    layer.bind('a', () => {});
    layer.bind('b', () => false);
    const handled = keyEvent('a', 'KeyA');
    const declined = keyEvent('b', 'KeyB');
    layer.dispatch(handled, null);
    layer.dispatch(declined, null);
    expect([handled.defaultPrevented, handled.stopped]).toEqual([true, true]);
    expect([declined.defaultPrevented, declined.stopped]).toEqual([false, false]);
  });

  it.each<[string, Element, boolean]>([
    ['a text input', element('INPUT', 'text'), true],
    ['a search input', element('INPUT', 'search'), true],
    ['an input without a type', element('INPUT'), true],
    ['a text area', element('TEXTAREA'), true],
    ['a choice list', element('SELECT'), true],
    ['an editable region', element('DIV-EDITABLE'), true],
    ['a checkbox', element('INPUT', 'checkbox'), false],
    ['a radio', element('INPUT', 'radio'), false],
    ['a range', element('INPUT', 'range'), false],
    ['a colour input', element('INPUT', 'color'), false],
    ['a button', element('BUTTON'), false],
  ])('%s is a text field: %s', (_name, focus, text) => {
    expect(isTextField(focus)).toBe(text);
  });

  it('plain combos wait outside text fields unless allowed; mod, alt, Escape and F-keys always match', () => {
    const layer = new KeyLayer(false);
    const ran: string[] = [];
    layer.bind('n', () => void ran.push('page n'));
    layer.bind('shift+v', () => void ran.push('group'));
    layer.bind('f', () => void ran.push('field f'), { inTextFields: true });
    layer.bind('escape', () => void ran.push('escape'));
    layer.bind('shift+f6', () => void ran.push('region'));
    layer.bind('mod+s', () => void ran.push('save'));
    layer.bind('alt+arrowleft', () => void ran.push('back'));
    const field = element('INPUT', 'text');
    for (const [key, code, mods] of [
      ['n', 'KeyN', ''],
      ['V', 'KeyV', 's'],
      ['f', 'KeyF', ''],
      ['Escape', 'Escape', ''],
      ['F6', 'F6', 's'],
      ['s', 'KeyS', 'c'],
      ['ArrowLeft', 'ArrowLeft', 'a'],
    ] as const) {
      layer.dispatch(keyEvent(key, code, mods), field);
    }
    expect(ran).toEqual(['field f', 'escape', 'region', 'save', 'back']);
    layer.dispatch(keyEvent('n', 'KeyN'), element('INPUT', 'checkbox'));
    expect(ran.at(-1)).toBe('page n');
  });

  it('tries scoped bindings of the focused element innermost first, then globals', () => {
    const layer = new KeyLayer(false);
    const ran: string[] = [];
    const focus = element('BUTTON');
    const inner = element('DIV', '', [focus]);
    const outer = element('DIV', '', [inner, focus]);
    const elsewhere = element('DIV');
    layer.bind('j', () => void ran.push('global j'));
    layer.bind('k', () => void ran.push('global k'));
    layer.bindScoped(inner, { j: () => void ran.push('inner j') });
    layer.bindScoped(outer, { j: () => void ran.push('outer j'), x: () => void ran.push('outer x') });
    layer.bindScoped(elsewhere, { k: () => void ran.push('elsewhere k') });
    layer.dispatch(keyEvent('j', 'KeyJ'), focus);
    layer.dispatch(keyEvent('x', 'KeyX'), focus);
    layer.dispatch(keyEvent('k', 'KeyK'), focus);
    expect(ran).toEqual(['inner j', 'outer x', 'global k']);
  });

  it('scoped maps can be replaced and removed, and allow named plain combos in text fields', () => {
    const layer = new KeyLayer(false);
    const ran: string[] = [];
    const field = element('INPUT', 'text');
    const dialog = element('DIV', '', [field]);
    const handle = layer.bindScoped(dialog, { enter: () => void ran.push('first') });
    layer.dispatch(keyEvent('Enter', 'Enter'), field);
    handle.update({ enter: () => void ran.push('second') }, { inTextFields: ['enter'] });
    layer.dispatch(keyEvent('Enter', 'Enter'), field);
    handle.unbind();
    expect(layer.dispatch(keyEvent('Enter', 'Enter'), field)).toBe('unmatched');
    expect(ran).toEqual(['second']);
  });

  it('while covered only global bindings marked for it run', () => {
    const layer = new KeyLayer(false);
    const ran: string[] = [];
    const focus = element('BUTTON');
    layer.bindScoped(element('DIV', '', [focus]), { escape: () => void ran.push('scoped') });
    layer.bind('escape', () => void ran.push('global'));
    layer.bind('mod+shift+l', () => void ran.push('lock'), { whileCovered: true });
    layer.covered = () => true;
    expect(layer.dispatch(keyEvent('Escape', 'Escape'), focus)).toBe('unmatched');
    layer.dispatch(keyEvent('L', 'KeyL', 'cs'), focus);
    expect(ran).toEqual(['lock']);
  });

  it('names presses with Command as mod on Apple', () => {
    const layer = new KeyLayer(true);
    let opened = 0;
    layer.bind('Mod-,', () => void opened++);
    expect(layer.dispatch(keyEvent(',', 'Comma', 'c'), null)).toBe('unmatched');
    expect(layer.dispatch(keyEvent(',', 'Comma', 'm'), null)).toBe('handled');
    expect(opened).toBe(1);
  });

  it('a letter with alt or mod also answers by its physical key', () => {
    const layer = new KeyLayer(false);
    let done = 0;
    layer.bind('alt+d', () => void done++);
    layer.dispatch(keyEvent('в', 'KeyD', 'a'), null);
    expect(layer.dispatch(keyEvent('в', 'KeyD'), null)).toBe('unmatched');
    expect(done).toBe(1);
  });
});

describe('shell shortcuts', () => {
  it.each([
    ['settings', ['mod+comma']],
    ['help', ['f1']],
    ['search', ['mod+k']],
    ['capture', ['mod+n', 'mod+shift+a']],
    ['new-tab', ['mod+t']],
    ['close-tab', ['mod+w']],
    ['next-tab', ['mod+tab']],
    ['previous-tab', ['mod+shift+tab']],
    ['focus-mode', ['mod+alt+shift+f']],
    ['navigation', ['mod+backslash']],
    ['lists', ['mod+shift+e']],
    ['details', ['mod+alt+backslash']],
    ['region-next', ['f6']],
    ['region-previous', ['shift+f6']],
    ['undo', ['mod+z']],
    ['redo', ['mod+shift+z', 'mod+y']],
  ])('%s answers to %j', (id, combos) => {
    const shortcut = SHELL_SHORTCUTS.find((s) => s.id === id);
    expect(shortcut).toBeDefined();
    expect(shortcutCombos(shortcut!)).toEqual(combos);
    for (const combo of combos) expect(shortcutFor(combo)?.id).toBe(id);
  });

  it('presses find their shortcuts; other combos none', () => {
    const found = [
      press('\\', 'Backslash', 'c'),
      press('A', 'KeyA', 'cs'),
      press(',', 'Comma', 'c'),
      press('F6', 'F6', 's'),
      press('Z', 'KeyZ', 'cs'),
    ].map((event) => shortcutFor(comboOf(event, false))?.id);
    expect(found).toEqual(['navigation', 'capture', 'settings', 'region-previous', 'redo']);
    expect(shortcutFor('mod+shift+l')).toBeUndefined();
    expect(shortcutFor('mod+j')).toBeUndefined();
  });

  it.each([
    ['Mod-Shift-z', false, 'Ctrl + Shift + Z'],
    ['Mod-,', false, 'Ctrl + ,'],
    ['Mod-\\', false, 'Ctrl + \\'],
    ['Mod-Alt-Shift-f', true, '⌘ + ⌥ + Shift + F'],
    ['Mod-Shift-Tab', false, 'Ctrl + Shift + Tab'],
    ['Shift-F6', false, 'Shift + F6'],
    ['', false, '—'],
  ])('shows %j as %j', (declared, apple, text) => {
    expect(declaredKeyText(declared, apple)).toBe(text);
  });

  it('groups the guide in order, filters by label, group and keys, and drops empty groups', () => {
    const rows = helpRows(false);
    expect(filterHelp(rows, '').map((g) => g.group)).toEqual(['Workspace', 'Tabs', 'Navigation', 'Tasks', 'Editing', 'Lists & menus']);
    expect(rows.find((row) => row.label === 'Lock protected vault')?.keys).toBe('Ctrl + Shift + L');
    expect(helpRows(true).find((row) => row.label === 'Lock protected vault')?.keys).toBe('⌘ + Shift + L');
    const tabs = filterHelp(rows, '  TAB ');
    expect(tabs.map((g) => g.group)).toEqual(['Tabs', 'Lists & menus']);
    expect(filterHelp(rows, 'ctrl + z').flatMap((g) => g.rows.map((r) => r.label))).toEqual(['Undo']);
    expect(filterHelp(rows, 'zzz')).toEqual([]);
  });
});
