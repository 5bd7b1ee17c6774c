import { describe, expect, it } from 'vitest';
import {
  importedStatus,
  prepareRows,
  readCsvFile,
  reviewSummary,
  rowDetail,
  rowLabel,
  rowsToImport,
  type ReviewRow,
} from './csv-import';

const row = (change: Partial<ReviewRow>): ReviewRow => ({
  id: 'item:1',
  title: 'Water plants',
  body: '',
  fields: { day: '2026-12-20' },
  key: '1',
  parent: '',
  duplicate: false,
  problem: '',
  selected: true,
  ...change,
});

describe('reading a CSV file', () => {
  const file = (bytes: Uint8Array, size = bytes.byteLength) => ({
    size,
    arrayBuffer: () => Promise.resolve(bytes.slice().buffer),
  });

  it('decodes UTF-8 text', async () => {
    expect(await readCsvFile(file(new TextEncoder().encode('Title\nČaj\n')))).toBe('Title\nČaj\n');
  });

  it.each([
    ['over 1000000 bytes', file(new Uint8Array(1), 1000001), 'Choose a file up to 1 MiB'],
    ['invalid UTF-8', file(new Uint8Array([0x54, 0xff, 0x0a])), /./],
  ])('refuses %s', async (_what, chosen, message) => {
    await expect(readCsvFile(chosen)).rejects.toThrow(message);
  });

  it('accepts exactly 1000000 bytes', async () => {
    await expect(readCsvFile(file(new Uint8Array(1000000).fill(0x61)))).resolves.toHaveLength(1000000);
  });
});

describe('the review list', () => {
  const rows = [
    row({ id: '' }),
    row({ id: 'item:2', duplicate: true }),
    row({ id: 'item:3', problem: 'Error: Use ISO planning/deadline dates' }),
  ];

  it('fills missing identifiers and selects rows that are neither duplicates nor unusable', () => {
    const prepared = prepareRows(rows, () => '0f8fad5b-d9cb-469f-a165-70867728950e');
    expect(prepared.map((r) => [r.id, r.selected])).toEqual([
      ['item:0f8fad5b-d9cb-469f-a165-70867728950e', true],
      ['item:2', false],
      ['item:3', false],
    ]);
  });

  it('summarises the review', () => {
    expect(reviewSummary(prepareRows(rows, () => 'x'))).toBe(
      '1 selected · 1 possible duplicates · 1 unsupported/invalid. Duplicates start unchecked. ' +
        'All selected records commit together; one rejected record leaves the vault unchanged. ' +
        'Existing items are not overwritten.',
    );
  });

  it.each([
    [row({}), 1, 'Water plants', '{"day":"2026-12-20"}'],
    [row({ title: '  ' }), 4, 'Row 4', '{"day":"2026-12-20"}'],
    [row({ duplicate: true, parent: 'a' }), 2, 'Water plants · Possible duplicate · Parent key a', '{"day":"2026-12-20"}'],
    [row({ problem: 'Error: Duplicate Key in file' }), 3, 'Water plants', 'Error: Duplicate Key in file'],
  ])('labels %o at position %i', (reviewed, position, label, detail) => {
    expect(rowLabel(reviewed, position)).toBe(label);
    expect(rowDetail(reviewed)).toBe(detail);
  });

  it('imports only selected rows without a problem, even a ticked duplicate', () => {
    const chosen = [
      row({ id: 'a' }),
      row({ id: 'b', selected: false }),
      row({ id: 'c', duplicate: true, selected: true }),
      row({ id: 'd', problem: 'Error: x', selected: true }),
    ];
    expect(rowsToImport(chosen).map((r) => r.id)).toEqual(['a', 'c']);
    expect(importedStatus(2)).toBe('2 records imported encrypted. Undo is available.');
  });
});
