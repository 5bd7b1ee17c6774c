// The snooze menu a left swipe opens: two preset moments from the engine and
// a day picked from the calendar.
import type { EngineClient } from '../../../core/engine';

export const SNOOZE_MENU_LABEL = 'Snooze';

export interface SnoozeChoice {
  readonly label: string;
  readonly icon: string;
  /** The instant to snooze until; absent for the choice that opens the date picker. */
  readonly until?: string;
  readonly pick?: true;
}

/** "Tomorrow 09:00" and "Next week" at `now`, then "Pick…"; a preset the engine cannot place is left out. */
export function snoozeChoices(engine: EngineClient, now: string): SnoozeChoice[] {
  const choices: SnoozeChoice[] = [];
  for (const [preset, label] of [
    ['tomorrow', 'Tomorrow 09:00'],
    ['next-week', 'Next week'],
  ] as const) {
    try {
      const until = engine.call<string | null>('reminders.snoozeTarget', { preset, now });
      if (typeof until === 'string' && until !== '') choices.push({ label, icon: 'clock', until });
    } catch {
      // A preset without a target is simply not offered.
    }
  }
  choices.push({ label: 'Pick…', icon: 'calendar', pick: true });
  return choices;
}
