// What the navigation and the tab captions need from the vault: projects and
// places with their status and colour, todo completion, and open counts,
// read from the saved document and the engine's counts.

export type ProjectStatus = 'Active' | 'Paused' | 'Done';

export interface Context {
  readonly id: string;
  readonly slug: string;
  readonly title: string;
  readonly color: string | null;
  readonly archived: boolean;
}

export interface Project extends Context {
  readonly status: ProjectStatus;
}

export interface Catalog {
  readonly projects: readonly Project[];
  readonly places: readonly Context[];
  /** Completion of the todo with this record id (`item:…`, `todo:…`); undefined for none. */
  readonly todoDone: (id: string) => boolean | undefined;
}

export const EMPTY_CATALOG: Catalog = { projects: [], places: [], todoDone: () => undefined };

type Rec = Record<string, unknown>;

const text = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

function field(rec: Rec, key: string): unknown {
  if (key in rec) return rec[key];
  const props = rec.props;
  return typeof props === 'object' && props !== null ? (props as Rec)[key] : undefined;
}

function context(rec: Rec): Context | null {
  const id = text(rec.id);
  const slug = text(rec.slug);
  if (id === null || slug === null) return null;
  return {
    id,
    slug,
    title: text(rec.title) ?? slug,
    color: text(field(rec, 'color')),
    archived: rec.archived === true,
  };
}

function status(value: unknown): ProjectStatus {
  return value === 'Paused' || value === 'Done' ? value : 'Active';
}

export const PROJECT_PALETTE = ['blue', 'plum', 'crimson', 'brown', 'teal', 'orange'] as const;

/**
 * Reads the catalog from a saved document ({recs: [...]}) or from the
 * engine's `todos.catalog` answer (the project and place records); anything
 * unreadable is skipped. A project without a stored colour gets `paletteColor`
 * of its id. Todo completion comes from `doneOf` when given (the engine's
 * `todos.done`, asked for one todo at a time), else from the document's todos.
 */
export function catalogOf(
  document: unknown,
  compare: (a: string, b: string) => number,
  paletteColor: (id: string) => string = () => PROJECT_PALETTE[0],
  doneOf?: (id: string) => boolean | undefined,
): Catalog {
  const recs = typeof document === 'object' && document !== null ? (document as { recs?: unknown }).recs : undefined;
  if (!Array.isArray(recs)) return EMPTY_CATALOG;
  const projects: Project[] = [];
  const places: Context[] = [];
  const todoDone = new Map<string, boolean>();
  for (const value of recs) {
    if (typeof value !== 'object' || value === null) continue;
    const rec = value as Rec;
    if (rec.type === 'project') {
      const base = context(rec);
      if (base !== null) {
        projects.push({ ...base, color: base.color ?? paletteColor(base.id), status: status(field(rec, 'status')) });
      }
    } else if (rec.type === 'place') {
      const base = context(rec);
      if (base !== null) places.push(base);
    } else if (typeof rec.id === 'string' && typeof rec.task === 'object' && rec.task !== null) {
      const done = (rec.task as Rec).done;
      todoDone.set(rec.id, typeof done === 'string' && done !== '');
    }
  }
  const byTitle = (a: Context, b: Context) => compare(a.title, b.title);
  return { projects: projects.sort(byTitle), places: places.sort(byTitle), todoDone: doneOf ?? ((id) => todoDone.get(id)) };
}

/** Whether the todo a route names (a bare suffix tried as `todo:` then `item:`, or a full id) is done. */
export function todoDoneOf(catalog: Catalog, id: string): boolean | null {
  for (const key of id.includes(':') ? [id] : [`todo:${id}`, `item:${id}`]) {
    const done = catalog.todoDone(key);
    if (done !== undefined) return done;
  }
  return null;
}

export interface Count {
  readonly count: number;
  readonly overdue: boolean;
}

function readCount(value: unknown): Count | null {
  if (typeof value !== 'object' || value === null) return null;
  const { count, overdue } = value as { count?: unknown; overdue?: unknown };
  return typeof count === 'number' && Number.isFinite(count) ? { count, overdue: overdue === true } : null;
}

/**
 * The open counts by view key (`today`, `p:` + project id, `at:` + place id)
 * from the engine's `todos.counts` answer: lists `views` (by `key`),
 * `projects` and `places` (by record `id`).
 */
export function readCounts(answer: unknown): ReadonlyMap<string, Count> {
  const counts = new Map<string, Count>();
  if (typeof answer !== 'object' || answer === null) return counts;
  const groups: ReadonlyArray<readonly [string, string, 'key' | 'id']> = [
    ['views', '', 'key'],
    ['projects', 'p:', 'id'],
    ['places', 'at:', 'id'],
  ];
  for (const [name, prefix, field] of groups) {
    const entries = (answer as Rec)[name];
    if (!Array.isArray(entries)) continue;
    for (const entry of entries) {
      if (typeof entry !== 'object' || entry === null) continue;
      const key = (entry as Rec)[field];
      const count = readCount(entry);
      if (typeof key === 'string' && count !== null) counts.set(prefix + key, count);
    }
  }
  return counts;
}

/** The palette colour fewest open projects show (earliest on a tie): a new project's colour. */
export function nextProjectColor(projects: readonly Project[]): string {
  const uses = new Map<string, number>(PROJECT_PALETTE.map((color) => [color, 0]));
  for (const project of projects) {
    if (project.status === 'Done' || project.archived || project.color === null) continue;
    const held = uses.get(project.color);
    if (held !== undefined) uses.set(project.color, held + 1);
  }
  let best: string = PROJECT_PALETTE[0];
  for (const color of PROJECT_PALETTE) if ((uses.get(color) ?? 0) < (uses.get(best) ?? 0)) best = color;
  return best;
}
