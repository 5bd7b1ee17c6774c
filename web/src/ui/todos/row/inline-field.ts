// The rules of the inline text field that are not about the DOM: how a typed
// text is cleaned, what a commit does with it, how a callback's answer reads,
// and the tickets that keep a late commit from writing over a changed field.

export const BLUR_COMMIT_MS = 120;
export const EMPTY_NAME_TEXT = "Name can't be empty";
export const SAVE_EXCEPTION_TEXT = 'Zarn could not save this change. Your text is still here.';

export type InlineKind = 'title' | 'heading' | 'row' | 'crumb';

/** What a commit callback answers: nothing on success, an error text, or an error with a suggested name. */
export type CommitAnswer = void | undefined | null | string | { error: string; hint?: string };

/** White-space runs become one space; the ends are trimmed. */
export function cleanText(text: string): string {
  return text.replace(/\s+/gu, ' ').trim();
}

export type CommitPlan =
  | { readonly kind: 'empty' }
  | { readonly kind: 'unchanged' }
  | { readonly kind: 'save'; readonly text: string };

/** What committing `draft` over the shown `value` does. */
export function planCommit(draft: string, value: string, allowEmpty: boolean): CommitPlan {
  const text = cleanText(draft);
  if (text === '' && !allowEmpty) return { kind: 'empty' };
  if (text === value) return { kind: 'unchanged' };
  return { kind: 'save', text };
}

export interface CommitError {
  readonly error: string;
  readonly hint: string | null;
}

/** The error a callback's answer carries, or null for success. */
export function readAnswer(answer: CommitAnswer): CommitError | null {
  if (answer === undefined || answer === null) return null;
  if (typeof answer === 'string') return answer === '' ? null : { error: answer, hint: null };
  if (typeof answer.error !== 'string' || answer.error === '') return null;
  const hint = typeof answer.hint === 'string' && answer.hint !== '' ? answer.hint : null;
  return { error: answer.error, hint };
}

/** The accessible name of the showing button. */
export function showingLabel(label: string, value: string, placeholder: string): string {
  return `${label}: ${value === '' ? placeholder : value}. Rename`;
}

/** Everything a commit ticket compares: the field's inputs and the write context it was taken in. */
export interface TicketScope {
  readonly value: string;
  readonly commit: unknown;
  readonly field: string;
  readonly alive: boolean;
  readonly backend: unknown;
  readonly channel: unknown;
}

export interface CommitTicket {
  /** Whether the field and its write context are still the ones the ticket was taken for. */
  valid(): boolean;
}

/** Takes a ticket now; it stays valid while `read()` answers the same scope and the field is alive. */
export function takeTicket(read: () => TicketScope): CommitTicket {
  const taken = read();
  return {
    valid() {
      const now = read();
      return (
        now.alive &&
        taken.alive &&
        now.value === taken.value &&
        now.commit === taken.commit &&
        now.field === taken.field &&
        now.backend === taken.backend &&
        now.channel === taken.channel
      );
    },
  };
}
