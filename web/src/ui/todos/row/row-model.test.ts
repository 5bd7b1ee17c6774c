import { describe, expect, it } from 'vitest';
import { isOverdue, rowFacts, rowMenu, statusBadge, type RowFacts, type TodoView } from './row-model';

const today = '2026-03-10';
const open: TodoView = { id: 'item:a', text: 'Call Ana' };
const done: TodoView = { ...open, done: '2026-03-10T09:00:00' };
const kinds = (todo: TodoView, facts: RowFacts = {}, depth = 0, showContext = true) =>
  rowFacts(todo, facts, { depth, showContext, today }).map((fact) => `${fact.kind}:${fact.text}`);

describe('fact line', () => {
  it('keeps the fixed order with every fact present', () => {
    const todo: TodoView = {
      ...open,
      parentTask: 'item:p',
      someday: true,
      day: today,
      evening: today,
      deadline: '2026-03-12',
      reminder: { offset: -30 },
      accept: false,
    };
    const facts: RowFacts = {
      subtasks: { done: 1, total: 3 },
      parent: { id: 'item:p', title: 'Plan trip' },
      blocked: 2,
      context: { id: 'project:g', kind: 'project', name: 'Garden', color: 'teal', route: '#/todos/p/garden' },
      note: true,
      dayLabel: 'Today 18:00',
      deadlineLabel: 'Thu 12. 3.',
      reminderTime: '17:30',
    };
    expect(kinds(todo, facts)).toEqual([
      'subtasks:1/3',
      'parent:Plan trip',
      'someday:Someday',
      'evening:This Evening',
      'blocked:Blocked · 2',
      'context:Garden',
      'day:Today 18:00',
      'reminder:17:30',
      'deadline:Thu 12. 3.',
      'waits:by claude · reminder waits',
      'note:has a note',
    ]);
  });

  it.each<[string, TodoView, RowFacts, number, boolean, string[]]>([
    ['a subtask row at depth 1 shows no parent', { ...open, parentTask: 'item:p' }, { parent: { id: 'item:p', title: 'P' } }, 1, true, []],
    ['the same todo as a root shows its parent', { ...open, parentTask: 'item:p' }, { parent: { id: 'item:p', title: 'P' } }, 0, true, ['parent:P']],
    ['a parent without a title reads "Parent todo"', { ...open, parentTask: 'item:p' }, {}, 0, true, ['parent:Parent todo']],
    ['evening today', { ...open, day: today, evening: today }, {}, 0, true, ['evening:This Evening', `day:${today}`]],
    ['evening on another day', { ...open, day: '2026-03-11', evening: '2026-03-11' }, {}, 0, true, ['day:2026-03-11']],
    ['a done evening todo', { ...done, day: today, evening: today }, {}, 0, true, [`day:${today}`]],
    ['done hides someday, blocked and reminder', { ...done, someday: true }, { blocked: 1, reminderTime: '09:00' }, 0, true, []],
    ['no context chip when not shown', open, { context: { id: 'place:h', kind: 'place', name: 'Home', route: '#/todos/at/home' } }, 0, false, []],
    ['no subtasks fact for zero subtasks', open, { subtasks: { done: 0, total: 0 } }, 0, true, []],
    ['an accepted reminder does not wait', { ...open, reminder: { offset: -30 }, accept: true }, {}, 0, true, []],
  ])('%s', (_, todo, facts, depth, showContext, expected) => {
    expect(kinds(todo, facts, depth, showContext)).toEqual(expected);
  });

  it('names the subtasks button by the total', () => {
    const [fact] = rowFacts(open, { subtasks: { done: 2, total: 5 } }, { depth: 0, showContext: true, today });
    expect(fact).toEqual({ kind: 'subtasks', text: '2/5', label: 'Open 5 subtasks' });
  });

  it('marks a fired reminder and a context without colour by its icon', () => {
    const facts = rowFacts(
      open,
      { reminderTime: '09:00', reminderFired: true, context: { id: 'place:h', kind: 'place', name: 'Home', route: '#/todos/at/home' } },
      { depth: 0, showContext: true, today },
    );
    expect(facts).toEqual([
      { kind: 'context', text: 'Home', color: null, icon: 'pin', route: '#/todos/at/home' },
      { kind: 'reminder', text: '09:00', fired: true },
    ]);
  });
});

describe('overdue and status', () => {
  it.each<[TodoView, boolean]>([
    [{ ...open, day: '2026-03-09' }, true],
    [{ ...open, day: today }, false],
    [{ ...done, day: '2026-03-09' }, false],
    [open, false],
  ])('%j overdue %s', (todo, overdue) => {
    expect(isOverdue(todo, today)).toBe(overdue);
  });

  it.each<[TodoView, boolean, string | null]>([
    [{ ...open, status: 'doing' }, true, 'Doing'],
    [{ ...open, status: 'waiting' }, true, 'Waiting'],
    [{ ...open, status: 'todo' }, true, null],
    [{ ...open, status: 'doing' }, false, null],
    [{ ...done, status: 'doing' }, true, null],
  ])('%j shown %s → %s', (todo, show, label) => {
    expect(statusBadge(todo, show)?.label ?? null).toBe(label);
  });
});

describe('row menu', () => {
  it.each<[string, TodoView, RowFacts, string[]]>([
    ['a planned todo', { ...open, day: today }, {}, ['Edit title', 'Open details', 'Remove date', 'Delete']],
    ['an unplanned todo', open, {}, ['Edit title', 'Open details', 'Delete']],
    ['a todo timed by an outside calendar', { ...open, day: today }, { externalTime: true }, ['Edit title', 'Open details']],
  ])('%s', (_, todo, facts, labels) => {
    expect(rowMenu(todo, facts).map((item) => item.label)).toEqual(labels);
  });

  it('puts Delete after a separator, as a danger with its key', () => {
    const last = rowMenu(open, {}).at(-1);
    expect(last).toMatchObject({ id: 'delete', icon: 'trash', keyHint: 'mod+backspace', danger: true, separatorBefore: true });
  });
});
