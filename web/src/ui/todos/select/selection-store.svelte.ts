// The window's one selection of todos, kept per route path: asking for
// another path replaces it with an empty one. Every change bumps `version`
// (views re-read the selection) and speaks the count.
import { announcer } from '../../overlays/overlay-hosts.svelte';
import { Selection, selectionAnnouncement } from './selection';

export class SelectionStore {
  version = $state(0);
  #current: Selection | null = null;
  #shown: () => readonly string[] = () => [];
  #spokenHidden = 0;
  readonly #announce: (text: string) => void;

  constructor(announce: (text: string) => void = (text) => announcer.announce(text)) {
    this.#announce = announce;
  }

  /** The selection of a route path; another path than the last starts an empty one. */
  for(path: string): Selection {
    if (this.#current === null || this.#current.path !== path) {
      this.#current = new Selection(path, (selection, announce) => this.#changed(selection, announce));
      this.#spokenHidden = 0;
    }
    return this.#current;
  }

  /** Where the page says which todos are shown (hidden ones are counted against it). */
  showing(shown: () => readonly string[]): void {
    this.#shown = shown;
  }

  /** Speaks the count again when the number of hidden selected todos changed. */
  shownChanged(): void {
    const selection = this.#current;
    if (selection === null || selection.size === 0) return;
    const hidden = selection.hidden(this.#shown());
    if (hidden === this.#spokenHidden) return;
    this.#spokenHidden = hidden;
    this.#announce(selectionAnnouncement(selection.size, hidden));
  }

  #changed(selection: Selection, announce: boolean): void {
    this.version++;
    if (!announce) return;
    const hidden = selection.size === 0 ? 0 : selection.hidden(this.#shown());
    this.#spokenHidden = hidden;
    this.#announce(selectionAnnouncement(selection.size, hidden));
  }
}

export const selections = new SelectionStore();
