// A registry of key bindings by combo. The most recently registered binding
// for a combo is tried first; a filter lets a caller skip bindings that do not
// apply at the moment (for example in text fields).
import { comboOf, normalizeCombo, type KeyEventLike } from './combo';

/** A handler returns false to leave the key's default action. */
export type KeyHandler<E> = (event: E) => void | boolean;

export interface Binding<E, O> {
  readonly combo: string;
  readonly handler: KeyHandler<E>;
  readonly options: O;
}

export type DispatchResult = 'unmatched' | 'handled' | 'default';

export interface KeyPress extends KeyEventLike {
  readonly isComposing?: boolean;
}

export class KeyRegistry<O = Record<string, never>, E extends KeyPress = KeyPress> {
  #bindings: Binding<E, O>[] = [];
  readonly #apple: boolean;

  constructor(apple: boolean) {
    this.#apple = apple;
  }

  /** Registers a handler; the returned function unregisters exactly this binding. */
  register(combo: string, handler: KeyHandler<E>, options?: O): () => void {
    const binding: Binding<E, O> = {
      combo: normalizeCombo(combo),
      handler,
      options: options ?? ({} as O),
    };
    this.#bindings = [binding, ...this.#bindings];
    return () => {
      this.#bindings = this.#bindings.filter((other) => other !== binding);
    };
  }

  /** The name of a press, or null for presses that are never matched (composition, dead keys). */
  name(event: E): string | null {
    if (event.isComposing === true || event.key === 'Dead' || event.key === 'Process') return null;
    return comboOf(event, this.#apple);
  }

  /** The bindings of a combo, most recent first. */
  bindingsFor(combo: string): Binding<E, O>[] {
    const name = normalizeCombo(combo);
    return this.#bindings.filter((binding) => binding.combo === name);
  }

  match(event: E, accept: (binding: Binding<E, O>) => boolean = () => true): Binding<E, O> | undefined {
    const name = this.name(event);
    if (name === null) return undefined;
    return this.#bindings.find((binding) => binding.combo === name && accept(binding));
  }

  /**
   * Runs the first matching binding. "handled" means the caller should stop the
   * key's default action and propagation; "default" means the handler declined
   * and only the default action should run.
   */
  dispatch(event: E, accept?: (binding: Binding<E, O>) => boolean): DispatchResult {
    const binding = this.match(event, accept);
    if (binding === undefined) return 'unmatched';
    return binding.handler(event) === false ? 'default' : 'handled';
  }
}
