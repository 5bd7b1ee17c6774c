// What a board card shows besides its title: the context, the day label,
// the reminder, the deadline, and the title's accessible name.
import type { TodoItem } from './list-types';

export interface CardFacts {
  readonly context: { readonly name: string; readonly color: string | null } | null;
  readonly day: { readonly text: string; readonly overdue: boolean } | null;
  readonly reminder: string | null;
  readonly deadline: string | null;
  /** Up to three people as initials with their names, and how many more there are. */
  readonly people: { readonly shown: readonly { readonly initials: string; readonly name: string }[]; readonly more: number };
}

export interface CardLabels {
  /** The day label with time of a todo's day (e.g. "Today 09:00"). */
  dayTime(day: string, time: string | undefined): string;
  /** The short label of a day. */
  shortDay(day: string): string;
  contextOf(id: string): { name: string; color: string | null } | null;
  /** A person's name, or null when unknown. */
  personName(id: string): string | null;
  /** Initials of a name: the first letters of its first two words, "?" when empty. */
  initials(name: string): string;
}

/** The card's facts; the reminder shows its time, and its day label when that is not the todo's day. */
export function cardFacts(todo: TodoItem, today: string, done: boolean, labels: CardLabels): CardFacts {
  const context = typeof todo.context === 'string' ? labels.contextOf(todo.context) : null;
  const day =
    typeof todo.day === 'string' && todo.day !== ''
      ? { text: labels.dayTime(todo.day, typeof todo.time === 'string' ? todo.time : undefined), overdue: !done && todo.day < today }
      : null;
  const at = typeof todo.reminder?.at === 'string' ? todo.reminder.at : null;
  let reminder: string | null = null;
  if (at !== null && at.length >= 16 && !done) {
    const time = at.slice(11, 16);
    const reminderDay = at.slice(0, 10);
    reminder = reminderDay === todo.day ? time : `${labels.shortDay(reminderDay)} ${time}`;
  }
  const deadline = typeof todo.deadline === 'string' && todo.deadline !== '' ? labels.shortDay(todo.deadline) : null;
  const ids = Array.isArray(todo.people) ? todo.people.filter((id): id is string => typeof id === 'string') : [];
  const shown = ids.slice(0, 3).map((id) => {
    const name = labels.personName(id) ?? '';
    return { initials: labels.initials(name), name };
  });
  return { context, day, reminder, deadline, people: { shown, more: Math.max(0, ids.length - 3) } };
}

/** The title's name: text, column, day label, context name and "has a note", joined by ", ". */
export function cardTitleLabel(todo: TodoItem, column: string, facts: CardFacts, hasNote: boolean): string {
  const parts = [todo.text, column];
  if (facts.day !== null) parts.push(facts.day.text);
  if (facts.context !== null) parts.push(facts.context.name);
  if (hasNote) parts.push('has a note');
  return parts.join(', ');
}
