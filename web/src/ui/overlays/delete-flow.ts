// The delete flow shared by menus and keys: collect what depends on a record,
// ask only when something does (or for projects and places), then delete.
import type { AppServices } from '../../app/services';
import { localInstant } from '../../ops/app-state';
import { confirms } from './overlay-hosts.svelte';

type Rec = Record<string, unknown>;

const LINK_KINDS = ['invoice', 'stay', 'todo', 'bill', 'project'] as const;
type LinkKind = (typeof LINK_KINDS)[number] | 'person';

export interface DeleteImpact {
  readonly linked: Readonly<Partial<Record<LinkKind, number>>>;
  readonly noteNotEmpty: boolean;
}

function mentions(value: unknown, id: string): boolean {
  if (value === id) return true;
  if (Array.isArray(value)) return value.some((entry) => mentions(entry, id));
  if (typeof value === 'object' && value !== null) return Object.values(value).some((entry) => mentions(entry, id));
  return false;
}

function kindOf(rec: Rec): LinkKind | null {
  if (typeof rec.task === 'object' && rec.task !== null) return 'todo';
  if (rec.type === 'person' || rec.type === 'org') return 'person';
  return (LINK_KINDS as readonly string[]).includes(rec.type as string) ? (rec.type as LinkKind) : null;
}

/** Whether a note body says anything beyond a first "# " heading line. */
export function noteHasText(body: string): boolean {
  const lines = body.split('\n');
  const rest = lines[0]?.startsWith('# ') ? lines.slice(1) : lines;
  return rest.join('\n').trim() !== '';
}

/** The records of the saved document that link to `id`, counted by kind, and whether its note has text. */
export function deleteImpact(document: unknown, id: string, body: string): DeleteImpact {
  const recs = typeof document === 'object' && document !== null ? (document as { recs?: unknown }).recs : undefined;
  const linked: Partial<Record<LinkKind, number>> = {};
  if (Array.isArray(recs)) {
    for (const value of recs) {
      if (typeof value !== 'object' || value === null) continue;
      const rec = value as Rec;
      if (rec.id === id || !mentions(rec.links, id)) continue;
      const kind = kindOf(rec);
      if (kind !== null) linked[kind] = (linked[kind] ?? 0) + 1;
    }
  }
  return { linked, noteNotEmpty: noteHasText(body) };
}

function joinList(parts: readonly string[]): string {
  if (parts.length <= 1) return parts[0] ?? '';
  return `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`;
}

/** The question's text, or null when nothing depends on the record. */
export function deleteText(impact: DeleteImpact): string | null {
  const counts: string[] = [];
  for (const kind of LINK_KINDS) {
    const n = impact.linked[kind] ?? 0;
    if (n > 0) counts.push(`${n} ${kind}${n === 1 ? '' : 's'}`);
  }
  const people = impact.linked.person ?? 0;
  if (people > 0) counts.push(`${people} ${people === 1 ? 'person' : 'people'}`);
  const sentences: string[] = [];
  if (counts.length > 0) sentences.push(`Linked to ${joinList(counts)}.`);
  if (impact.noteNotEmpty) sentences.push('Its note is deleted with it.');
  return sentences.length === 0 ? null : sentences.join(' ');
}

export interface DeleteContext {
  readonly services: AppServices;
  readonly currentRoute: () => string;
  readonly go: (route: string, options: { replace?: boolean }) => void;
}

function findRecord(document: unknown, id: string): Rec | null {
  const recs = (document as { recs?: unknown } | null)?.recs;
  if (!Array.isArray(recs)) return null;
  return (recs.find((rec) => typeof rec === 'object' && rec !== null && (rec as Rec).id === id) as Rec | undefined) ?? null;
}

/** Whether the record's time belongs to an outside calendar (the engine's rule; the app's own time does not). */
function timeIsExternal(services: AppServices, id: string): boolean {
  const now = localInstant(new Date());
  try {
    const facts = services.engine.call<Record<string, { externalTime?: boolean }>>('todos.rowFacts', { ids: [id], today: now.slice(0, 10), now });
    return facts[id]?.externalTime === true;
  } catch {
    return true;
  }
}

/** Deletes a record, asking first when something depends on it; answers whether it was deleted. */
export async function deleteRecord(context: DeleteContext, id: string): Promise<boolean> {
  const { services } = context;
  const document = services.engine.call('engine.snapshot');
  const rec = findRecord(document, id);
  if (rec === null) return false;
  const body = services.engine.call<string>('engine.loadBody', { id });
  const impact = deleteImpact(document, id, body);
  const text = deleteText(impact);
  const askAlways = rec.type === 'project' || rec.type === 'place';
  if (text !== null || askAlways) {
    const label = typeof rec.title === 'string' && rec.title !== '' ? rec.title : String(rec.slug ?? id);
    const ownTime = typeof rec.time === 'object' && rec.time !== null && !timeIsExternal(services, id);
    const answer = await confirms.ask({
      title: `Delete ${label}?`,
      ...(text !== null && { text }),
      confirmLabel: 'Delete',
      danger: true,
      ...(kindOf(rec) === 'todo' && ownTime && impact.noteNotEmpty && { alternative: { label: 'Keep the note', value: 'keep-note' } }),
    });
    if (answer.alt === 'keep-note') {
      // Keeps the todo and its note and takes away only its own time.
      await services.dispatcher.dispatch('item.removeFacet', { id, facet: 'time' });
      return false;
    }
    if (!answer.ok) return false;
  }
  const before = context.currentRoute();
  const result = await services.dispatcher.dispatch('delete', { id, notes: 'keep' });
  if (!result) return false;
  const recordRoute = typeof rec.slug === 'string' ? rec.slug : null;
  if (recordRoute !== null && before.split('?')[0]?.endsWith(`/${encodeURIComponent(recordRoute)}`)) {
    context.go(result.nav ?? '#/inbox', { replace: true });
  }
  return true;
}
