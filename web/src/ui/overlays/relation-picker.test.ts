import { describe, expect, it } from 'vitest';
import { knownIds, relationRows, type KnownRecord, type RelationRowsInput } from './relation-picker';

const garden: KnownRecord = { id: 'project:garden', title: 'Garden', kind: 'project' };
const shop: KnownRecord = { id: 'project:shop', title: 'Shop', kind: 'project' };
const old: KnownRecord = { id: 'project:old', title: 'Old', kind: 'project', archived: true };
const home: KnownRecord = { id: 'place:home', title: 'Home', kind: 'place' };
const recent = (n: number): KnownRecord[] =>
  Array.from({ length: n }, (_, i) => ({ id: `project:p${i}`, title: `P${i}`, kind: 'project' }));

function base(over: Partial<RelationRowsInput>): RelationRowsInput {
  return { text: '', label: 'Project', kinds: ['project'], selected: [], multiple: false, clear: true, known: [], hits: [], ...over };
}

const summary = (input: RelationRowsInput) => {
  const { heading, rows } = relationRows(input);
  return [
    heading ?? '-',
    ...rows.map((row) =>
      row.type === 'record' ? `${row.id}${row.selected ? '*' : ''}` : row.type === 'remove' ? row.label : row.label,
    ),
  ].join(' | ');
};

describe('relation picker rows', () => {
  it.each([
    ['nothing known', base({}), '-'],
    [
      'chosen first, archived and other kinds left out, remove offered',
      base({ selected: ['project:shop'], known: [garden, old, home, shop] }),
      'Recent | project:shop* | project:garden | Remove project',
    ],
    ['no remove when clearing is not allowed', base({ selected: ['project:shop'], known: [shop], clear: false }), 'Recent | project:shop*'],
    ['no remove when several may be chosen', base({ selected: ['project:shop'], known: [shop], multiple: true }), 'Recent | project:shop*'],
    [
      'at most five recent records besides the chosen ones',
      base({ known: recent(8) }),
      'Recent | project:p0 | project:p1 | project:p2 | project:p3 | project:p4',
    ],
    [
      'typed text: hits, then a create choice per kind that can be made from a name',
      base({ text: ' Gard ', kinds: ['project', 'place', 'note', 'todo'], hits: [garden], selected: ['project:garden'] }),
      '- | project:garden* | Create ‘Gard’ as project | Create ‘Gard’ as place',
    ],
    ['only todos: nothing to create', base({ text: 'x', kinds: ['todo'] }), '-'],
  ])('%s', (_name, input, expected) => {
    expect(summary(input)).toBe(expected);
  });

  it('keeps at most eight hits', () => {
    const { rows } = relationRows(base({ text: 'p', kinds: ['todo'], hits: recent(12) }));
    expect(rows).toHaveLength(8);
  });

  it('asks for the chosen ids, then the recent ones, without repeats or foreign entries', () => {
    expect(knownIds(['project:a'], ['project:b', 'project:a', 7, null, 'place:c'])).toEqual(['project:a', 'project:b', 'place:c']);
    expect(knownIds([], 'nonsense')).toEqual([]);
  });
});
