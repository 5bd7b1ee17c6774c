import { describe, expect, it } from 'vitest';
import { firstActive, foldText, lastActive, stepActive, visibleItems, type MenuItem } from './menu-model';

const run = () => {};
const items: MenuItem[] = [
  { label: 'Views', header: true },
  { label: 'Today', action: run },
  { label: 'Upcoming', action: run, disabled: 'Not now.' },
  { label: '', separator: true },
  { label: 'Projects', header: true },
  { label: 'Garden', action: run },
  { label: 'Čebele', action: run },
  { label: 'Rename everything', action: run, searchOnly: true },
];

describe('menu search', () => {
  it.each([
    ['', ['Views', 'Today', 'Upcoming', '', 'Projects', 'Garden', 'Čebele']],
    ['ga', ['Projects', 'Garden']],
    ['CEB', ['Projects', 'Čebele']],
    ['a', ['Views', 'Today', 'Projects', 'Garden']],
    ['r', ['Projects', 'Garden']],
    ['re', ['Projects', 'Rename everything']],
    ['up', []],
    ['zzz', []],
  ])('query %j lists %j', (query, labels) => {
    expect(visibleItems(items, query).map((item) => item.label)).toEqual(labels);
  });

  it('folds accents, case and white space', () => {
    expect(foldText('  Žiga   Čuk ')).toBe('ziga cuk');
  });
});

describe('active item', () => {
  const rows = visibleItems(items, '');
  it('starts on the first actionable row and ends on the last', () => {
    expect(firstActive(rows)).toBe(1);
    expect(lastActive(rows)).toBe(6);
  });
  it.each([
    [1, 1, 5],
    [5, 1, 6],
    [6, 1, 1],
    [1, -1, 6],
    [5, -1, 1],
  ] as const)('from %i stepping %i lands on %i, skipping headers, separators and disabled rows', (from, step, to) => {
    expect(stepActive(rows, from, step)).toBe(to);
  });
  it('has nowhere to go without actionable rows', () => {
    expect(stepActive([{ label: 'x', header: true }], 0, 1)).toBe(-1);
    expect(firstActive([])).toBe(-1);
  });
});
