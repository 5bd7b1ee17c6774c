import { describe, expect, it } from 'vitest';
import type { TodoItem } from '../page/list-types';
import { moveMenu, NOTHING_TO_MOVE_TO } from '../select/move-menu';
import {
  alreadyThere,
  anywhere,
  columnTarget,
  groupTarget,
  keyOps,
  navTarget,
  subtasksTarget,
  taskTarget,
  targetsById,
  type DropAt,
  type TargetEnv,
} from './targets';

const TODAY = '2026-10-20';

function env(todos: TodoItem[], nest: (ids: readonly string[], parent: string | null) => string | null = () => null): TargetEnv {
  const byId = new Map(todos.map((todo) => [todo.id, todo]));
  return {
    todo: (id) => byId.get(id),
    today: TODAY,
    now: () => `${TODAY}T10:00:00`,
    ranks: (lower, upper, n) => Array.from({ length: n }, (_, i) => `${lower ?? '_'}|${upper ?? '_'}#${i}`),
    nestCheck: nest,
    projects: () => [
      { id: 'project:garden', title: 'Garden', slug: 'garden', done: false },
      { id: 'project:long', title: 'A project with a rather long title', slug: 'long', done: false },
      { id: 'project:old', title: 'Old', slug: 'old', done: true },
    ],
    dayLabel: (day) => (day === TODAY ? 'Today' : day === '2026-10-21' ? 'Tomorrow' : day),
  };
}

const todo = (id: string, fields: Partial<TodoItem> = {}): TodoItem => ({ id, text: `Todo ${id}`, rank: 'a5', ...fields });
const positioned = (key: string, after: string | null, before: string | null): DropAt => ({ key, after, before, positioned: true });

describe('already there', () => {
  it.each([
    ['inbox', {}, true],
    ['inbox', { day: TODAY }, false],
    ['inbox', { someday: true }, false],
    ['someday', { someday: true }, true],
    ['evening', { evening: TODAY, day: TODAY }, true],
    ['evening', { evening: TODAY, day: TODAY, someday: true }, false],
    ['anytime', {}, false],
    ['status:doing', { status: 'doing' }, true],
    ['status:todo', { status: 'todo', done: '2026-10-01T00:00:00' }, false],
    ['done', { done: '2026-10-01T00:00:00' }, true],
    ['project:', {}, true],
    ['project:project:garden', { project: 'project:garden' }, true],
    ['day:2026-10-21', { day: '2026-10-21' }, true],
    ['nodate', { day: TODAY }, false],
    ['keep:all', {}, true],
    ['none:overdue', {}, false],
  ] as const)('%s for %o is %s', (key, fields, expected) => {
    expect(alreadyThere(todo('t', fields as Partial<TodoItem>), key)).toBe(expected);
  });
});

describe('operations of a drop', () => {
  const at = `${TODAY}T10:00:00`;
  it.each([
    {
      name: 'inbox unplans a planned todo first',
      todos: [todo('t', { day: TODAY })],
      at: anywhere('inbox'),
      ops: [
        { op: 'todo.unplan', args: { id: 't' } },
        { op: 'nuvra.task', args: { id: 't', patch: { inbox: true } } },
      ],
    },
    {
      name: 'a status with a position gives a rank',
      todos: [todo('t'), todo('x', { rank: 'a1' }), todo('y', { rank: 'a9' })],
      at: positioned('status:waiting', 'x', 'y'),
      ops: [{ op: 'todo.move', args: { id: 't', status: 'waiting', at, rank: 'a1|a9#0' } }],
    },
    {
      name: 'done on a done todo without a position does nothing',
      todos: [todo('t', { done: at })],
      at: anywhere('done'),
      ops: [],
    },
    {
      name: 'the same day only reorders',
      todos: [todo('t', { day: TODAY, rank: 'a1' }), todo('u', { day: '2026-10-25' }), todo('y', { rank: 'a0' })],
      at: positioned(`day:${TODAY}`, null, 'y'),
      ops: [
        { op: 'todo.move', args: { id: 't', rank: '_|a0#0' } },
        { op: 'todo.plan', args: { id: 'u', day: TODAY } },
      ],
    },
    {
      name: 'one todo already between its neighbours stays',
      todos: [todo('t', { rank: 'a5' }), todo('x', { rank: 'a1' }), todo('y', { rank: 'a9' })],
      at: positioned('keep:all', 'x', 'y'),
      ops: [],
    },
    {
      name: 'a project of none clears it',
      todos: [todo('t', { project: 'project:garden' })],
      at: anywhere('project:'),
      ops: [{ op: 'todo.move', args: { id: 't', project: null } }],
    },
    {
      name: 'a group that takes no drops does nothing',
      todos: [todo('t')],
      at: anywhere('none:overdue'),
      ops: [],
    },
  ])('$name', ({ todos, at: where, ops }) => {
    const ids = todos.filter((entry) => entry.id === 't' || entry.id === 'u').map((entry) => entry.id);
    expect(keyOps(ids, where, env(todos))).toEqual(ops);
  });
});

describe('drop targets', () => {
  it('summarises drops of two or more todos and cuts long summaries to 32 characters', () => {
    const many = Array.from({ length: 12 }, (_, i) => todo(`t${i}`));
    const e = env(many);
    expect(groupTarget.done(2, anywhere(`day:${TODAY}`), e)).toBe('Planned 2 todos · Today');
    expect(groupTarget.done(1, anywhere(`day:${TODAY}`), e)).toBe('');
    const long = groupTarget.done(12, anywhere('project:project:long'), e);
    expect(long).toBe('Moved 12 todos to A project wit…');
    expect([...long].length).toBeLessThanOrEqual(32);
    expect(columnTarget.done(3, anywhere('done'), e)).toBe('Done · 3 todos');
    expect(navTarget.done(2, anywhere('today'), e)).toBe('Planned 2 todos · Today');
  });

  it('refuses and labels navigation drops', () => {
    const e = env([todo('t'), todo('d', { day: TODAY })]);
    expect(navTarget.can(['t'], anywhere('upcoming'), e)).toBe('Drop on Inbox, a project or Today');
    expect(navTarget.can(['t'], anywhere('inbox'), e)).toBe('Already there');
    expect(navTarget.can(['t', 'd'], anywhere('inbox'), e)).toBe(null);
    expect(navTarget.label(['d'], anywhere('inbox'), e)).toBe('Send to Inbox');
    expect(navTarget.label(['t'], anywhere('today'), e)).toBe('Plan for Today');
    expect(navTarget.label(['t'], anywhere('p:garden'), e)).toBe('Move to Garden');
    expect(navTarget.ops(['t'], anywhere('today'), e)).toEqual([{ op: 'todo.plan', args: { id: 't', day: TODAY } }]);
  });

  it('refuses a group that takes no drops and an unpositioned drop where everything already is', () => {
    const e = env([todo('t', { status: 'doing' })]);
    expect(groupTarget.can(['t'], anywhere('none:overdue'), e)).toBe('This group takes no drops');
    expect(columnTarget.can(['t'], anywhere('status:doing'), e)).toBe('Already there');
    expect(columnTarget.can(['t'], positioned('status:doing', null, null), e)).toBe(null);
    expect(columnTarget.label(['t'], anywhere('status:waiting'), e)).toBe('Move to Waiting');
  });

  it('drops on a todo: itself is refused, nesting asks the nesting check, and the operations carry the base', () => {
    const asked: [readonly string[], string | null][] = [];
    const e = env([todo('t', { parentTask: 'p' }), todo('r', { text: 'Row' })], (ids, parent) => {
      asked.push([ids, parent]);
      return parent === 'r' ? 'A todo cannot be nested under itself or its descendants' : null;
    });
    const nest: DropAt = { key: 'keep:all', before: null, after: null, positioned: false, task: { mode: 'nest', row: 'r', parent: null } };
    expect(taskTarget.can(['r'], nest, e)).toBe('Drop on another todo');
    expect(taskTarget.can(['t'], nest, e)).toBe('A todo cannot be nested under itself or its descendants');
    expect(taskTarget.label(['t'], nest, e)).toBe('Nest under Row');
    expect(taskTarget.ops(['t'], nest, e)).toEqual([
      { op: 'nuvra.subtask', args: { ids: ['t'], parent: 'r', base: [{ id: 't', parent: 'p' }] } },
    ]);
    const between: DropAt = { key: 'status:waiting', before: 'r', after: null, positioned: true, task: { mode: 'between', row: 'r', parent: null } };
    expect(taskTarget.can(['t'], between, e)).toBe(null);
    expect(asked.at(-1)).toEqual([['t'], null]);
    expect(taskTarget.ops(['t'], between, e)).toEqual([
      { op: 'todo.move', args: { id: 't', status: 'waiting', at: `${TODAY}T10:00:00` } },
      { op: 'nuvra.subtask', args: { ids: ['t'], parent: null, base: [{ id: 't', parent: 'p' }], before: 'r' } },
    ]);
    expect(taskTarget.done(1, between, e)).toBe('Moved todo');
  });
});

describe('the subtask list of the details panel', () => {
  it('always nests under the panel todo, at the position among its subtasks', () => {
    const e = env([todo('t'), todo('panel', { text: 'Plan' })], (_ids, parent) => (parent === 'panel' ? null : 'no'));
    const at: DropAt = { key: 'keep:subtasks', before: 's2', after: 's1', positioned: true, task: { mode: 'nest', row: 'panel', parent: null } };
    expect(subtasksTarget.can(['panel'], at, e)).toBe('Drop on another todo');
    expect(subtasksTarget.can(['t'], at, e)).toBe(null);
    expect(subtasksTarget.label(['t'], at, e)).toBe('Nest under Plan');
    expect(subtasksTarget.ops(['t'], at, e)).toEqual([
      { op: 'nuvra.subtask', args: { ids: ['t'], parent: 'panel', base: [{ id: 't', parent: null }], before: 's2', after: 's1' } },
    ]);
  });
});

describe('move menu', () => {
  it('offers the keyboard choices of the targets in order, grouped, with refusals as reasons', () => {
    const e = env([todo('t', { status: 'doing', project: 'project:garden' })]);
    const menu = moveMenu(['t'], targetsById('todos.group', 'todos.column', 'todos.nav'), e, (id) => `Todo ${id}`, () => {});
    expect(menu.label).toBe('Move Todo t to…');
    expect(menu.searchPlaceholder).toBe('Move Todo t to…');
    expect(menu.minWidth).toBe(320);
    expect(menu.items.map((item) => (item.header ? `# ${item.label}` : `${item.label}${item.disabled ? ` (${item.disabled})` : ''}`))).toEqual([
      '# Projects',
      'No project',
      'Garden (Already there)',
      'A project with a rather long title',
      '# Status',
      'To do',
      'Doing (Already there)',
      'Waiting',
      'Done',
      '# When',
      'Inbox (Already there)',
      'Today',
    ]);
  });

  it('names several todos by count and shows "No match." without targets', () => {
    const menu = moveMenu(['a', 'b'], [], env([]), () => '', () => {});
    expect(menu.label).toBe('Move 2 todos to…');
    expect(menu.items).toEqual([{ id: 'no-match', label: 'No match.', disabled: NOTHING_TO_MOVE_TO }]);
  });
});
