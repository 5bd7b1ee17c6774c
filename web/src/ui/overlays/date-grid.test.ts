import { describe, expect, it } from 'vitest';
import { addDays, datePresets, monthGrid, shiftMonth, weekdayIndex } from './date-grid';

describe('date grid', () => {
  it.each([
    ['2026-12-16', 1, '2026-12-17'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2024-02-28', 1, '2024-02-29'],
    ['2026-03-29', -1, '2026-03-28'],
    ['2026-10-25', 7, '2026-11-01'],
  ])('%s plus %i days is %s', (day, n, result) => {
    expect(addDays(day, n)).toBe(result);
  });

  it('starts a month on the Monday on or before its first day and shows 42 days', () => {
    const grid = monthGrid('2026-12');
    expect(grid).toHaveLength(42);
    expect(grid[0]).toEqual({ day: '2026-11-30', inMonth: false, weekend: false });
    expect(grid[1]).toEqual({ day: '2026-12-01', inMonth: true, weekend: false });
    expect(grid[5]?.weekend).toBe(true);
    expect(grid[41]?.day).toBe('2027-01-10');
    expect(monthGrid('2026-06')[0]?.day).toBe('2026-06-01');
  });

  it.each([
    ['2026-12', 1, '2027-01'],
    ['2026-01', -1, '2025-12'],
    ['2026-05', 0, '2026-05'],
  ])('%s shifted by %i is %s', (month, n, result) => {
    expect(shiftMonth(month, n)).toBe(result);
  });

  it.each([
    ['2026-12-16', ['2026-12-16', '2026-12-17', '2026-12-19', '2026-12-21']],
    ['2026-12-19', ['2026-12-19', '2026-12-20', '2026-12-19', '2026-12-21']],
    ['2026-12-20', ['2026-12-20', '2026-12-21', '2026-12-20', '2026-12-21']],
    ['2026-12-21', ['2026-12-21', '2026-12-22', '2026-12-26', '2026-12-28']],
  ])('presets from %s', (today, days) => {
    expect(datePresets(today).map((preset) => preset.day)).toEqual(days);
    expect(weekdayIndex('2026-12-21')).toBe(0);
  });
});
