// Live edits: the pending save of an inline editor. The flush waits for every
// live edit to settle and fails when one could not be saved.
export type LiveOutcome = string; // what the work returned, or cancelled / refused / failed

export interface LiveEdit {
  readonly done: Promise<LiveOutcome>;
  readonly running: boolean;
  readonly settled: boolean;
  cancel(): void;
  run(work: () => Promise<LiveOutcome> | LiveOutcome): Promise<LiveOutcome>;
}

const live = new Set<LiveEdit>();

/** The live edits that have not settled yet. */
export function liveEdits(): LiveEdit[] {
  return [...live];
}

/** Reserves a live edit; at run time `guard` must still hold or the edit is refused. */
export function reserveLiveEdit(guard: () => boolean): LiveEdit {
  let state: 'reserved' | 'running' | 'settled' = 'reserved';
  let resolve!: (outcome: LiveOutcome) => void;
  const done = new Promise<LiveOutcome>((r) => (resolve = r));

  const settle = (outcome: LiveOutcome) => {
    state = 'settled';
    live.delete(edit);
    resolve(outcome);
    return outcome;
  };

  const edit: LiveEdit = {
    done,
    get running() {
      return state === 'running';
    },
    get settled() {
      return state === 'settled';
    },
    cancel() {
      if (state === 'reserved') settle('cancelled');
    },
    async run(work) {
      if (state !== 'reserved') return done;
      try {
        if (!guard()) return settle('refused');
      } catch {
        return settle('failed');
      }
      state = 'running';
      try {
        return settle(await work());
      } catch {
        return settle('failed');
      }
    },
  };
  live.add(edit);
  return edit;
}
