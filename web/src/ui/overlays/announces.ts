// Speaks a visible status line through the window's one live region: the
// line itself stays plain text, and its text is announced when it appears and
// whenever it changes.
import { announcer } from './overlay-hosts.svelte';

export function announces(node: HTMLElement, text: string | null | undefined) {
  void node;
  let last = '';
  const say = (next: string | null | undefined) => {
    const value = (next ?? '').trim();
    if (value !== '' && value !== last) announcer.announce(value);
    last = value;
  };
  say(text);
  return { update: say };
}
