import { describe, expect, it } from 'vitest';
import { BLANK_TITLE, dateCall, draftOf, edit, followStored, reminderCall, saveCalls, SharedRun } from './draft';

describe('draft synchronisation', () => {
  it.each([
    ['an untouched draft follows the record', draftOf('a'), 'b', { value: 'b', known: 'b' }],
    ['an edited draft keeps the edit', edit(draftOf('a'), 'mine'), 'b', { value: 'mine', known: 'b' }],
    ['an edit equal to the new text stays', edit(draftOf('a'), 'b'), 'b', { value: 'b', known: 'b' }],
    ['an unchanged record changes nothing', edit(draftOf('a'), 'x'), 'a', { value: 'x', known: 'a' }],
  ])('%s', (_name, draft, stored, expected) => {
    expect(followStored(draft, stored)).toEqual(expected);
  });

  it('follows again once the edit was saved as the new known text', () => {
    let draft = edit(draftOf('a'), 'b');
    draft = followStored(draft, 'b');
    draft = followStored(draft, 'c');
    expect(draft.value).toBe('c');
  });
});

describe('saveCalls', () => {
  it.each([
    ['nothing changed', ' Title ', 'n', 'Title', 'n', []],
    ['the title trimmed', ' New ', 'n', 'Old', 'n', [{ op: 'todo.edit', args: { id: 'item:a', text: 'New' } }]],
    ['the notes, even emptied', 'T', '', 'T', 'old', [{ op: 'prop.set', args: { id: 'item:a', key: 'notes', value: '' } }]],
  ])('%s', (_name, title, notes, storedTitle, storedNotes, expected) => {
    expect(saveCalls('item:a', title, notes, storedTitle, storedNotes)).toEqual(expected);
  });

  it('refuses a blank title with the message that keeps the draft', () => {
    expect(() => saveCalls('item:a', '  \n', 'n', 'T', '')).toThrow(BLANK_TITLE);
  });
});

describe('SharedRun', () => {
  it('gives a second request the running one and runs again afterwards', async () => {
    const run = new SharedRun();
    let calls = 0;
    let release!: () => void;
    const job = () => {
      calls++;
      return new Promise<void>((resolve) => (release = resolve));
    };
    const first = run.run(job);
    const second = run.run(job);
    expect(second).toBe(first);
    release();
    await first;
    expect(run.busy).toBe(false);
    void run.run(job);
    expect(calls).toBe(2);
    release();
  });

  it('passes a failure to every waiter and frees the run', async () => {
    const run = new SharedRun();
    const failing = run.run(async () => {
      throw new Error('no');
    });
    await expect(failing).rejects.toThrow('no');
    expect(run.busy).toBe(false);
  });
});

describe('field calls', () => {
  it.each([
    ['clearing unplans', '', {}, { op: 'todo.unplan', args: { id: 'i' } }],
    ['a day without a time', '2026-03-10', {}, { op: 'todo.plan', args: { id: 'i', day: '2026-03-10' } }],
    ['a day keeps time and duration', '2026-03-10', { time: '09:30', duration: 45 }, { op: 'todo.plan', args: { id: 'i', day: '2026-03-10', time: '09:30', duration: 45 } }],
  ])('date: %s', (_name, day, todo, expected) => {
    expect(dateCall('i', day, todo)).toEqual(expected);
  });

  it('reminder: a local moment gets seconds, an empty field removes it', () => {
    expect(reminderCall('i', '2026-03-10T08:15').args).toEqual({ id: 'i', reminder: { at: '2026-03-10T08:15:00' } });
    expect(reminderCall('i', '').args).toEqual({ id: 'i', reminder: null });
  });
});

describe('sheet queries', async () => {
  const { sheetTodo } = await import('./sheet');
  it.each([
    ['todo/item:abc', 'item:abc'],
    ['todo/abc', 'item:abc'],
    ['todo/todo:a1', 'todo:a1'],
    ['item/item:abc', 'item:abc'],
    ['event/x', null],
    ['todo/', null],
    ['todo/a=b;c=d', null],
    ['todo', null],
  ])('%s', (query, expected) => {
    expect(sheetTodo(query)).toBe(expected);
  });
});

describe('closing a sheet', async () => {
  const { closesByBack } = await import('./sheet');
  it.each([
    ['opened by a push from its page', ['#/todos', '#/todos?sheet=todo%2Fitem%3Aa'], 1, true],
    ['opened from another page', ['#/todos/today', '#/todos?sheet=todo%2Fitem%3Aa'], 1, false],
    ['the first entry', ['#/todos?sheet=todo%2Fitem%3Aa'], 0, false],
  ] as const)('%s', (_name, entries, position, expected) => {
    expect(closesByBack(entries, position, entries[position]!)).toBe(expected);
  });
});
