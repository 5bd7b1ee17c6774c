import { describe, expect, it } from 'vitest';
import { deleteImpact, deleteText, noteHasText } from './delete-flow';

const document = {
  recs: [
    { id: 'project:garden', type: 'project', title: 'Garden' },
    { id: 'item:a', type: 'item', task: { status: 'todo' }, links: { project: 'project:garden' } },
    { id: 'item:b', type: 'item', task: { status: 'todo' }, links: { people: ['person:ana'], project: 'project:garden' } },
    { id: 'person:ana', type: 'person', links: { about: ['project:garden'] } },
    { id: 'item:c', type: 'item', task: { status: 'todo' } },
  ],
};

describe('delete flow', () => {
  it('counts the records that link to a record by kind', () => {
    expect(deleteImpact(document, 'project:garden', '').linked).toEqual({ todo: 2, person: 1 });
    expect(deleteImpact(document, 'item:c', '').linked).toEqual({});
  });

  it.each([
    ['', false],
    ['# Garden\n', false],
    ['# Garden\n\nSeeds to buy', true],
    ['plain text', true],
  ])('note %j has text: %s', (body, has) => {
    expect(noteHasText(body)).toBe(has);
  });

  it.each([
    [{ linked: {}, noteNotEmpty: false }, null],
    [{ linked: {}, noteNotEmpty: true }, 'Its note is deleted with it.'],
    [{ linked: { todo: 1 }, noteNotEmpty: false }, 'Linked to 1 todo.'],
    [{ linked: { todo: 2, project: 1, person: 2 }, noteNotEmpty: true }, 'Linked to 2 todos, 1 project and 2 people. Its note is deleted with it.'],
    [{ linked: { invoice: 3, person: 1 }, noteNotEmpty: false }, 'Linked to 3 invoices and 1 person.'],
  ])('impact %j asks %j', (impact, text) => {
    expect(deleteText(impact)).toBe(text);
  });
});
