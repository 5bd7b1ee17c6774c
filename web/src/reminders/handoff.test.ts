import { describe, expect, it } from 'vitest';
import type { HostBridge } from '../core/host';
import { MAX_SCHEDULED, NativeHandOffController, NO_BRIDGE_MESSAGE, nativeSchedule, SCHEDULE_HORIZON_MS } from './native-handoff';
import { createNotify, type NotificationPlatform, type NotifyDeps } from './notify';
import { localEpochMs, type ScheduledMoment } from './reminder-reads';

const NOW = '2026-03-10T09:00:00';
const WALL = localEpochMs(NOW);

function local(ms: number): string {
  const d = new Date(ms);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

function scheduleOf(moments: string[]) {
  return {
    schedule: (_now: string, limit: number): ScheduledMoment[] =>
      [...moments].sort().slice(0, limit).map((at, i) => ({ id: i + 1, at })),
  };
}

describe('native schedule', () => {
  it('keeps the 60 earliest of 75 upcoming moments, numbered in time order, as epoch milliseconds', () => {
    const moments = Array.from({ length: 75 }, (_, i) => local(WALL + (75 - i) * 3600000));
    const schedule = nativeSchedule(scheduleOf(moments), NOW, WALL);
    expect(schedule).toHaveLength(MAX_SCHEDULED);
    expect(schedule.map((e) => e.id)).toEqual(Array.from({ length: 60 }, (_, i) => i + 1));
    expect(schedule.map((e) => e.at)).toEqual(Array.from({ length: 60 }, (_, i) => WALL + (i + 1) * 3600000));
  });

  it.each([
    { name: 'the present moment', at: WALL, kept: false },
    { name: 'one second ahead', at: WALL + 1000, kept: true },
    { name: '1830 days ahead', at: WALL + SCHEDULE_HORIZON_MS, kept: true },
    { name: '1831 days ahead', at: WALL + SCHEDULE_HORIZON_MS + 86400000, kept: false },
  ])('$name is kept: $kept', ({ at, kept }) => {
    expect(nativeSchedule(scheduleOf([local(at)]), NOW, WALL)).toEqual(kept ? [{ id: 1, at }] : []);
  });

  it('gives equal moments their own ids', () => {
    const at = local(WALL + 60000);
    expect(nativeSchedule(scheduleOf([at, at]), NOW, WALL)).toEqual([
      { id: 1, at: WALL + 60000 },
      { id: 2, at: WALL + 60000 },
    ]);
  });
});

function fakeHost(fail: string | null = null) {
  const calls: Array<[string, Record<string, unknown>]> = [];
  const host: HostBridge = {
    invoke: <T>(command: string, args: Record<string, unknown>) => {
      calls.push([command, args]);
      return (fail === null ? Promise.resolve({ native: true } as T) : Promise.reject(fail)) as Promise<T>;
    },
  };
  return { host, calls };
}

function controller(host: HostBridge | null, notifications: boolean, moments: string[] = []) {
  return new NativeHandOffController({
    host,
    reads: { ...scheduleOf(moments), settings: () => ({ notifications, lockScreenSafe: true }) },
    now: () => NOW,
    wall: () => WALL,
  });
}

describe('native hand-off', () => {
  it('hands over the schedule at locking when notifications are on, and takes it back on disable', async () => {
    const { host, calls } = fakeHost();
    const handOff = controller(host, true, [local(WALL + 60000)]);
    expect(handOff.handOffDisabled).toBe(false);
    await handOff.disable();
    expect(handOff.handOffDisabled).toBe(true);
    await handOff.handOff();
    expect(handOff.handOffDisabled).toBe(false);
    expect(calls).toEqual([
      ['nuvra_reminders', { action: 'disable', entries: null }],
      ['nuvra_reminders', { action: 'replace', entries: [{ id: 1, at: WALL + 60000 }] }],
    ]);
  });

  it('sends "disable" at locking when notifications are off', async () => {
    const { host, calls } = fakeHost();
    const handOff = controller(host, false, [local(WALL + 60000)]);
    await handOff.handOff();
    expect(calls).toEqual([['nuvra_reminders', { action: 'disable', entries: null }]]);
    expect(handOff.handOffDisabled).toBe(true);
  });

  it('passes a refusal on and leaves the flag as it was', async () => {
    const { host } = fakeHost('At most 60 upcoming notifications can be scheduled');
    const handOff = controller(host, true, [local(WALL + 60000)]);
    await expect(handOff.handOff()).rejects.toBe('At most 60 upcoming notifications can be scheduled');
    await expect(handOff.disable()).rejects.toBe('At most 60 upcoming notifications can be scheduled');
    expect(handOff.handOffDisabled).toBe(false);
  });

  it('refuses without a host bridge', async () => {
    await expect(controller(null, true).disable()).rejects.toThrow(NO_BRIDGE_MESSAGE);
  });
});

describe('notify', () => {
  function platform(permission: string) {
    const shown: Array<{ title: string; options: unknown; closed: boolean; onclick: ((event: Event) => void) | null }> = [];
    const Platform = class {
      static permission = permission;
      onclick: ((event: Event) => void) | null = null;
      closed = false;
      constructor(
        readonly title: string,
        readonly options?: unknown,
      ) {
        shown.push(this as unknown as (typeof shown)[number]);
      }
      close() {
        this.closed = true;
      }
    };
    return { Platform: Platform as unknown as NotificationPlatform, shown };
  }

  function deps(overrides: Partial<NotifyDeps>): NotifyDeps & { handoffs: string[] } {
    const handoffs: string[] = [];
    return {
      inHost: false,
      notificationsOn: () => true,
      handOffDisabled: () => true,
      handoff: (action) => {
        handoffs.push(action);
        return Promise.reject(new Error('host gone'));
      },
      platform: () => undefined,
      focusWindow: () => {},
      handoffs,
      ...overrides,
    };
  }

  it.each([
    { name: 'notifications on, schedule taken back', on: true, disabled: true, result: true },
    { name: 'notifications off', on: false, disabled: true, result: false },
    { name: 'schedule still with the host', on: true, disabled: false, result: false },
  ])('inside the host tells the host "due" only with $name', ({ on, disabled, result }) => {
    const d = deps({ inHost: true, notificationsOn: () => on, handOffDisabled: () => disabled });
    expect(createNotify(d)('Call Alex')).toBe(result);
    expect(d.handoffs).toEqual(result ? ['due'] : []);
  });

  it.each([
    { permission: 'granted', result: true },
    { permission: 'default', result: false },
    { permission: 'denied', result: false },
  ])('outside the host shows a notification only with permission $permission', ({ permission, result }) => {
    const { Platform, shown } = platform(permission);
    const opened: string[] = [];
    const notify = createNotify(deps({ platform: () => Platform }));
    expect(notify('Reminder · 09:30', { tag: 'item:a#r1', onClick: () => opened.push('item:a') })).toBe(result);
    expect(shown).toHaveLength(result ? 1 : 0);
    if (!result) return;
    expect(shown[0]!.title).toBe('Reminder · 09:30');
    expect(shown[0]!.options).toEqual({ tag: 'item:a#r1' });
    shown[0]!.onclick!(new Event('click'));
    expect(opened).toEqual(['item:a']);
    expect(shown[0]!.closed).toBe(true);
  });

  it('answers false without a platform and when showing throws', () => {
    expect(createNotify(deps({}))('x')).toBe(false);
    const Throwing = class {
      static permission = 'granted';
      constructor() {
        throw new Error('not allowed');
      }
    } as unknown as NotificationPlatform;
    expect(createNotify(deps({ platform: () => Throwing }))('x')).toBe(false);
  });
});
