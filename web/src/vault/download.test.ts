import { afterEach, describe, expect, it, vi } from 'vitest';
import { NO_REPORT, fileNameOf, hostReport, readDownloadReport } from './download';

const URL_A = 'blob:yoxa://localhost/a';

describe('download reports from the host', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ['a saved file', { url: URL_A, saved: true, path: '/d/x (2).nuvra' }, { saved: true, path: '/d/x (2).nuvra' }],
    ['a failure with its reason', { url: URL_A, saved: false, message: 'Disk full' }, { saved: false, message: 'Disk full' }],
    ['a failure without a reason', { url: URL_A, saved: false }, { saved: false, message: 'The file was not saved' }],
    ['"saved" without a path is not taken as saved', { url: URL_A, saved: true }, { saved: false, message: 'The file was not saved' }],
    ['another download', { url: 'blob:yoxa://localhost/b', saved: true, path: '/d/y' }, null],
  ])('reads %s', (_, report, outcome) => {
    expect(readDownloadReport(JSON.stringify(report), URL_A)).toEqual(outcome);
  });

  it.each([[undefined], [42], ['not json'], ['null'], [{ url: URL_A, saved: true, path: '/x' }]])(
    'ignores a detail that is not JSON text of an object: %s',
    (detail) => {
      expect(readDownloadReport(detail, URL_A)).toBeNull();
    },
  );

  it('waits for the report of its own download and treats silence as not saved', async () => {
    vi.useFakeTimers();
    const target = new EventTarget();
    const send = (report: object) =>
      target.dispatchEvent(new CustomEvent('nuvra-download', { detail: JSON.stringify(report) }));
    const mine = hostReport(URL_A, target, 5000);
    send({ url: 'blob:yoxa://localhost/other', saved: true, path: '/d/o' });
    send({ url: URL_A, saved: true, path: '/d/mine' });
    await expect(mine).resolves.toEqual({ saved: true, path: '/d/mine' });

    const silent = hostReport(URL_A, target, 5000);
    vi.advanceTimersByTime(5000);
    await expect(silent).resolves.toEqual({ saved: false, message: NO_REPORT });
  });

  it('names the saved file by the last part of its path', () => {
    expect(fileNameOf('/home/u/Downloads/yoxa-todo-2026-01-02 (2).nuvra')).toBe('yoxa-todo-2026-01-02 (2).nuvra');
  });
});
