// The filter bar's rules: the shapes `todos.list` describes a filter with,
// how the bar's actions change the clauses, and how the number dialog reads
// its answer. Clauses are written back to `f` by the engine (`todos.filterWrite`).

export interface FilterClause {
  readonly raw: string;
  readonly known: boolean;
  readonly key?: string;
  readonly negated?: boolean;
  readonly values?: readonly string[];
  /** The clause as written. */
  readonly text?: string;
  readonly label?: string;
  readonly op?: string;
  /** The values as the chip shows them. */
  readonly shown?: string;
  readonly tooltip?: string;
  /** Part of a pressed quick filter: it gets no chip. */
  readonly quick?: boolean;
}

export interface QuickFilter {
  readonly key: string;
  readonly label: string;
  readonly clause: string;
  readonly count: number;
  readonly pressed: boolean;
}

export interface FilterInfo {
  readonly text: string;
  readonly tooLong: boolean;
  readonly known: number;
  readonly clauses: readonly FilterClause[];
  readonly quick: readonly QuickFilter[];
}

export interface FilterOption {
  readonly value: string;
  readonly label: string;
  readonly hint?: string;
}

export interface FilterField {
  readonly key: string;
  readonly label: string;
  readonly kind: 'select' | 'multi' | 'ref' | 'date' | 'number' | 'bool' | 'text';
  readonly options: readonly FilterOption[];
}

/** What `todos.filterWrite` takes for one clause. */
export interface ClauseInput {
  readonly known: boolean;
  readonly raw?: string;
  readonly key?: string;
  readonly negated?: boolean;
  readonly values?: readonly string[];
}

export function clauseInput(clause: FilterClause): ClauseInput {
  return clause.known
    ? { known: true, key: clause.key, negated: clause.negated ?? false, values: clause.values ?? [] }
    : { known: false, raw: clause.raw };
}

/** The clauses without the one at `index`. */
export function removeClause(clauses: readonly FilterClause[], index: number): ClauseInput[] {
  return clauses.filter((_, i) => i !== index).map(clauseInput);
}

/** The index of the known clause on `key`, or -1. */
export function clauseIndex(clauses: readonly FilterClause[], key: string): number {
  return clauses.findIndex((clause) => clause.known && clause.key === key);
}

/**
 * The clauses with the clause on `key` replaced by `next` (added at the end
 * when there was none; removed when `next` is null or has no values).
 */
export function replaceClause(clauses: readonly FilterClause[], key: string, next: ClauseInput | null): ClauseInput[] {
  const out = clauses.map(clauseInput);
  const at = clauseIndex(clauses, key);
  const keep = next !== null && (next.values?.length ?? 0) > 0;
  if (at < 0) return keep ? [...out, next!] : out;
  if (!keep) out.splice(at, 1);
  else out[at] = next!;
  return out;
}

/** Toggles one value of the clause on `key` (select, ref and multi menus). */
export function toggleValue(clauses: readonly FilterClause[], key: string, value: string): ClauseInput[] {
  const clause = clauses[clauseIndex(clauses, key)];
  const current = [...(clause?.values ?? [])];
  const values = current.includes(value) ? current.filter((v) => v !== value) : [...current, value];
  return replaceClause(clauses, key, { known: true, key, negated: clause?.negated ?? false, values });
}

/** Switches the negation of the clause on `key`. */
export function toggleNegation(clauses: readonly FilterClause[], key: string): ClauseInput[] {
  const clause = clauses[clauseIndex(clauses, key)];
  if (clause === undefined) return clauses.map(clauseInput);
  return replaceClause(clauses, key, { known: true, key, negated: !(clause.negated ?? false), values: clause.values ?? [] });
}

/**
 * Pressing a quick filter: a pressed one removes its clauses; another
 * replaces the pressed quick filters' clauses with its own.
 */
export function pressQuick(clauses: readonly FilterClause[], quick: readonly QuickFilter[], key: string): ClauseInput[] {
  const target = quick.find((entry) => entry.key === key);
  if (target === undefined) return clauses.map(clauseInput);
  const kept = clauses.filter((clause) => !clause.quick).map(clauseInput);
  if (target.pressed) return kept;
  const [field, ...rest] = target.clause.split(':');
  return [...kept, { known: true, key: field, negated: false, values: [rest.join(':')] }];
}

/**
 * The number dialog's answer as clause values: "" for none (remove), null
 * when it cannot be read. "." groups thousands and "," is the decimal
 * separator; a range is two numbers separated by "–", " - " or "..".
 */
export function readNumberAnswer(text: string): string | null {
  const answer = text.trim();
  if (answer === '') return '';
  const number = (part: string): string | null => {
    const t = part.trim();
    if (!/^-?\d{1,3}(\.\d{3})*(,\d+)?$|^-?\d+(,\d+)?$/.test(t)) return null;
    return t.replace(/\./g, '').replace(',', '.');
  };
  const compare = /^([<>])\s*(.+)$/.exec(answer);
  if (compare !== null) {
    const n = number(compare[2] ?? '');
    return n === null ? null : `${compare[1]}${n}`;
  }
  const range = /^(.+?)(?:\s*–\s*|\s+-\s+|\.\.)(.+)$/.exec(answer);
  if (range !== null) {
    const a = number(range[1] ?? '');
    const b = number(range[2] ?? '');
    return a === null || b === null ? null : `${a}..${b}`;
  }
  return number(answer);
}

/** A clause's values as the text and number dialogs prefill them. */
export function numberAnswerText(values: readonly string[]): string {
  return values
    .map((value) => value.replace(/\.\./, '–').replace(/\./g, ','))
    .join(', ');
}

/** The no-match line: which cause, or null when something is shown or nothing narrows. */
export function noMatchCause(count: number, total: number, search: string, filtered: boolean): 'search' | 'filters' | null {
  if (count > 0) return null;
  if (search.trim() !== '' && total > 0) return 'search';
  if (filtered || search.trim() !== '') return 'filters';
  return null;
}
