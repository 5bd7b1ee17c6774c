// The sheet query ("sheet=todo/<id>"): which todo a sheet shows, and whether
// a record is a todo at all.
import type { EngineClient } from '../../core/engine';
import { setQuery } from '../shell/route';

/** The todo a sheet query names (kind `todo` or `item` with an identifier), else null. */
export function sheetTodo(sheet: string | undefined): string | null {
  if (sheet === undefined) return null;
  const slash = sheet.indexOf('/');
  if (slash < 0) return null;
  const kind = sheet.slice(0, slash);
  const argument = sheet.slice(slash + 1);
  if ((kind !== 'todo' && kind !== 'item') || argument === '' || argument.includes('=')) return null;
  return argument.includes(':') ? argument : `item:${argument}`;
}

/** The sheet query for a todo. */
export function todoSheet(id: string): string {
  return `todo/${id}`;
}

/**
 * Whether `id` names a todo of the open vault that is not deleted (archived):
 * any record with a task facet, whatever else it carries (a note, a time).
 */
export function todoExists(engine: EngineClient, id: string, today: string, now: string): boolean {
  try {
    const facts = engine.call<Record<string, unknown>>('todos.rowFacts', { ids: [id], today, now });
    if (!Object.hasOwn(facts, id)) return false;
    const described = engine.call<Array<{ archived: boolean }>>('records.describe', { ids: [id] });
    return described[0]?.archived === false;
  } catch {
    return false;
  }
}

/**
 * Whether closing the sheet of `route` goes back in history: the entry before
 * is the same route without the sheet, so the sheet was opened by a push.
 */
export function closesByBack(entries: readonly string[], position: number, route: string): boolean {
  if (position <= 0) return false;
  return entries[position - 1] === setQuery(route, { sheet: null });
}
