// The page half of the task import from CSV: reading the file, the review
// rows the engine returns, the summary sentence and what the import sends.

export const MAX_CSV_BYTES = 1000000;
export const REVIEW_OPEN_MESSAGE = 'Finish or discard the local file import review in Settings before leaving or locking.';

/** One data line of the file as the engine reviewed it against the open vault. */
export interface ReviewRow {
  id: string;
  title: string;
  body: string;
  fields: { day?: string; deadline?: string };
  key: string;
  parent: string;
  duplicate: boolean;
  problem: string;
  selected: boolean;
}

/** What `csv.review` answers: the rows and the vault fingerprint they were checked against. */
export interface CsvReview {
  rows: ReviewRow[];
  fingerprint: string;
}

/** Reads a chosen file as strict UTF-8 text, refusing files over the size limit. */
export async function readCsvFile(file: Pick<Blob, 'size' | 'arrayBuffer'>): Promise<string> {
  if (file.size > MAX_CSV_BYTES) throw new Error('Choose a file up to 1 MiB');
  return new TextDecoder('utf-8', { fatal: true }).decode(await file.arrayBuffer());
}

/** Fills missing row identifiers with fresh `item:` UUIDs and starts the selection. */
export function prepareRows(rows: readonly ReviewRow[], uuid: () => string): ReviewRow[] {
  return rows.map((row) => ({
    ...row,
    id: row.id || `item:${uuid()}`,
    selected: !row.duplicate && !row.problem,
  }));
}

export function reviewSummary(rows: readonly ReviewRow[]): string {
  const selected = rows.filter((row) => row.selected).length;
  const duplicates = rows.filter((row) => row.duplicate).length;
  const problems = rows.filter((row) => row.problem !== '').length;
  return (
    `${selected} selected · ${duplicates} possible duplicates · ${problems} unsupported/invalid. ` +
    'Duplicates start unchecked. All selected records commit together; one rejected record leaves the vault unchanged. ' +
    'Existing items are not overwritten.'
  );
}

/** The visible line of a row: its title (or its number), with its duplicate and parent marks. */
export function rowLabel(row: ReviewRow, position: number): string {
  let label = row.title.trim() === '' ? `Row ${position}` : row.title;
  if (row.duplicate) label += ' · Possible duplicate';
  if (row.parent) label += ` · Parent key ${row.parent}`;
  return label;
}

/** The row's problem, or its fields as JSON. */
export function rowDetail(row: ReviewRow): string {
  return row.problem || JSON.stringify(row.fields);
}

/** The rows the import sends: selected and without a problem. */
export function rowsToImport(rows: readonly ReviewRow[]): ReviewRow[] {
  return rows.filter((row) => row.selected && row.problem === '');
}

export function importedStatus(count: number): string {
  return `${count} records imported encrypted. Undo is available.`;
}
