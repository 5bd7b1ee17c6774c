// The reminder reads delivery asks of the open vault. Every rule about due,
// fired, late and snoozed moments is the engine's; this only names the calls.
import type { EngineClient } from '../core/engine';

/** An entry that should fire now. */
export interface DueReminder {
  owner: string;
  key: string;
  due: string;
}

/** An entry that has fired, with what announcing it shows. */
export interface FiredReminder {
  owner: string;
  key: string;
  fired: string;
  /** Owner open, entry unhandled and accepted. */
  open: boolean;
  /** Fired today and still waiting for the user at the asked moment. */
  waiting: boolean;
  late: boolean;
  /** The notification title. */
  title: string;
  /** The banner title: the label, else the owner's title, else "Reminder". */
  name: string;
  /** The banner meta line. */
  meta: string;
}

/** What a banner needs of its owner; null when the owner is gone. */
export interface BannerOwner {
  task: boolean;
  type: string;
  slug: string;
  signature: string;
}

export interface DeliverySettings {
  notifications: boolean;
  lockScreenSafe: boolean;
}

/** A moment of the host's schedule, as the engine lists it (local instant). */
export interface ScheduledMoment {
  id: number;
  at: string;
}

export const SNOOZE_PRESETS = [
  { key: 'tomorrow', label: 'Tomorrow 09:00' },
  { key: 'next-week', label: 'Next week' },
  { key: '1h', label: 'In 1 hour' },
  { key: 'evening', label: 'This evening' },
] as const;

export type SnoozePreset = (typeof SNOOZE_PRESETS)[number]['key'];

export interface ReminderReads {
  due(now: string): DueReminder[];
  /**
   * Every fired entry. `dues` names, by entry handle, the moment an entry was
   * due when this page fired it (firing drops a used-up snooze); its meta line
   * and lateness count from that moment.
   */
  fired(now: string, lockScreenSafe: boolean, dues?: Readonly<Record<string, string>>): FiredReminder[];
  owner(id: string, key: string): BannerOwner | null;
  settings(): DeliverySettings;
  schedule(now: string, limit: number): ScheduledMoment[];
  snoozeTarget(preset: SnoozePreset, now: string): string;
}

export function engineReads(engine: EngineClient): ReminderReads {
  return {
    due: (now) => engine.call<DueReminder[]>('reminders.due', { now }),
    fired: (now, lockScreenSafe, dues = {}) =>
      engine.call<FiredReminder[]>('reminders.fired', { now, lockScreenSafe, dues }),
    owner: (id, key) => engine.call<BannerOwner | null>('reminders.owner', { id, key }),
    settings: () => engine.call<DeliverySettings>('reminders.settings'),
    schedule: (now, limit) => engine.call<ScheduledMoment[]>('reminders.schedule', { now, limit }),
    snoozeTarget: (preset, now) => engine.call<string>('reminders.snoozeTarget', { preset, now }),
  };
}

/** The handle of an entry in the loop's memory: owner identifier, "#", key. */
export function entryHandle(owner: string, key: string): string {
  return `${owner}#${key}`;
}

/**
 * Milliseconds of a zone-free instant read as a plain calendar count, for
 * differences between two instants; NaN when the text is no instant.
 */
export function wallClockMs(instant: string): number {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(instant);
  if (match === null) return Number.NaN;
  const [, y, mo, d, h, mi, s] = match;
  return Date.UTC(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s ?? 0));
}

/** Milliseconds since the Unix epoch of a zone-free instant read as local time here; NaN when it is no instant. */
export function localEpochMs(instant: string): number {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(instant);
  if (match === null) return Number.NaN;
  const [, y, mo, d, h, mi, s] = match;
  const date = new Date(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s ?? 0));
  // Years 0-99 would be read as 1900-1999.
  date.setFullYear(Number(y));
  return date.getTime();
}
