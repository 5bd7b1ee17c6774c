// Calendar arithmetic for the date picker on zone-free days (YYYY-MM-DD):
// the 42-day month grid from Monday and the preset days.

const DAY_MS = 86400000;

function toUtc(day: string): number {
  const [y, m, d] = day.split('-').map(Number) as [number, number, number];
  return Date.UTC(y, m - 1, d);
}

function fromUtc(ms: number): string {
  const date = new Date(ms);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getUTCFullYear()}-${pad(date.getUTCMonth() + 1)}-${pad(date.getUTCDate())}`;
}

export function addDays(day: string, n: number): string {
  return fromUtc(toUtc(day) + n * DAY_MS);
}

/** 0 for Monday … 6 for Sunday. */
export function weekdayIndex(day: string): number {
  return (new Date(toUtc(day)).getUTCDay() + 6) % 7;
}

export interface GridDay {
  readonly day: string;
  readonly inMonth: boolean;
  readonly weekend: boolean;
}

/** The 42 days shown for a month (`YYYY-MM`), starting on the Monday on or before its first day. */
export function monthGrid(month: string): GridDay[] {
  const first = `${month}-01`;
  const start = addDays(first, -weekdayIndex(first));
  return Array.from({ length: 42 }, (_, i) => {
    const day = addDays(start, i);
    return { day, inMonth: day.startsWith(month), weekend: weekdayIndex(day) >= 5 };
  });
}

/** The month `n` months after `month` (`YYYY-MM`). */
export function shiftMonth(month: string, n: number): string {
  const [y, m] = month.split('-').map(Number) as [number, number];
  const index = y * 12 + (m - 1) + n;
  return `${Math.floor(index / 12)}-${String((index % 12) + 1).padStart(2, '0')}`;
}

export interface DatePreset {
  readonly label: string;
  readonly day: string;
}

/** Today, Tomorrow, This weekend (the coming Saturday, today on a weekend) and Next week (next Monday). */
export function datePresets(today: string): DatePreset[] {
  const weekday = weekdayIndex(today);
  return [
    { label: 'Today', day: today },
    { label: 'Tomorrow', day: addDays(today, 1) },
    { label: 'This weekend', day: weekday >= 5 ? today : addDays(today, 5 - weekday) },
    { label: 'Next week', day: addDays(today, 7 - weekday) },
  ];
}

export const MONTH_NAMES = [
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
] as const;

export const WEEKDAY_INITIALS = ['M', 'T', 'W', 'T', 'F', 'S', 'S'] as const;
