import { describe, expect, it, vi } from 'vitest';
import { Registry } from './ui-registry';

describe('user interface registry', () => {
  it('refuses a key registered twice by later units', () => {
    const registry = new Registry<number>('command');
    registry.register('go.todos', 1, 'b2');
    expect(() => registry.register('go.todos', 2, 'b3')).toThrow('registry: command "go.todos" registered twice (unit b3)');
  });

  it('lets a later unit replace a base registration once, and gives it back on removal', () => {
    const registry = new Registry<number>('page');
    registry.register('todos', 1);
    const remove = registry.register('todos', 2, 'b2');
    expect(registry.get('todos')).toBe(2);
    expect(() => registry.register('todos', 3, 'b3')).toThrow('registered twice');
    remove();
    expect(registry.get('todos')).toBe(1);
  });

  it('refuses a second base registration', () => {
    const registry = new Registry<number>('sheet');
    registry.register('todo', 1);
    expect(() => registry.register('todo', 2)).toThrow('registry: sheet "todo" registered twice (unit b1)');
  });

  it('tells listeners about changes and forgets a removed key', () => {
    const registry = new Registry<number>('command');
    const listener = vi.fn();
    registry.subscribe(listener);
    const remove = registry.register('capture', 1, 'b2');
    remove();
    expect(listener).toHaveBeenCalledTimes(2);
    expect(registry.has('capture')).toBe(false);
  });
});
