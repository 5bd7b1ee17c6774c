// The pure rules of the todo detail panel: drafts that follow the record only
// while untouched, one shared run for concurrent save requests, and the
// choice between planning and unplanning from the Date field.

/** A field's draft and the last value known to have come from the record. */
export interface Draft {
  readonly value: string;
  readonly known: string;
}

export function draftOf(stored: string): Draft {
  return { value: stored, known: stored };
}

/** The draft after the record's text became `stored`: it follows only when untouched. */
export function followStored(draft: Draft, stored: string): Draft {
  if (draft.known === stored) return draft;
  return { value: draft.value === draft.known ? stored : draft.value, known: stored };
}

export function edit(draft: Draft, value: string): Draft {
  return { value, known: draft.known };
}

export const BLANK_TITLE = 'Enter a todo title before closing. Your draft is still here.';
export const SAVE_FAILED = 'Could not save this todo.';
export const CHANGE_FAILED = 'Could not save this change';
export const SUBTASKS_FAILED = 'Could not save subtasks';
export const SUBTASK_UNSAVED = 'A new subtask is still unsaved. Return to your draft.';

export interface SaveCall {
  readonly op: 'todo.edit' | 'prop.set';
  readonly args: Record<string, unknown>;
}

/**
 * The calls that save both drafts of todo `id`, given the stored title and
 * note; throws the blank-title message when the title draft is blank.
 */
export function saveCalls(id: string, title: string, notes: string, storedTitle: string, storedNotes: string): SaveCall[] {
  const trimmed = title.trim();
  if (trimmed === '') throw new Error(BLANK_TITLE);
  const calls: SaveCall[] = [];
  if (trimmed !== storedTitle) calls.push({ op: 'todo.edit', args: { id, text: trimmed } });
  if (notes !== storedNotes) calls.push({ op: 'prop.set', args: { id, key: 'notes', value: notes } });
  return calls;
}

/** Runs one job at a time; a request while one runs gets that run's result. */
export class SharedRun {
  #running: Promise<void> | null = null;

  run(job: () => Promise<void>): Promise<void> {
    if (this.#running !== null) return this.#running;
    const running = (async () => {
      try {
        await job();
      } finally {
        this.#running = null;
      }
    })();
    this.#running = running;
    return running;
  }

  get busy(): boolean {
    return this.#running !== null;
  }
}

/** The Date field's call: plan (keeping a time and its duration) or unplan when cleared. */
export function dateCall(
  id: string,
  day: string,
  todo: { readonly time?: unknown; readonly duration?: unknown },
): { op: 'todo.plan' | 'todo.unplan'; args: Record<string, unknown> } {
  if (day === '') return { op: 'todo.unplan', args: { id } };
  const args: Record<string, unknown> = { id, day };
  if (typeof todo.time === 'string') {
    args.time = todo.time;
    if (typeof todo.duration === 'number') args.duration = todo.duration;
  }
  return { op: 'todo.plan', args };
}

/** The Reminder field's call: an absolute local moment, or none. */
export function reminderCall(id: string, local: string): { op: 'todo.remind'; args: Record<string, unknown> } {
  if (local === '') return { op: 'todo.remind', args: { id, reminder: null } };
  const at = local.length === 16 ? `${local}:00` : local;
  return { op: 'todo.remind', args: { id, reminder: { at } } };
}
