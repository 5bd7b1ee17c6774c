import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Announcer } from './overlay-hosts.svelte';

describe('live announcer', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('ignores a repeat of its current message within 1.5 s, but speaks it again later or after another one', () => {
    let now = 0;
    const announcer = new Announcer(() => now);
    const heard: string[] = [];
    const say = (text: string, at: number) => {
      now = at;
      announcer.announce(text);
      vi.advanceTimersByTime(50);
      heard.push(announcer.text);
    };
    say('Picked up Water plants', 0);
    announcer.text = '';
    say('Picked up Water plants', 1000);
    say('Picked up Water plants', 1600);
    say('Move to Garden', 1700);
    say('Picked up Water plants', 1800);
    expect(heard).toEqual(['Picked up Water plants', '', 'Picked up Water plants', 'Move to Garden', 'Picked up Water plants']);
  });
});
