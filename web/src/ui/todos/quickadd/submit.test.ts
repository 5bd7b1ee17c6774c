import { describe, expect, it } from 'vitest';
import type { Change, RunResult } from '../../../ops/types';
import { captureId, createdRecordId } from './submit';

const result = (changes: Change[]): RunResult => ({
  txId: 't1',
  op: 'todo.add',
  actor: { who: 'mervo' },
  at: '2026-03-10T09:00:00',
  changes,
  undoable: true,
  activity: [],
});

describe('created record', () => {
  it.each<[string, Change[], string | null]>([
    ['the first new record', [
      { kind: 'rec', id: 'settings:main', before: {}, after: {} },
      { kind: 'rec', id: 'item:new', before: null, after: { id: 'item:new' } },
      { kind: 'rec', id: 'item:second', before: null, after: { id: 'item:second' } },
    ], 'item:new'],
    ['a body is no record', [{ kind: 'body', id: 'item:x', before: null, after: 'text' }], null],
    ['a removal creates nothing', [{ kind: 'rec', id: 'item:x', before: {}, after: null }], null],
    ['nothing changed', [], null],
  ])('%s', (_, changes, id) => {
    expect(createdRecordId(result(changes))).toBe(id);
  });

  it('captures under fresh item identifiers', () => {
    const first = captureId();
    expect(first).toMatch(/^item:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(captureId()).not.toBe(first);
  });
});
