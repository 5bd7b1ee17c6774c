import { describe, expect, it } from 'vitest';
import type { TodoItem } from '../page/list-types';
import { BULK_ACTIONS, countText, dangerConfirm, disabledReason, planConfirm, type BulkEnv } from './bulk-actions';

const DONE = '2026-10-19T09:00:00';
const action = (id: string) => BULK_ACTIONS.find((entry) => entry.id === id)!;

function env(todos: TodoItem[]): BulkEnv {
  const byId = new Map(todos.map((todo) => [todo.id, todo]));
  return { todo: (id) => byId.get(id), now: () => '2026-10-20T10:00:00', projectTitle: (id) => (id === 'project:g' ? 'Garden' : 'Project') };
}

describe('bulk actions', () => {
  it('Done reopens a selection that is all done, and completes only the open ones of a mixed one', () => {
    const allDone = env([{ id: 'a', text: 'A', done: DONE }, { id: 'b', text: 'B', done: DONE }, { id: 'c', text: 'C', done: DONE }]);
    expect(action('done').ops(['a', 'b', 'c'], allDone, null).map((step) => step.args.id)).toEqual(['a', 'b', 'c']);
    expect(action('done').done(['a', 'b', 'c'], allDone, null)).toBe('Reopened 3 todos');
    const mixed = env([{ id: 'a', text: 'A', done: DONE }, { id: 'b', text: 'B' }, { id: 'c', text: 'C' }]);
    expect(action('done').ops(['a', 'b', 'c'], mixed, null)).toEqual([
      { op: 'todo.toggle', args: { id: 'b', at: '2026-10-20T10:00:00' } },
      { op: 'todo.toggle', args: { id: 'c', at: '2026-10-20T10:00:00' } },
    ]);
    expect(action('done').done(['a', 'b', 'c'], mixed, null)).toBe('Done · 3 todos');
  });

  it('writes status, project and delete operations with their summaries', () => {
    const e = env([]);
    expect(action('status').ops(['a'], e, 'waiting')).toEqual([{ op: 'todo.move', args: { id: 'a', status: 'waiting', at: '2026-10-20T10:00:00' } }]);
    expect(action('status').done(['a', 'b'], e, 'waiting')).toBe('Moved 2 todos to Waiting');
    expect(action('project').ops(['a'], e, null)).toEqual([{ op: 'todo.move', args: { id: 'a', project: null } }]);
    expect(action('project').done(['a'], e, null)).toBe('Moved 1 todo to No project');
    expect(action('project').done(Array(12).fill('x'), e, 'project:g')).toBe('Moved 12 todos to Garden');
    expect(action('delete').ops(['a', 'b'], e, null)).toEqual([
      { op: 'delete', args: { id: 'a' } },
      { op: 'delete', args: { id: 'b' } },
    ]);
    expect(action('delete').done(['a', 'b'], e, null)).toBe('Deleted 2 todos');
  });

  it('disables every action over 1.000 selected', () => {
    for (const entry of BULK_ACTIONS) {
      expect(disabledReason(entry, 1000, [])).toBe(null);
      expect(disabledReason(entry, 1001, [])).toBe('Select at most 1.000');
    }
  });

  it('writes the count text and the confirmations', () => {
    expect(countText(3, 0)).toBe('3 selected');
    expect(countText(5, 2)).toBe('5 selected · 2 hidden');
    expect(countText(1001, 4)).toBe('1.001 selected · select at most 1.000');
    expect(planConfirm(3, 0, 2, 'Fri 23 Oct')).toEqual({
      title: 'Plan 3 tasks on Fri 23 Oct?',
      text: '2 deadlines stay unchanged. Existing times remain when setting a day; clearing removes planned times. Reminders follow their existing rules. Undo reverses this whole batch.',
    });
    expect(planConfirm(4, 1, 0, null).title).toBe('Clear planning day for 4 tasks?');
    expect(planConfirm(4, 1, 0, null).text.startsWith('1 selected tasks are hidden by the filter. 0 deadlines')).toBe(true);
    expect(dangerConfirm('Delete', 5, 2)).toEqual({
      title: 'Delete 5 todos, including 2 hidden by the filter?',
      text: 'Undo brings them back.',
      confirm: 'Delete 5',
    });
  });
});
