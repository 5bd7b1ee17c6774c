// The sheet query ("sheet=todo/<id>"): which todo a sheet shows, and whether
// a record is a todo at all.
import type { EngineClient } from '../../core/engine';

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

/** Whether `id` names a todo of the open vault. */
export function todoExists(engine: EngineClient, id: string): boolean {
  try {
    const found = engine.call<Array<{ kind: string }>>('records.describe', { ids: [id] });
    return found.length === 1 && found[0]?.kind === 'todo';
  } catch {
    return false;
  }
}
