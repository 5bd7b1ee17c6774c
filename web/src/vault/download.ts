// Saving a file the page made (a backup) and learning whether it was written.
// Inside the desktop host, the host saves every download under a name of its
// own that never replaces a file, and reports the result with a
// 'nuvra-download' event; an ordinary browser says nothing.

/** What became of a download: written (and where), failed (and why), or unknown. */
export type DownloadOutcome =
  | { saved: true; path: string }
  | { saved: false; message: string }
  | { saved: null };

export const DOWNLOAD_EVENT = 'nuvra-download';
/** How long to wait for the host's report before treating the file as not saved. */
export const HOST_REPORT_LIMIT_MS = 120_000;
export const NO_REPORT = 'The app did not confirm that the file was saved';

/** Reads the host's report for the download of `url`; null for any other event. */
export function readDownloadReport(detail: unknown, url: string): DownloadOutcome | null {
  if (typeof detail !== 'string') return null;
  let report: unknown;
  try {
    report = JSON.parse(detail);
  } catch {
    return null;
  }
  if (typeof report !== 'object' || report === null) return null;
  const r = report as Record<string, unknown>;
  if (r.url !== url) return null;
  if (r.saved === true && typeof r.path === 'string' && r.path !== '') return { saved: true, path: r.path };
  return { saved: false, message: typeof r.message === 'string' && r.message ? r.message : 'The file was not saved' };
}

/** Waits for the host's report on the download of `url`. */
export function hostReport(url: string, target: EventTarget = window, limitMs = HOST_REPORT_LIMIT_MS): Promise<DownloadOutcome> {
  return new Promise((resolve) => {
    const finish = (outcome: DownloadOutcome) => {
      clearTimeout(timer);
      target.removeEventListener(DOWNLOAD_EVENT, onReport);
      resolve(outcome);
    };
    const onReport = (event: Event) => {
      const outcome = readDownloadReport((event as CustomEvent<unknown>).detail, url);
      if (outcome) finish(outcome);
    };
    const timer = setTimeout(() => finish({ saved: false, message: NO_REPORT }), limitMs);
    target.addEventListener(DOWNLOAD_EVENT, onReport);
  });
}

/** The last part of a saved file's path, for notices. */
export function fileNameOf(path: string): string {
  return path.split('/').pop() || path;
}
