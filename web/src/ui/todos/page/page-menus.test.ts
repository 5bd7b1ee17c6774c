import { describe, expect, it, vi } from 'vitest';
import type { MenuItem } from '../../overlays/menu-model';
import { cardMenu, colourMenu, groupSortMenu, rowMenu } from './page-menus';

const labels = (items: readonly MenuItem[]) => items.filter((item) => !item.separator).map((item) => (item.checked ? `[${item.label}]` : item.label));

function actions() {
  return {
    when: vi.fn(), setStatus: vi.fn(), project: vi.fn(), select: vi.fn(), moveTo: vi.fn(), move: vi.fn(), remove: vi.fn(), open: vi.fn(), toggle: vi.fn(),
  };
}

describe('row menu', () => {
  it.each([
    ['middle sibling', { up: true, down: true }, ['Move up', 'Move to top', 'Move down', 'Move to bottom']],
    ['first sibling', { up: false, down: true }, ['Move down', 'Move to bottom']],
    ['only sibling', { up: false, down: false }, []],
  ] as const)('%s', (_name, moves, moveLabels) => {
    const items = rowMenu('doing', moves, actions());
    expect(labels(items)).toEqual([
      'When…', 'Status', 'To do', '[Doing]', 'Waiting', 'Done', 'Project…', 'Select', 'Move to…', ...moveLabels, 'Delete',
    ]);
  });

  it('offers Select and Move to… disabled until selection is there', () => {
    const items = rowMenu('todo', { up: false, down: false }, { ...actions(), select: undefined, moveTo: undefined });
    expect(items.find((item) => item.label === 'Select')?.disabled).toBeTruthy();
    expect(items.find((item) => item.label === 'Move to…')?.disabled).toBeTruthy();
    expect(rowMenu('todo', { up: false, down: false }, actions()).find((item) => item.label === 'Select')?.disabled).toBeFalsy();
  });

  it('runs the chosen status and move', () => {
    const run = actions();
    const items = rowMenu('todo', { up: true, down: true }, run);
    items.find((item) => item.label === 'Waiting')?.action?.();
    items.find((item) => item.label === 'Move to top')?.action?.();
    expect(run.setStatus).toHaveBeenCalledWith('waiting');
    expect(run.move).toHaveBeenCalledWith('top');
  });
});

describe('card menu', () => {
  it.each([
    ['open card', 'todo', ['Move to', '[To do]', 'Doing', 'Waiting', 'Done', 'Select', 'Move to…', 'Move up', 'Move to top', 'When…', 'Open', 'Done', 'Delete']],
    ['done card: no reordering, Reopen', 'done', ['Move to', 'To do', 'Doing', 'Waiting', '[Done]', 'Select', 'Move to…', 'When…', 'Open', 'Reopen', 'Delete']],
  ] as const)('%s', (_name, status, expected) => {
    expect(labels(cardMenu(status, { up: true, down: false }, actions()))).toEqual(expected);
  });
});

describe('group and sort menu', () => {
  it.each([
    ['manual order has no direction', { key: 'manual', descending: false }, ['Group', 'Project', '[Day]', 'Status', 'None', 'Sort', '[Manual]', 'Date', 'Created', 'Title']],
    ['sorted ascending', { key: 'title', descending: false }, ['Group', 'Project', '[Day]', 'Status', 'None', 'Sort', 'Manual', 'Date', 'Created', '[Title]', 'Ascending']],
    ['sorted descending', { key: 'day', descending: true }, ['Group', 'Project', '[Day]', 'Status', 'None', 'Sort', 'Manual', '[Date]', 'Created', 'Title', 'Descending']],
  ] as const)('%s', (_name, sort, expected) => {
    expect(labels(groupSortMenu('day', sort, { group: vi.fn(), sort: vi.fn() }))).toEqual(expected);
  });

  it('keeps the direction when the key changes, drops it for Manual and flips it with the direction item', () => {
    const sort = vi.fn();
    const items = groupSortMenu('none', { key: 'title', descending: true }, { group: vi.fn(), sort });
    items.find((item) => item.label === 'Created')?.action?.();
    items.find((item) => item.label === 'Manual')?.action?.();
    items.find((item) => item.label === 'Descending')?.action?.();
    expect(sort.mock.calls).toEqual([[{ key: 'created', descending: true }], [{ key: 'manual', descending: false }], [{ key: 'title', descending: false }]]);
  });

  it('lists the nine colours capitalised with the current one checked', () => {
    const items = colourMenu('teal', vi.fn());
    expect(labels(items)).toEqual(['Blue', 'Plum', 'Crimson', 'Brown', '[Teal]', 'Orange', 'Amber', 'Green', 'Gray']);
  });
});
