import { describe, expect, it } from 'vitest';
import { cardFacts, cardTitleLabel, type CardLabels } from './card-facts';
import type { TodoItem } from './list-types';

const labels: CardLabels = {
  dayTime: (day, time) => (time ? `${day} ${time}` : day),
  shortDay: (day) => `short ${day}`,
  contextOf: (id) => (id === 'project:g' ? { name: 'Garden', color: 'teal' } : null),
  personName: (id) => ({ 'person:a': 'Ana Novak', 'person:b': 'bo' })[id] ?? null,
  initials: (name) => name.split(' ').slice(0, 2).map((word) => word.charAt(0).toUpperCase()).join('') || '?',
};
const nobody = { shown: [], more: 0 };

describe('cardFacts', () => {
  it.each<[string, TodoItem, boolean, object]>([
    ['nothing', { id: 'todo:a', text: 'A' }, false, { context: null, day: null, reminder: null, deadline: null, people: nobody }],
    [
      'overdue day with time and context',
      { id: 'todo:a', text: 'A', day: '2026-03-09', time: '09:00', context: 'project:g' },
      false,
      { context: { name: 'Garden', color: 'teal' }, day: { text: '2026-03-09 09:00', overdue: true }, reminder: null, deadline: null, people: nobody },
    ],
    ['a done todo is never overdue', { id: 'todo:a', text: 'A', day: '2026-03-09' }, true, { context: null, day: { text: '2026-03-09', overdue: false }, reminder: null, deadline: null, people: nobody }],
    ['reminder on the todo day shows its time', { id: 'todo:a', text: 'A', day: '2026-03-10', reminder: { at: '2026-03-10T08:30:00' } }, false, { context: null, day: { text: '2026-03-10', overdue: false }, reminder: '08:30', deadline: null, people: nobody }],
    ['reminder on another day shows that day', { id: 'todo:a', text: 'A', reminder: { at: '2026-03-12T08:30:00' }, deadline: '2026-03-20' }, false, { context: null, day: null, reminder: 'short 2026-03-12 08:30', deadline: 'short 2026-03-20', people: nobody }],
    ['no reminder once done', { id: 'todo:a', text: 'A', reminder: { at: '2026-03-12T08:30:00' } }, true, { context: null, day: null, reminder: null, deadline: null, people: nobody }],
    ['an offset reminder has no time to show', { id: 'todo:a', text: 'A', reminder: { offset: -30 } }, false, { context: null, day: null, reminder: null, deadline: null, people: nobody }],
  ])('%s', (_name, todo, done, expected) => {
    expect(cardFacts(todo, '2026-03-10', done, labels)).toEqual(expected);
  });

  it('shows three people as initials and counts the rest', () => {
    const todo: TodoItem = { id: 'todo:a', text: 'A', people: ['person:a', 'person:b', 'person:gone', 'person:a2', 'person:a3'] };
    expect(cardFacts(todo, '2026-03-10', false, labels).people).toEqual({
      shown: [
        { initials: 'AN', name: 'Ana Novak' },
        { initials: 'B', name: 'bo' },
        { initials: '?', name: '' },
      ],
      more: 2,
    });
  });

  it('names the title by text, column, day, context and note', () => {
    const todo: TodoItem = { id: 'todo:a', text: 'Water plants', day: '2026-03-10', context: 'project:g' };
    const facts = cardFacts(todo, '2026-03-10', false, labels);
    expect(cardTitleLabel(todo, 'Doing', facts, true)).toBe('Water plants, Doing, 2026-03-10, Garden, has a note');
    expect(cardTitleLabel({ id: 'todo:b', text: 'B' }, 'To do', cardFacts({ id: 'todo:b', text: 'B' }, '2026-03-10', false, labels), false)).toBe('B, To do');
  });
});
