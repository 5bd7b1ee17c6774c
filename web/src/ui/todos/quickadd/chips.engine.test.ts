// The chips of real parses: the engine's parser and date labels feed the
// field's chip rules, so a change of either shows up here.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { EngineClient } from '../../../core/engine';
import { loadEngineForNode } from '../../../core/load-engine.node';
import { EMPTY_CATALOG } from '../catalog';
import { engineChipLabels, parseLine } from './chip-labels';
import { KEEP_DEFAULTS, captureHelp, shownChips } from './chips';

const today = '2026-03-10'; // a Tuesday

describe('chips of real parses', () => {
  let engine: EngineClient;
  let homeId = '';
  beforeAll(async () => {
    engine = await loadEngineForNode();
    engine.call('engine.open', { document: engine.call('vault.defaultDocument') });
    const args = engine.call('ops.withIds', { op: 'page.create', args: { type: 'place', title: 'Home' }, nowMs: 0 });
    const call = { opId: 'op1', op: 'page.create', args, at: '2026-03-01T09:00:00', actor: { who: 'mervo', device: 'mac' } };
    engine.call('engine.prepare', { call, nowMs: 0 });
    engine.call('engine.adopt');
    homeId = (args as { id: string }).id;
  });
  afterAll(() => engine.dispose());

  const catalog = () => ({ ...EMPTY_CATALOG, places: [{ id: homeId, slug: 'home', title: 'Home', color: null, archived: false }] });
  const labelsOf = (text: string, defaults: Record<string, unknown> = {}) =>
    shownChips(parseLine(engine, text, today), defaults, KEEP_DEFAULTS, today, engineChipLabels(engine, today, catalog)).map(
      (chip) => chip.label,
    );

  it.each<[string, Record<string, unknown>, string[]]>([
    ['Call mum tomorrow 18:00 #home remind 17:30', { day: today }, ['Wed 11. 3. 18:00', '30 min', 'Home', 'Remind 17:30']],
    ['Call Alex #home fri 17:00 remind 1h', {}, ['Home', 'Fri 13. 3. 17:00', '30 min', 'Remind 16:00']],
    ['Standup every day 9:30', {}, ['Every day', 'Today 09:30', '30 min']],
    ['Review for 1,5 h tomorrow', {}, ['90 min', 'Wed 11. 3.']],
    ['Pay rent due 1. 12.', { day: today }, ['Today', 'Due Tue 1. 12.']],
    ['Meet #unknowntag', {}, ['#unknowntag ?']],
    ['Lunch 12.30', { day: '2026-03-11' }, ['Tomorrow']],
    ['Dentist remind at 8:15 thu', {}, ['Remind 08:15', 'Thu 12. 3.']],
    ['Write report every monday 9:00', { day: today }, ['Every week', 'Mon 09:00', '30 min']],
    ['Standup every weekday', {}, ['Every weekday']],
    ['Water plants every 3 days', {}, ['Every 3 days']],
    ['Zalivaj vsaka 2 tedna', {}, ['Every 2 weeks']],
    ['Taxes every last day of the month', {}, ['Every month · last day']],
    ['Call in 2 weeks', { day: today }, ['Tue 24. 3.']],
  ])('%s', (text, defaults, labels) => {
    expect(labelsOf(text, defaults)).toEqual(labels);
  });

  it('takes a chip back so the next parse keeps its words in the title', () => {
    const text = 'Call fri';
    const parse = parseLine(engine, text, today);
    const day = parse?.chips.find((chip) => chip.kind === 'day');
    const back = engine.call<string>('quickadd.takeBack', { text, chip: { start: day?.start, end: day?.end } });
    expect(back).toBe('Call "fri"');
    expect(labelsOf(back)).toEqual([]);
    expect(parseLine(engine, back, today)?.title).toBe('Call "fri"');
  });

  it('lists the raw words of the parse on the capture help line', () => {
    expect(captureHelp(parseLine(engine, 'Call Ana tomorrow 9:00 #home', today))).toBe('tomorrow · 9:00 · #home');
  });
});
