import { describe, expect, it } from 'vitest';
import {
  noMatchCause,
  pressQuick,
  readNumberAnswer,
  removeClause,
  toggleNegation,
  toggleValue,
  type FilterClause,
  type QuickFilter,
} from './filter-rules';

const status: FilterClause = { raw: 'status:waiting', known: true, key: 'status', negated: false, values: ['waiting'] };
const today: FilterClause = { raw: 'day:today', known: true, key: 'day', negated: false, values: ['today'], quick: true };
const unknown: FilterClause = { raw: 'colour:red', known: false };
const quick = (pressed: string | null): QuickFilter[] =>
  [
    ['today', 'day:today'],
    ['overdue', 'day:overdue'],
    ['waiting', 'status:waiting'],
    ['no-date', 'day:none'],
  ].map(([key, clause]) => ({ key: key!, label: key!, clause: clause!, count: 0, pressed: key === pressed }));

describe('filter bar rules', () => {
  it('reads the number dialog answer', () => {
    const cases: [string, string | null][] = [
      ['', ''],
      ['10', '10'],
      ['>10', '>10'],
      ['< 5', '<5'],
      ['1–5', '1..5'],
      ['1 - 5', '1..5'],
      ['1..5', '1..5'],
      ['1.500', '1500'],
      ['2,5', '2.5'],
      ['1.234,5', '1234.5'],
      ['ten', null],
      ['1-5', null],
      ['>', null],
      ['1–', null],
    ];
    for (const [answer, value] of cases) expect(readNumberAnswer(answer), answer).toBe(value);
  });

  it('replaces the pressed quick filter and keeps the other clauses', () => {
    expect(pressQuick([today, status], quick('today'), 'overdue')).toEqual([
      { known: true, key: 'status', negated: false, values: ['waiting'] },
      { known: true, key: 'day', negated: false, values: ['overdue'] },
    ]);
    expect(pressQuick([today, unknown], quick('today'), 'today')).toEqual([{ known: false, raw: 'colour:red' }]);
  });

  it('toggles values and negation, and removes a clause with its last value', () => {
    expect(toggleValue([status], 'status', 'doing')).toEqual([{ known: true, key: 'status', negated: false, values: ['waiting', 'doing'] }]);
    expect(toggleValue([status, unknown], 'status', 'waiting')).toEqual([{ known: false, raw: 'colour:red' }]);
    expect(toggleValue([], 'project', 'none')).toEqual([{ known: true, key: 'project', negated: false, values: ['none'] }]);
    expect(toggleNegation([status], 'status')).toEqual([{ known: true, key: 'status', negated: true, values: ['waiting'] }]);
    expect(removeClause([status, unknown], 0)).toEqual([{ known: false, raw: 'colour:red' }]);
  });

  it('names the cause of an empty list', () => {
    expect(noMatchCause(0, 3, 'bank', false)).toBe('search');
    expect(noMatchCause(0, 0, 'bank', true)).toBe('filters');
    expect(noMatchCause(0, 0, '', true)).toBe('filters');
    expect(noMatchCause(0, 0, '', false)).toBeNull();
    expect(noMatchCause(2, 3, 'bank', true)).toBeNull();
  });
});
