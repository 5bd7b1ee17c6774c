// Body drafts: the open text editor of one record's notes. A draft remembers
// the last text the store accepted, so only real changes are saved, and the
// flush can save what is still dirty.
export type SendBody = (text: string, base: string) => Promise<{ ok: true; base: string } | { ok: false; error?: string }>;

export class BodyDraft {
  body: string;
  sent: string;
  base: string;
  error: string | null = null;
  pending: Promise<boolean> | null = null;
  revision = 0;
  owner = 0;
  active = true;
  mounted = true;
  naming: Promise<unknown> | null = null;

  constructor(
    readonly id: string,
    text: string,
    base: string,
    private readonly send: SendBody,
  ) {
    this.body = text;
    this.sent = text;
    this.base = base;
  }

  get dirty(): boolean {
    return this.body !== this.sent;
  }

  edit(text: string): void {
    this.body = text;
    this.revision++;
  }

  /** Claims the draft for an editor; an older claim can no longer save it. */
  claim(): number {
    return ++this.owner;
  }

  /** Saves the draft; resolves true when nothing is left unsaved by this call. */
  async save(options: { owner: number; force?: boolean; guard?: () => boolean }): Promise<boolean> {
    const revision = this.revision;
    while (this.pending) {
      if (!(await this.pending)) return false;
    }
    if (options.owner !== this.owner || (options.guard && !options.guard())) return false;
    if (!options.force && this.revision !== revision) return true;
    if (!this.dirty) {
      this.error = null;
      return true;
    }
    const text = this.body;
    this.pending = this.send(text, this.base).then((answer) => {
      if (answer.ok) {
        this.sent = text;
        this.base = answer.base;
        this.error = null;
        return true;
      }
      this.error = answer.error ?? 'Zarn could not save this note.';
      return false;
    });
    const saved = await this.pending;
    this.pending = null;
    if (saved && options.force && this.dirty) return this.save(options);
    return saved;
  }
}

const drafts = new Map<string, BodyDraft>();

export function draftKey(channel: string, id: string): string {
  return `${channel}:${id}`;
}

export function openDraft(channel: string, draft: BodyDraft): () => void {
  const key = draftKey(channel, draft.id);
  drafts.set(key, draft);
  return () => {
    if (drafts.get(key) === draft) drafts.delete(key);
  };
}

/** The flush step for drafts: wait for renames and saves, then save what is dirty and active. */
export async function flushDrafts(): Promise<void> {
  for (const draft of [...drafts.values()]) {
    await draft.naming;
    if (draft.pending) await draft.pending;
    if (draft.dirty && draft.active) {
      const saved = await draft.save({ owner: draft.owner, force: true });
      if (!saved) throw new Error(draft.error ?? 'Note could not be saved');
    }
  }
}
