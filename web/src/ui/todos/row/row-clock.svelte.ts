// The application state as the todo rows read it: one subscription shared by
// every drawn row instead of one per row, held while any row is mounted.
import { appState, type AppState } from '../../../ops/app-state';

let held = $state.raw<AppState>(appState.get());
let users = 0;
let stop: (() => void) | null = null;

/** The current application state (reactive). */
export function rowClock(): AppState {
  return held;
}

/** Follows the application state until the returned function is called. */
export function followRowClock(): () => void {
  users += 1;
  if (stop === null) {
    stop = appState.subscribe((next) => {
      // The first call hands over the value held already while rows are drawn.
      if (next !== held) held = next;
    });
  }
  let released = false;
  return () => {
    if (released) return;
    released = true;
    users -= 1;
    if (users === 0 && stop !== null) {
      stop();
      stop = null;
    }
  };
}
