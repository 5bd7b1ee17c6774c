// The chips the quick-add field shows under its text: the list's default day
// and context (until the user removes them) and what the parser lifted out of
// the line, each with its shown and spoken label.

export interface ParseChip {
  readonly kind: string;
  readonly start: number;
  readonly end: number;
  readonly raw: string;
  readonly value?: string;
  readonly id?: string;
}

export interface Suggestion {
  readonly id: string;
  readonly label: string;
  readonly word: string;
  readonly start: number;
  readonly end: number;
  readonly insert: string;
}

export interface ParseResult {
  readonly kind: 'todo' | 'note';
  readonly title: string;
  readonly people: readonly string[];
  readonly chips: readonly ParseChip[];
  readonly context?: string;
  readonly day?: string;
  readonly time?: string;
  readonly duration?: number;
  readonly reminder?: { readonly at?: string; readonly offset?: number };
  readonly deadline?: string;
  readonly repeat?: string;
  readonly suggestion?: Suggestion;
}

export type AddDefaults = Readonly<Record<string, unknown>>;

export interface RemovedDefaults {
  readonly day: boolean;
  readonly context: boolean;
}

export const KEEP_DEFAULTS: RemovedDefaults = { day: false, context: false };

/** The labels the chips borrow from the engine and the vault. */
export interface ChipLabels {
  /** The short day label, "Sat 14. 3.". */
  shortDay(day: string): string;
  /** The day-and-time word, "Sat 14:00". */
  dayTimeWord(day: string | null, time: string): string;
  /** A project's or place's title and colour, or null when unknown. */
  context(id: string): { readonly title: string; readonly color: string | null } | null;
  /** The description of a repeat rule ("Every 2 weeks"), or '' for a rule that cannot be read. */
  repeat(rule: string): string;
}

export type ShownChip =
  | {
      readonly source: 'default-day' | 'default-context';
      readonly key: string;
      readonly label: string;
      readonly spoken: string;
      readonly color: string | null;
    }
  | {
      readonly source: 'parse';
      readonly key: string;
      readonly label: string;
      readonly spoken: string;
      readonly color: string | null;
      readonly chip: ParseChip;
    }
  | { readonly source: 'duration'; readonly key: string; readonly label: string; readonly spoken: string; readonly color: null };


const text = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

function addDays(day: string, n: number): string {
  const [y, m, d] = day.split('-').map(Number) as [number, number, number];
  const date = new Date(Date.UTC(y, m - 1, d + n));
  return date.toISOString().slice(0, 10);
}

/** "Today", "Tomorrow" or the short day label. */
export function dayWord(day: string, today: string, labels: ChipLabels): string {
  if (day === today) return 'Today';
  if (today !== '' && day === addDays(today, 1)) return 'Tomorrow';
  return labels.shortDay(day);
}

/** The default context: the defaults' context, else their project. */
export function defaultContext(defaults: AddDefaults): string | null {
  return text(defaults.context) ?? text(defaults.project);
}

function pad(n: number): string {
  return String(n).padStart(2, '0');
}

/** HH:MM of a Time or of an instant's clock part. */
function clockOf(value: string): string | null {
  const match = /^(?:\d{4}-\d{2}-\d{2}T)?(\d{2}):(\d{2})/u.exec(value);
  return match === null ? null : `${match[1]}:${match[2]}`;
}

/**
 * The clock time the parsed reminder falls due: a fixed reminder's own time;
 * an offset counted from the todo's time (09:00 without one) on its day; null
 * when there is no day to count from.
 */
export function reminderClock(parse: ParseResult, day: string | null): string | null {
  const reminder = parse.reminder;
  if (reminder === undefined) return null;
  if (typeof reminder.at === 'string') return clockOf(reminder.at);
  if (typeof reminder.offset !== 'number' || day === null) return null;
  const [h, m] = (parse.time ?? '09:00').split(':').map(Number) as [number, number];
  const total = h * 60 + m + reminder.offset;
  const minute = ((total % 1440) + 1440) % 1440;
  return `${pad(Math.floor(minute / 60))}:${pad(minute % 60)}`;
}

function parseLabel(chip: ParseChip, parse: ParseResult, hasDayChip: boolean, day: string | null, labels: ChipLabels): string {
  switch (chip.kind) {
    case 'context':
      return chip.id === undefined ? (chip.value ?? '') : (labels.context(chip.id)?.title ?? chip.value ?? '');
    case 'day':
      return chip.value === undefined
        ? ''
        : parse.time === undefined
          ? labels.shortDay(chip.value)
          : `${labels.shortDay(chip.value)} ${parse.time}`;
    case 'time':
      return hasDayChip || chip.value === undefined ? '' : labels.dayTimeWord(parse.day ?? null, chip.value);
    case 'duration':
      return chip.value === undefined ? '' : `${chip.value} min`;
    case 'reminder': {
      const clock = reminderClock(parse, day);
      return clock === null ? 'Remind' : `Remind ${clock}`;
    }
    case 'deadline':
      return chip.value === undefined ? '' : `Due ${labels.shortDay(chip.value)}`;
    case 'repeat':
      return chip.value === undefined ? '' : labels.repeat(chip.value);
    case 'unknown-tag':
      return chip.value === undefined ? '' : `#${chip.value} ?`;
    default:
      return '';
  }
}

/** The chips to show, default chips first, then the parse's in text order; chips without a label are left out. */
export function shownChips(
  parse: ParseResult | null,
  defaults: AddDefaults,
  removed: RemovedDefaults,
  today: string,
  labels: ChipLabels,
): ShownChip[] {
  const chips: ShownChip[] = [];
  const defaultDay = text(defaults.day);
  const parsedDay = parse?.day ?? null;
  const parsedTime = parse?.time ?? null;
  if (defaultDay !== null && parsedDay === null && parsedTime === null && !removed.day) {
    const label = dayWord(defaultDay, today, labels);
    chips.push({ source: 'default-day', key: 'default-day', label, spoken: `${label}, the default. Remove it`, color: null });
  }
  const contextId = defaultContext(defaults);
  if (contextId !== null && parse?.context === undefined && !removed.context) {
    const context = labels.context(contextId);
    if (context !== null) {
      chips.push({
        source: 'default-context',
        key: 'default-context',
        label: context.title,
        spoken: `${context.title}, the default. Remove it`,
        color: context.color,
      });
    }
  }
  if (parse === null) return chips;
  const dueDay = parsedDay ?? (removed.day ? null : defaultDay);
  const hasDayChip = parse.chips.some((chip) => chip.kind === 'day');
  const hasDurationChip = parse.chips.some((chip) => chip.kind === 'duration');
  for (const chip of parse.chips) {
    if (chip.kind === 'person') continue;
    const label = parseLabel(chip, parse, hasDayChip, dueDay, labels);
    if (label !== '') {
      const color = chip.kind === 'context' && chip.id !== undefined ? (labels.context(chip.id)?.color ?? null) : null;
      chips.push({
        source: 'parse',
        key: `${chip.kind}:${chip.start}`,
        label,
        spoken: `${label}. Remove from the parse`,
        color,
        chip,
      });
    }
    if (chip.kind === (hasDayChip ? 'day' : 'time') && parse.time !== undefined && parse.duration !== undefined && !hasDurationChip) {
      const label = `${parse.duration} min`;
      chips.push({ source: 'duration', key: 'duration', label, spoken: label, color: null });
    }
  }
  return chips;
}

/** The defaults `todo.add` receives: the list's, minus a removed day and minus a removed context and project. */
export function submittedDefaults(defaults: AddDefaults, removed: RemovedDefaults): Record<string, unknown> {
  const out: Record<string, unknown> = { ...defaults };
  if (removed.day) delete out.day;
  if (removed.context) {
    delete out.context;
    delete out.project;
  }
  return out;
}

/** The raw texts the quick-capture dialog's help line lists. */
export function captureHelp(parse: ParseResult | null): string {
  const raws = (parse?.chips ?? []).map((chip) => chip.raw).filter((raw) => raw !== '');
  return raws.length === 0 ? 'Add a title. Dates and projects are optional.' : raws.join(' · ');
}

export interface Segment {
  readonly text: string;
  /** The chip kind, `suggestion`, or null for plain text. */
  readonly kind: string | null;
}

/** The text cut at the chips' spans and the suggestion's, for highlighting by kind. */
export function highlightSegments(text: string, parse: ParseResult | null): Segment[] {
  const spans: { start: number; end: number; kind: string }[] = [];
  for (const chip of parse?.chips ?? []) spans.push({ start: chip.start, end: chip.end, kind: chip.kind });
  const suggestion = parse?.suggestion;
  if (suggestion !== undefined) spans.push({ start: suggestion.start, end: suggestion.end, kind: 'suggestion' });
  spans.sort((a, b) => a.start - b.start);
  const segments: Segment[] = [];
  let at = 0;
  for (const span of spans) {
    const start = Math.max(span.start, at);
    const end = Math.min(span.end, text.length);
    if (end <= start) continue;
    if (start > at) segments.push({ text: text.slice(at, start), kind: null });
    segments.push({ text: text.slice(start, end), kind: span.kind });
    at = end;
  }
  if (at < text.length) segments.push({ text: text.slice(at), kind: null });
  return segments;
}
