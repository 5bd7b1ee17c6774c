// The user interface registry: pages, sheets and commands that features
// contribute by key. A key registered twice is a programming error, except
// that a base registration (unit `b1`) may be replaced once by a later unit.
import type { Component } from 'svelte';

export type RegistryKind = 'page' | 'sheet' | 'command';

export interface Command {
  readonly label: string;
  run(): void;
}

interface Entry<T> {
  readonly value: T;
  readonly unit: string;
  readonly replaced: boolean;
}

export const BASE_UNIT = 'b1';

export class Registry<T> {
  readonly #entries = new Map<string, Entry<T>>();
  readonly #kind: RegistryKind;
  readonly #listeners = new Set<() => void>();

  constructor(kind: RegistryKind) {
    this.#kind = kind;
  }

  /** Registers `value` under `key`; the returned function takes exactly this registration back. */
  register(key: string, value: T, unit: string = BASE_UNIT): () => void {
    const held = this.#entries.get(key);
    if (held !== undefined && (held.unit !== BASE_UNIT || held.replaced || unit === BASE_UNIT)) {
      throw new Error(`registry: ${this.#kind} "${key}" registered twice (unit ${unit})`);
    }
    const entry: Entry<T> = { value, unit, replaced: held !== undefined };
    this.#entries.set(key, entry);
    this.#changed();
    return () => {
      if (this.#entries.get(key) !== entry) return;
      if (held !== undefined) this.#entries.set(key, held);
      else this.#entries.delete(key);
      this.#changed();
    };
  }

  get(key: string): T | undefined {
    return this.#entries.get(key)?.value;
  }

  has(key: string): boolean {
    return this.#entries.has(key);
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  #changed(): void {
    for (const listener of [...this.#listeners]) listener();
  }
}

export const pages = new Registry<Component<Record<string, unknown>>>('page');
export const sheets = new Registry<Component<Record<string, unknown>>>('sheet');
export const commands = new Registry<Command>('command');

/** Runs a registered command; answers whether one was there. */
export function runCommand(key: string): boolean {
  const command = commands.get(key);
  command?.run();
  return command !== undefined;
}

export function hasCommand(key: string): boolean {
  return commands.has(key);
}

export const UNAVAILABLE_COMMAND = 'Not available in this build.';

/** A menu item's disabled state for a command: false when registered, else the reason. */
export function commandDisabled(key: string): false | string {
  return commands.has(key) ? false : UNAVAILABLE_COMMAND;
}
