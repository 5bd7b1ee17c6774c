// The rows of the relation picker: recent and chosen records while the field
// is empty; search hits and "Create …" choices while something is typed.

export interface KnownRecord {
  readonly id: string;
  readonly title: string;
  readonly kind: string;
  readonly archived?: boolean;
}

export type RelationRow =
  | { readonly type: 'record'; readonly id: string; readonly title: string; readonly kind: string; readonly selected: boolean }
  | { readonly type: 'remove'; readonly label: string }
  | { readonly type: 'create'; readonly kind: string; readonly title: string; readonly label: string };

export interface RelationRowsInput {
  readonly text: string;
  /** The picker's label, e.g. "Project". */
  readonly label: string;
  readonly kinds: readonly string[];
  readonly selected: readonly string[];
  readonly multiple: boolean;
  readonly clear: boolean;
  /** The chosen records, then the recently visited ones, as the engine describes them. */
  readonly known: readonly KnownRecord[];
  /** Search hits for the typed text, best first. */
  readonly hits: readonly KnownRecord[];
}

const KIND_LABELS: Readonly<Record<string, string>> = {
  todo: 'Todo',
  note: 'Note',
  event: 'Event',
  project: 'Project',
  place: 'Place',
  person: 'Person',
  org: 'Organization',
  topic: 'Topic',
  folder: 'Folder',
};

const KIND_ICONS: Readonly<Record<string, string>> = {
  todo: 'check',
  note: 'note',
  event: 'calendar',
  project: 'box',
  place: 'house',
  person: 'user',
  org: 'building',
  topic: 'book',
  folder: 'folder',
};

/** Kinds a record can be made of from a name alone. */
const CREATABLE = new Set(['project', 'place', 'person', 'org', 'topic']);

export const RECENT_LIMIT = 5;
export const HIT_LIMIT = 8;
export const EMPTY_TEXT = 'Type to search.';

export function kindLabel(kind: string): string {
  return KIND_LABELS[kind] ?? kind;
}

export function kindIcon(kind: string): string {
  return KIND_ICONS[kind] ?? 'circle';
}

export function isCreatable(kind: string): boolean {
  return CREATABLE.has(kind);
}

/** The rows to show, and the heading above them ("Recent" for an empty field). */
export function relationRows(input: RelationRowsInput): { heading: string | null; rows: RelationRow[] } {
  const text = input.text.trim();
  const chosen = new Set(input.selected);
  const record = (known: KnownRecord): RelationRow => ({
    type: 'record',
    id: known.id,
    title: known.title,
    kind: known.kind,
    selected: chosen.has(known.id),
  });
  if (text === '') {
    const seen = new Set<string>();
    const listed: KnownRecord[] = [];
    const allowed = (known: KnownRecord) => input.kinds.includes(known.kind);
    // Chosen records first, whatever they are; then recent ones that may be chosen.
    for (const known of input.known) if (chosen.has(known.id) && allowed(known)) listed.push(known);
    for (const known of input.known) {
      if (listed.length >= RECENT_LIMIT + chosen.size) break;
      if (chosen.has(known.id) || known.archived === true || !allowed(known)) continue;
      listed.push(known);
    }
    const rows: RelationRow[] = [];
    for (const known of listed) {
      if (seen.has(known.id)) continue;
      seen.add(known.id);
      rows.push(record(known));
    }
    if (input.clear && !input.multiple && chosen.size > 0) {
      rows.push({ type: 'remove', label: `Remove ${input.label.toLowerCase()}` });
    }
    return { heading: rows.some((row) => row.type === 'record') ? 'Recent' : null, rows };
  }
  const rows: RelationRow[] = input.hits.slice(0, HIT_LIMIT).map(record);
  for (const kind of input.kinds) {
    if (!isCreatable(kind)) continue;
    rows.push({ type: 'create', kind, title: text, label: `Create ‘${text}’ as ${kindLabel(kind).toLowerCase()}` });
  }
  return { heading: null, rows };
}

/** The identifiers to describe for an empty field: chosen ones first, then recent ones. */
export function knownIds(selected: readonly string[], recent: unknown): string[] {
  const ids = [...selected];
  if (Array.isArray(recent)) {
    for (const entry of recent) if (typeof entry === 'string' && !ids.includes(entry)) ids.push(entry);
  }
  return ids.slice(0, 40);
}
