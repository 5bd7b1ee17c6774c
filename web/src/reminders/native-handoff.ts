// The hand-off to the desktop host: while the vault is locked the host holds a
// schedule of bare moments and raises content-free notifications; when the
// vault opens the page takes the schedule back and delivers itself.
import type { NativeHandOff } from '../app/build-services';
import type { HostBridge } from '../core/host';
import { localEpochMs, type ReminderReads } from './reminder-reads';

export const NO_BRIDGE_MESSAGE = 'Native notifications are available in the installed app';
export const MAX_SCHEDULED = 60;
export const SCHEDULE_HORIZON_MS = 158112000000;

export type HandOffAction = 'disable' | 'replace' | 'due';

/** A moment handed to the host: an id from 1 and milliseconds since the Unix epoch. */
export interface NativeEntry {
  id: number;
  at: number;
}

export interface HandOffDeps {
  host: HostBridge | null;
  reads: Pick<ReminderReads, 'schedule' | 'settings'>;
  /** The clock's current instant. */
  now(): string;
  /** The real clock in milliseconds since the epoch. */
  wall(): number;
}

/**
 * The schedule the host gets at locking: the upcoming effective due moments as
 * the engine lists them, read as local time, later than `wall` and at most
 * 1830 days after it, the earliest 60 numbered from 1.
 */
export function nativeSchedule(reads: Pick<ReminderReads, 'schedule'>, now: string, wall: number): NativeEntry[] {
  // A few more than kept, in case the local reading drops some at a clock change.
  const moments = reads
    .schedule(now, MAX_SCHEDULED * 2)
    .map((moment) => localEpochMs(moment.at))
    .filter((at) => Number.isFinite(at) && at > wall && at <= wall + SCHEDULE_HORIZON_MS)
    .sort((a, b) => a - b)
    .slice(0, MAX_SCHEDULED);
  return moments.map((at, index) => ({ id: index + 1, at }));
}

export class NativeHandOffController implements NativeHandOff {
  readonly #deps: HandOffDeps;
  /** True once the page has taken the schedule back from the host. */
  #disabled = false;

  constructor(deps: HandOffDeps) {
    this.#deps = deps;
  }

  get handOffDisabled(): boolean {
    return this.#disabled;
  }

  /** Calls the host's reminder command and keeps the flag in step with a successful answer. */
  async handoff(action: HandOffAction, entries: NativeEntry[] | null = null): Promise<unknown> {
    const host = this.#deps.host;
    if (host === null) throw new Error(NO_BRIDGE_MESSAGE);
    const status = await host.invoke('nuvra_reminders', { action, entries });
    if (action === 'disable') this.#disabled = true;
    else if (action === 'replace') this.#disabled = false;
    return status;
  }

  async disable(): Promise<void> {
    await this.handoff('disable');
  }

  /** Before locking: the upcoming schedule when notifications are on, else nothing. */
  async handOff(): Promise<void> {
    if (!this.#deps.reads.settings().notifications) {
      await this.handoff('disable');
      return;
    }
    await this.handoff('replace', nativeSchedule(this.#deps.reads, this.#deps.now(), this.#deps.wall()));
  }
}
