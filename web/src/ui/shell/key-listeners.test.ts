// Every key press goes through the two key layers: the application shortcut
// listener and the general binding layer. A component that listens for keys
// by itself would run outside their rules (text fields, overlays, the lock
// curtain), so the sources are read for key listeners anywhere else.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const SRC = fileURLToPath(new URL('../..', import.meta.url));
const SELF = fileURLToPath(import.meta.url);

/** The files that may listen for keys, and why. */
const ALLOWED = new Map([
  ['ui/shell/app-shortcuts.ts', 'the application shortcut listener'],
  ['ui/shell/key-layer.ts', 'the general binding layer'],
  ['vault/idle-timer.ts', 'the idle lock’s activity listener, which only notes a press'],
]);

const EVENT = 'key(?:down|up|press)';
const PATTERNS: readonly RegExp[] = [
  // Element handlers: onkeydown={…}, on:keydown, {onkeyup}, svelte:window onkeydown.
  new RegExp(`\\bon:?${EVENT}\\b`),
  // addEventListener('keydown', …), a listener type held in a variable, new KeyboardEvent types.
  new RegExp(`['"\`]${EVENT}['"\`]`, 'i'),
];

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'generated' ? [] : sources(path);
    return /\.(svelte|ts)$/.test(entry.name) ? [path] : [];
  });
}

/** "file:line: text" for every line of `text` that listens for keys. */
export function keyListenerLines(file: string, text: string): string[] {
  return text
    .split('\n')
    .flatMap((line, index) => (PATTERNS.some((pattern) => pattern.test(line)) ? [`${file}:${index + 1}: ${line.trim()}`] : []));
}

describe('key listeners', () => {
  it('finds the forms a key listener takes', () => {
    const found = (line: string) => keyListenerLines('x.svelte', line).length > 0;
    expect(
      [
        '<div onkeydown={onKeydown}>',
        '<input {onkeyup} />',
        '<svelte:window onkeydown={close} />',
        '<div on:keypress={go}>',
        "window.addEventListener('keydown', handler, true);",
        'element.addEventListener("keyup", handler);',
        'const type = `keydown`;',
        'element.onkeydown = handler;',
      ].map(found),
    ).toEqual(Array(8).fill(true));
    expect(['use:keyScope={{ map: keys }}', 'const keydownCount = 0;', 'onkeydownish()', 'function onKeydown(event) {'].map(found)).toEqual([false, false, false, false]);
  });

  it('no source outside the two key layers and the idle timer listens for keys', () => {
    const files = sources(SRC);
    const seen = new Set<string>();
    const offending = files.flatMap((path) => {
      if (path === SELF) return [];
      const name = relative(SRC, path).split(sep).join('/');
      const lines = keyListenerLines(name, readFileSync(path, 'utf8'));
      if (lines.length > 0 && ALLOWED.has(name)) {
        seen.add(name);
        return [];
      }
      return lines;
    });
    expect(offending).toEqual([]);
    // The allowed files still hold their listeners (the list is not stale).
    expect([...seen].sort()).toEqual([...ALLOWED.keys()].sort());
  });
});
