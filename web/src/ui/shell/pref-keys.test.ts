import { describe, expect, it } from 'vitest';
import { collapsedFlag, readUiPref } from './pref-keys';

describe('user interface preferences', () => {
  const stored: Record<string, unknown> = {
    theme: 'dark',
    'nuvra.sidebar': 'yes',
    panes: [],
    collapsed: { 'todos.nav.doneProjects': false, other: 'x' },
  };
  const read = (key: string) => stored[key];

  it.each([
    ['theme', 'dark'],
    ['nuvra.sidebar', true],
    ['nuvra.focus', false],
    ['panes', {}],
    ['recent', []],
  ] as const)('%s reads as %j', (key, value) => {
    expect(readUiPref(read, key)).toEqual(value);
  });

  it('falls back to the light theme for an unknown theme', () => {
    expect(readUiPref(() => 'purple', 'theme')).toBe('light');
  });

  it.each([
    ['todos.nav.doneProjects', true, false],
    ['other', true, true],
    ['missing', false, false],
  ] as const)('collapse key %s with default %s reads %s', (key, fallback, value) => {
    expect(collapsedFlag(read, key, fallback)).toBe(value);
  });
});
