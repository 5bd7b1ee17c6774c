// Work that is not the user's (a backlog of fired reminders, each batch a
// prepare, a save and the reads its new state causes) waits while the user
// types, so it does not land beside a keystroke. It waits only so long: a
// user who types without a pause still gets the work done after `longestMs`.

/** How long after the last keystroke the page counts as quiet. */
export const QUIET_MS = 400;
/** The longest one wait lasts, however the user types. */
export const LONGEST_WAIT_MS = 3000;

export interface InputQuietClock {
  now(): number;
  later(run: () => void, ms: number): void;
}

export interface InputQuiet {
  /** Notes text input now. */
  noteInput(): void;
  /** Resolves once no input came for `quietMs`, or `longestMs` after the call at the latest. */
  quiet(): Promise<void>;
}

export function createInputQuiet(
  clock: InputQuietClock,
  quietMs: number = QUIET_MS,
  longestMs: number = LONGEST_WAIT_MS,
): InputQuiet {
  let lastInput = -Infinity;
  return {
    noteInput() {
      lastInput = clock.now();
    },
    quiet() {
      const start = clock.now();
      return new Promise((resolve) => {
        const check = () => {
          const now = clock.now();
          const left = Math.min(lastInput + quietMs, start + longestMs) - now;
          if (left <= 0) resolve();
          else clock.later(check, left);
        };
        check();
      });
    },
  };
}

let pageQuiet: InputQuiet | null = null;

/**
 * The page's own: text input anywhere in the document counts (typing,
 * pasting, composing); key presses that type nothing are left to the key
 * layers. Without a window it is always quiet.
 */
export function pageInputQuiet(): InputQuiet {
  if (pageQuiet !== null) return pageQuiet;
  const quiet = createInputQuiet({ now: () => performance.now(), later: (run, ms) => void setTimeout(run, ms) });
  if (typeof window !== 'undefined') {
    const note = () => quiet.noteInput();
    for (const type of ['beforeinput', 'input', 'compositionupdate']) {
      window.addEventListener(type, note, { capture: true, passive: true });
    }
  }
  pageQuiet = quiet;
  return quiet;
}
