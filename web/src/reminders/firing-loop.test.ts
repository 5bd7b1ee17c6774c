import { describe, expect, it } from 'vitest';
import type { RunResult } from '../ops/types';
import { ANNOUNCE_LIMIT_MS, FIRE_BATCH, FiringLoop, RETRY_MS, startFiringLoop, type Announcement, type LoopScheduler } from './firing-loop';
import type { DueReminder, FiredReminder } from './reminder-reads';

// A small stand-in for the vault: entries with a due moment that fire when the
// loop runs `reminder.fire`, and a state number that moves with every change.
interface FakeEntry {
  owner: string;
  key: string;
  due: string;
  /** Replaces `due` until the entry fires. */
  snoozed?: string;
  fired?: string;
  handled?: boolean;
  closed?: boolean;
  /** Snoozed past now: fired but not waiting. */
  snoozedPast?: boolean;
}

type FireMode = 'ok' | 'fails' | 'throws' | 'hangs';

const MINUTE = 60000;
const START = Date.UTC(2026, 2, 10, 9, 0, 0);

function instant(ms: number): string {
  return new Date(ms).toISOString().slice(0, 19);
}

class World {
  entries: FakeEntry[] = [];
  state = 1;
  wall = START;
  visible = true;
  mode: FireMode = 'ok';
  fireCalls: Array<Record<string, unknown>> = [];
  notified: Announcement[] = [];
  banners: Announcement[] = [];
  pending: Array<() => void> = [];
  batches: number[] = [];

  add(entry: FakeEntry): this {
    this.entries.push(entry);
    this.state++;
    return this;
  }

  entry(owner: string, key: string): FakeEntry {
    return this.entries.find((e) => e.owner === owner && e.key === key)!;
  }

  change(owner: string, key: string, patch: Partial<FakeEntry>): void {
    Object.assign(this.entry(owner, key), patch);
    this.state++;
  }

  now(): string {
    return instant(this.wall);
  }

  due(now: string): DueReminder[] {
    const effective = (e: FakeEntry) => e.snoozed ?? e.due;
    return this.entries
      .filter((e) => !e.closed && !e.handled && effective(e) <= now && (e.fired === undefined || e.fired < effective(e)))
      .map((e) => ({ owner: e.owner, key: e.key, due: effective(e) }));
  }

  fired(dues: Readonly<Record<string, string>> = {}): FiredReminder[] {
    return this.entries
      .filter((e) => e.fired !== undefined)
      .map((e) => ({
        owner: e.owner,
        key: e.key,
        fired: e.fired!,
        open: !e.closed && !e.handled,
        waiting: !e.closed && !e.handled && !e.snoozedPast,
        late: false,
        title: 'Reminder',
        name: `${e.owner} ${e.key}`,
        meta: `Reminder · ${(dues[`${e.owner}#${e.key}`] ?? e.snoozed ?? e.due).slice(11, 16)}`,
      }));
  }

  fire(args: Record<string, unknown>): Promise<RunResult | undefined> {
    this.fireCalls.push(args);
    const apply = (): RunResult => {
      this.change(String(args.id), String(args.key), { fired: String(args.at), snoozed: undefined });
      return { txId: 't', op: 'reminder.fire', actor: { who: 'rule' }, at: String(args.at), changes: [], undoable: false, activity: [] };
    };
    switch (this.mode) {
      case 'ok':
        return Promise.resolve(apply());
      case 'fails':
        return Promise.resolve(undefined);
      case 'throws':
        return Promise.reject(new Error('storage failed'));
      case 'hangs':
        return new Promise((resolve) => this.pending.push(() => resolve(apply())));
    }
  }

  /** The batch of the loop: every call in order, as one save. */
  fireBatch(list: Array<Record<string, unknown>>): Promise<Array<RunResult | undefined>> {
    this.batches.push(list.length);
    return Promise.all(list.map((args) => this.fire(args)));
  }

  loop(inputQuiet?: () => Promise<void>): FiringLoop {
    return new FiringLoop({
      ...(inputQuiet && { inputQuiet }),
      reads: { due: (now) => this.due(now), fired: (_now, _safe, dues) => this.fired(dues), settings: () => ({ notifications: false, lockScreenSafe: true }) },
      stateKey: () => this.state,
      now: () => this.now(),
      wall: () => this.wall,
      fireRules: (_op, list) => this.fireBatch(list),
      visible: () => this.visible,
      notify: (a) => this.notified.push(a),
      showBanner: (a) => this.banners.push(a),
    });
  }
}

const shown = (world: World) => world.banners.map((a) => `${a.owner}#${a.key}@${a.fired.slice(11, 16)}`);

describe('firing loop', () => {
  it('fires due entries in list order and announces each newly fired one once', async () => {
    const world = new World()
      .add({ owner: 'item:a', key: 'r1', due: instant(START) })
      .add({ owner: 'item:a', key: 'r2', due: instant(START) })
      .add({ owner: 'item:b', key: 'r1', due: instant(START + MINUTE) });
    const loop = world.loop();
    await loop.tick();
    expect(world.fireCalls).toEqual([
      { id: 'item:a', key: 'r1', at: '2026-03-10T09:00:00' },
      { id: 'item:a', key: 'r2', at: '2026-03-10T09:00:00' },
    ]);
    expect(shown(world)).toEqual(['item:a#r1@09:00', 'item:a#r2@09:00']);
    expect(world.notified).toHaveLength(2);
    await loop.tick();
    expect(world.banners).toHaveLength(2);
    world.wall += MINUTE;
    await loop.tick();
    expect(shown(world)).toEqual(['item:a#r1@09:00', 'item:a#r2@09:00', 'item:b#r1@09:01']);
    // One batch per tick that found something due.
    expect(world.batches).toEqual([2, 1]);
  });

  it('fires a backlog in batches of a bounded size, in list order, announcing every entry', async () => {
    const world = new World();
    const count = FIRE_BATCH * 2 + 1;
    for (let n = 0; n < count; n++) world.add({ owner: `item:${String(n).padStart(3, '0')}`, key: 'r1', due: instant(START) });
    await world.loop().tick();
    expect(world.batches).toEqual([FIRE_BATCH, FIRE_BATCH, 1]);
    expect(world.fireCalls.map((args) => args.id)).toEqual(world.entries.map((e) => e.owner));
    expect(world.banners).toHaveLength(count);
  });

  it('holds a backlog while the user types and then fires all of it in order, nothing lost', async () => {
    const world = new World();
    const count = FIRE_BATCH * 2 + 3;
    for (let n = 0; n < count; n++) world.add({ owner: `item:${String(n).padStart(3, '0')}`, key: 'r1', due: instant(START) });
    // The user types: each batch's wait stays open until the test ends it.
    const waits: Array<() => void> = [];
    const loop = world.loop(() => new Promise((resolve) => waits.push(resolve)));
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    const ticking = loop.tick();
    await settle();
    // Ticks meanwhile (the timer's, the page showing) neither fire nor duplicate anything.
    await loop.tick();
    await loop.tick();
    expect(world.fireCalls).toEqual([]);
    expect(waits).toHaveLength(1);
    // A pause (a second on) lets one batch go; the next waits for the next pause.
    world.wall += 1000;
    waits.shift()!();
    await settle();
    expect(world.batches).toEqual([FIRE_BATCH]);
    expect(waits).toHaveLength(1);
    while (waits.length > 0) {
      world.wall += 1000;
      waits.shift()!();
      await settle();
    }
    await ticking;
    expect(world.batches).toEqual([FIRE_BATCH, FIRE_BATCH, 3]);
    expect(world.fireCalls.map((args) => args.id)).toEqual(world.entries.map((e) => e.owner));
    // Each batch fired at the moment it went, not when the tick began.
    const firedAt = (second: number) => `2026-03-10T09:00:0${second}`;
    expect(world.entries.map((e) => e.fired)).toEqual([
      ...Array<string>(FIRE_BATCH).fill(firedAt(1)),
      ...Array<string>(FIRE_BATCH).fill(firedAt(2)),
      ...Array<string>(3).fill(firedAt(3)),
    ]);
    expect(shown(world)).toEqual(world.entries.map((e) => `${e.owner}#r1@09:00`));
  });

  it('fires nothing once stopped while a batch waits for the user to pause', async () => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START) });
    let pause = () => {};
    const loop = world.loop(() => new Promise((resolve) => (pause = resolve)));
    const ticking = loop.tick();
    await Promise.resolve();
    loop.stop();
    pause();
    await ticking;
    expect(world.fireCalls).toEqual([]);
  });

  it('does not announce again what had fired before it started, only a later firing', async () => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START - MINUTE), fired: instant(START - MINUTE) });
    const loop = world.loop();
    await loop.tick();
    expect(world.fireCalls).toEqual([]);
    expect(world.banners).toEqual([]);
    // Snoozed to a moment after its firing: due again, fired again, announced.
    world.change('item:a', 'r1', { due: instant(START + MINUTE) });
    world.wall += MINUTE;
    await loop.tick();
    expect(shown(world)).toEqual(['item:a#r1@09:01']);
  });

  it('shows a snoozed reminder with the moment it was snoozed to, which firing drops', async () => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START), fired: instant(START) });
    const loop = world.loop();
    world.change('item:a', 'r1', { snoozed: instant(START + 30 * MINUTE) });
    world.wall += 30 * MINUTE;
    await loop.tick();
    expect(world.entry('item:a', 'r1').snoozed).toBeUndefined();
    expect(world.banners.map((a) => a.meta)).toEqual(['Reminder · 09:30']);
  });

  it.each<FireMode>(['fails', 'throws'])('waits five minutes before trying an entry whose firing %s', async (mode) => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START) });
    world.mode = mode;
    const loop = world.loop();
    await loop.tick();
    expect(world.fireCalls).toHaveLength(1);
    expect(world.banners).toEqual([]);
    world.mode = 'ok';
    world.wall += RETRY_MS - 1000;
    await loop.tick();
    expect(world.fireCalls).toHaveLength(1);
    world.wall += 1000;
    await loop.tick();
    expect(world.fireCalls).toHaveLength(2);
    expect(world.banners).toHaveLength(1);
  });

  it('never fires an entry twice while its firing runs, and drops overlapping ticks', async () => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START) });
    world.mode = 'hangs';
    const loop = world.loop();
    const first = loop.tick();
    await Promise.resolve();
    await loop.tick();
    await loop.tick();
    expect(world.fireCalls).toHaveLength(1);
    world.pending.shift()!();
    await first;
    await loop.tick();
    expect(world.fireCalls).toHaveLength(1);
    expect(world.banners).toHaveLength(1);
  });

  it.each([
    { age: ANNOUNCE_LIMIT_MS - MINUTE, announced: true },
    { age: ANNOUNCE_LIMIT_MS, announced: true },
    { age: ANNOUNCE_LIMIT_MS + 1000, announced: false },
  ])('announces a firing that arrives $age ms old: $announced', async ({ age, announced }) => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START - 2 * ANNOUNCE_LIMIT_MS) });
    world.entries[0]!.fired = instant(START - 3 * ANNOUNCE_LIMIT_MS);
    const loop = world.loop();
    // Another window's older change arrives with a newer `fired`.
    world.change('item:a', 'r1', { fired: instant(START - age) });
    await loop.tick();
    expect(world.banners).toHaveLength(announced ? 1 : 0);
    expect(world.notified).toHaveLength(announced ? 1 : 0);
  });

  it.each([
    { name: 'handled', patch: { handled: true } },
    { name: 'owner closed', patch: { closed: true } },
  ])('keeps quiet about a new firing when the entry is $name', async ({ patch }) => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START) });
    const loop = world.loop();
    world.change('item:a', 'r1', { fired: instant(START), ...patch });
    await loop.tick();
    expect(world.banners).toEqual([]);
    expect(world.notified).toEqual([]);
  });

  it.each([
    { name: 'still waiting', meanwhile: () => {}, expected: ['item:a#r1@09:00'] },
    { name: 'handled meanwhile', meanwhile: (w: World) => w.change('item:a', 'r1', { handled: true }), expected: [] },
    { name: 'snoozed past now', meanwhile: (w: World) => w.change('item:a', 'r1', { snoozedPast: true }), expected: [] },
    {
      name: 're-fired meanwhile',
      meanwhile: (w: World) => w.change('item:a', 'r1', { fired: instant(START + MINUTE), due: instant(START + MINUTE) }),
      expected: ['item:a#r1@09:01'],
    },
  ])('defers a banner while hidden and shows it when visible if $name', async ({ meanwhile, expected }) => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START) });
    world.visible = false;
    const loop = world.loop();
    await loop.tick();
    expect(world.notified).toHaveLength(1);
    expect(world.banners).toEqual([]);
    expect(loop.deferred).toHaveLength(1);
    meanwhile(world);
    world.wall += MINUTE;
    world.visible = true;
    await loop.tick();
    expect(shown(world)).toEqual(expected);
    expect(loop.deferred).toEqual([]);
  });

  it('ticks at start, on its timer and when the page shows, and not at all once stopped', async () => {
    const world = new World().add({ owner: 'item:a', key: 'r1', due: instant(START) });
    world.mode = 'fails';
    const triggers: Array<() => void> = [];
    const scheduler: LoopScheduler = {
      every: (run) => (triggers.push(run), () => {}),
      onVisible: (run) => (triggers.push(run), () => {}),
    };
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
    const stop = startFiringLoop(
      {
        reads: { due: (now) => world.due(now), fired: () => world.fired(), settings: () => ({ notifications: false, lockScreenSafe: true }) },
        stateKey: () => world.state,
        now: () => world.now(),
        wall: () => world.wall,
        fireRules: (_op, list) => world.fireBatch(list),
        visible: () => true,
        notify: () => {},
        showBanner: (a) => world.banners.push(a),
      },
      scheduler,
    );
    await settle();
    expect(world.fireCalls).toHaveLength(1);
    for (const trigger of triggers) {
      world.wall += RETRY_MS;
      trigger();
      await settle();
    }
    expect(world.fireCalls).toHaveLength(3);
    stop();
    for (const trigger of triggers) {
      world.wall += RETRY_MS;
      trigger();
      await settle();
    }
    expect(world.fireCalls).toHaveLength(3);
  });
});
