import { describe, expect, it } from 'vitest';
import { cleanText, planCommit, readAnswer, showingLabel, takeTicket, type TicketScope } from './inline-field';

describe('commit rules', () => {
  it.each([
    // draft, value, allowEmpty, plan
    ['  Buy   milk ', 'Old', false, { kind: 'save', text: 'Buy milk' }],
    ['Buy\tmilk\n', 'Old', false, { kind: 'save', text: 'Buy milk' }],
    ['Buy milk', 'Buy milk', false, { kind: 'unchanged' }],
    ['  Buy  milk  ', 'Buy milk', false, { kind: 'unchanged' }],
    ['', 'Buy milk', false, { kind: 'empty' }],
    [' \u00a0\t ', 'Buy milk', false, { kind: 'empty' }],
    ['', 'Buy milk', true, { kind: 'save', text: '' }],
    ['', '', true, { kind: 'unchanged' }],
  ])('%j over %j (empty allowed: %s) → %j', (draft, value, allowEmpty, plan) => {
    expect(planCommit(draft, value, allowEmpty)).toEqual(plan);
  });

  it('cleans every white-space run to one space', () => {
    expect(cleanText(' a \u2003 b\r\nc ')).toBe('a b c');
  });
});

describe('callback answers', () => {
  it.each([
    [undefined, null],
    [null, null],
    ['', null],
    ['Todo not found', { error: 'Todo not found', hint: null }],
    [{ error: 'Name taken', hint: 'Garden 2' }, { error: 'Name taken', hint: 'Garden 2' }],
    [{ error: 'Name taken', hint: '' }, { error: 'Name taken', hint: null }],
    [{ error: 'Name taken' }, { error: 'Name taken', hint: null }],
  ])('%j reads as %j', (answer, read) => {
    expect(readAnswer(answer)).toEqual(read);
  });
});

describe('showing label', () => {
  it.each([
    ['Todo title', 'Buy milk', 'Untitled', 'Todo title: Buy milk. Rename'],
    ['Title', '', 'Untitled', 'Title: Untitled. Rename'],
  ])('%s / %j', (label, value, placeholder, expected) => {
    expect(showingLabel(label, value, placeholder)).toBe(expected);
  });
});

describe('commit tickets', () => {
  const commit = () => undefined;
  const base: TicketScope = { value: 'A', commit, field: 'title', alive: true, backend: 'b1', channel: 'c1' };

  it.each<[string, Partial<TicketScope>, boolean]>([
    ['nothing changed', {}, true],
    ['the value changed', { value: 'B' }, false],
    ['the callback changed', { commit: () => undefined }, false],
    ['the field name changed', { field: 'name' }, false],
    ['the field is gone', { alive: false }, false],
    ['the backend changed', { backend: 'b2' }, false],
    ['the write channel changed', { channel: 'c2' }, false],
  ])('%s → valid %s', (_, change, valid) => {
    let scope = base;
    const ticket = takeTicket(() => scope);
    scope = { ...base, ...change };
    expect(ticket.valid()).toBe(valid);
  });

  it('stays stale once its scope came back changed and stays valid across reads', () => {
    let scope = base;
    const ticket = takeTicket(() => scope);
    expect(ticket.valid()).toBe(true);
    expect(ticket.valid()).toBe(true);
    scope = { ...base, value: 'B' };
    expect(ticket.valid()).toBe(false);
  });
});
