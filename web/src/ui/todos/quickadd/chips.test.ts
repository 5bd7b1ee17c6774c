import { describe, expect, it } from 'vitest';
import {
  KEEP_DEFAULTS,
  captureHelp,
  highlightSegments,
  reminderClock,
  shownChips,
  submittedDefaults,
  type ChipLabels,
  type ParseChip,
  type ParseResult,
} from './chips';

const today = '2026-03-10';
const labels: ChipLabels = {
  shortDay: (day) => `short(${day})`,
  dayTimeWord: (day, time) => `word(${day ?? '-'} ${time})`,
  context: (id) =>
    id === 'place:home' ? { title: 'Home', color: null } : id === 'project:garden' ? { title: 'Garden', color: 'teal' } : null,
  repeat: (rule) => ({ daily: 'Every day', weekly: 'Every week', monthly: 'Every month', yearly: 'Every year' })[rule] ?? '',
};

function parse(chips: ParseChip[], rest: Partial<ParseResult> = {}): ParseResult {
  return { kind: 'todo', title: 'Call mum', people: [], chips, ...rest };
}
const chip = (kind: string, start: number, raw: string, value?: string, id?: string): ParseChip => ({
  kind,
  start,
  end: start + raw.length,
  raw,
  ...(value !== undefined && { value }),
  ...(id !== undefined && { id }),
});
const labelsOf = (p: ParseResult | null, defaults: Record<string, unknown> = {}, removed = KEEP_DEFAULTS) =>
  shownChips(p, defaults, removed, today, labels).map((c) => c.label);

describe('parse chip labels', () => {
  it('labels the line of the acceptance example', () => {
    // "Call mum tomorrow 18:00 #home remind 17:30"
    const result = parse(
      [
        chip('day', 9, 'tomorrow', '2026-03-11'),
        chip('time', 18, '18:00', '18:00'),
        chip('context', 24, '#home', 'home', 'place:home'),
        chip('reminder', 30, 'remind 17:30', '17:30'),
      ],
      { day: '2026-03-11', time: '18:00', duration: 30, context: 'place:home', reminder: { at: '2026-03-11T17:30:00' } },
    );
    expect(labelsOf(result)).toEqual(['short(2026-03-11) 18:00', '30 min', 'Home', 'Remind 17:30']);
  });

  it.each<[string, ParseResult, string[]]>([
    ['a time without a day chip uses the day-and-time word', parse([chip('time', 0, '9:30', '09:30')], { time: '09:30', day: today, duration: 30 }), ['word(2026-03-10 09:30)', '30 min']],
    ['a written duration gets no extra chip', parse([chip('time', 0, '9:30', '09:30'), chip('duration', 5, 'for 1h', '60')], { time: '09:30', day: today, duration: 60 }), ['word(2026-03-10 09:30)', '60 min']],
    ['a day without time', parse([chip('day', 0, 'fri', '2026-03-13')], { day: '2026-03-13' }), ['short(2026-03-13)']],
    ['deadline', parse([chip('deadline', 0, 'due 1. 12.', '2026-12-01')], { deadline: '2026-12-01' }), ['Due short(2026-12-01)']],
    ['repeat words', parse(['day', 'week', 'month', 'year'].map((unit, i) => chip('repeat', i * 10, `every ${unit}`, ['daily', 'weekly', 'monthly', 'yearly'][i])), { repeat: 'daily' }), ['Every day', 'Every week', 'Every month', 'Every year']],
    ['an unknown repeat key has no label and no chip', parse([chip('repeat', 0, 'every fortnight', 'fortnightly')]), []],
    ['unknown tag', parse([chip('unknown-tag', 5, '#zzz', 'zzz')]), ['#zzz ?']],
    ['people are left out', parse([chip('person', 0, '@ana', 'ana', 'person:ana')], { people: ['person:ana'] }), []],
    ['an offset reminder counts from the time on the day', parse([chip('time', 0, '17:00', '17:00'), chip('reminder', 6, 'remind 1h', '-60')], { time: '17:00', day: today, duration: 30, reminder: { offset: -60 } }), ['word(2026-03-10 17:00)', '30 min', 'Remind 16:00']],
    ['an offset reminder without any day reads "Remind"', parse([chip('reminder', 0, 'remind 1h', '-60')], { reminder: { offset: -60 } }), ['Remind']],
    ['a known context shows its title', parse([chip('context', 0, '#garden', 'garden', 'project:garden')], { context: 'project:garden' }), ['Garden']],
  ])('%s', (_, result, expected) => {
    expect(labelsOf(result)).toEqual(expected);
  });

  it('speaks a parse chip as its label and how to remove it', () => {
    const [shown] = shownChips(parse([chip('day', 0, 'fri', '2026-03-13')], { day: '2026-03-13' }), {}, KEEP_DEFAULTS, today, labels);
    expect(shown?.spoken).toBe('short(2026-03-13). Remove from the parse');
  });
});

describe('default chips', () => {
  const tomorrow = { day: '2026-03-11' };
  it.each<[string, ParseResult | null, Record<string, unknown>, typeof KEEP_DEFAULTS, string[]]>([
    ['today default on an empty line', null, { day: today }, KEEP_DEFAULTS, ['Today']],
    ['tomorrow default', null, tomorrow, KEEP_DEFAULTS, ['Tomorrow']],
    ['a later default day shows its short label', null, { day: '2026-03-20' }, KEEP_DEFAULTS, ['short(2026-03-20)']],
    ['a parsed day replaces the default day', parse([chip('day', 0, 'fri', '2026-03-13')], { day: '2026-03-13' }), { day: today }, KEEP_DEFAULTS, ['short(2026-03-13)']],
    ['a parsed time also replaces it', parse([chip('time', 0, '9:00', '09:00')], { time: '09:00', day: today, duration: 30 }), { day: today }, KEEP_DEFAULTS, ['word(2026-03-10 09:00)', '30 min']],
    ['a removed default day stays away', null, { day: today }, { day: true, context: false }, []],
    ['default context with its title first after the day', null, { day: today, context: 'project:garden' }, KEEP_DEFAULTS, ['Today', 'Garden']],
    ['a default project counts as context', null, { project: 'project:garden' }, KEEP_DEFAULTS, ['Garden']],
    ['a parsed context replaces the default', parse([chip('context', 0, '#home', 'home', 'place:home')], { context: 'place:home' }), { context: 'project:garden' }, KEEP_DEFAULTS, ['Home']],
    ['a removed default context stays away', null, { context: 'project:garden' }, { day: false, context: true }, []],
  ])('%s', (_, result, defaults, removed, expected) => {
    expect(labelsOf(result, defaults, removed)).toEqual(expected);
  });

  it('speaks and colours default chips', () => {
    const shown = shownChips(null, { day: today, context: 'project:garden' }, KEEP_DEFAULTS, today, labels);
    expect(shown.map((c) => [c.source, c.spoken, c.color])).toEqual([
      ['default-day', 'Today, the default. Remove it', null],
      ['default-context', 'Garden, the default. Remove it', 'teal'],
    ]);
  });
});

describe('submitted defaults', () => {
  const defaults = { day: today, evening: today, context: 'project:garden', project: 'project:garden', inbox: false };
  it.each<[typeof KEEP_DEFAULTS, Record<string, unknown>]>([
    [KEEP_DEFAULTS, defaults],
    [{ day: true, context: false }, { evening: today, context: 'project:garden', project: 'project:garden', inbox: false }],
    [{ day: false, context: true }, { day: today, evening: today, inbox: false }],
  ])('removed %j', (removed, expected) => {
    expect(submittedDefaults(defaults, removed)).toEqual(expected);
  });
});

describe('reminder clock', () => {
  it.each<[Partial<ParseResult>, string | null, string | null]>([
    [{ reminder: { at: '2026-03-11T17:30:00' } }, null, '17:30'],
    [{ reminder: { at: '08:15' } }, null, '08:15'],
    [{ reminder: { offset: -15 }, time: '00:10' }, today, '23:55'],
    [{ reminder: { offset: -60 } }, today, '08:00'],
    [{ reminder: { offset: -60 } }, null, null],
    [{}, today, null],
  ])('%j on %s → %s', (rest, day, clock) => {
    expect(reminderClock(parse([], rest), day)).toBe(clock);
  });
});

describe('highlight and help line', () => {
  it('cuts the text at chip and suggestion spans', () => {
    const text = 'Call ana fri #home';
    const result = parse([chip('day', 9, 'fri', '2026-03-13'), chip('context', 13, '#home', 'home', 'place:home')], {
      suggestion: { id: 'person:ana', label: 'Link @Ana?', word: 'ana', start: 5, end: 8, insert: '@ana' },
    });
    expect(highlightSegments(text, result)).toEqual([
      { text: 'Call ', kind: null },
      { text: 'ana', kind: 'suggestion' },
      { text: ' ', kind: null },
      { text: 'fri', kind: 'day' },
      { text: ' ', kind: null },
      { text: '#home', kind: 'context' },
    ]);
    expect(highlightSegments(text, null)).toEqual([{ text, kind: null }]);
  });

  it('keeps out-of-range spans from breaking the text', () => {
    expect(highlightSegments('ab', parse([chip('day', 1, 'bcd', '2026-03-13')]))).toEqual([
      { text: 'a', kind: null },
      { text: 'b', kind: 'day' },
    ]);
  });

  it.each<[ParseResult | null, string]>([
    [null, 'Add a title. Dates and projects are optional.'],
    [parse([]), 'Add a title. Dates and projects are optional.'],
    [parse([chip('day', 0, 'tomorrow', '2026-03-11'), chip('time', 9, '9:00', '09:00')]), 'tomorrow · 9:00'],
  ])('help line of %j', (result, help) => {
    expect(captureHelp(result)).toBe(help);
  });
});
