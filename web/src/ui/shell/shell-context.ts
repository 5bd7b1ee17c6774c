// How views inside the shell reach it: navigation, the right panel, Settings,
// preferences through its services, and route titles.
import { getContext, setContext } from 'svelte';
import type { ShellModel } from './shell-model.svelte';

const SHELL_KEY = Symbol('nuvra.shell');

export function provideShell(shell: ShellModel): void {
  setContext(SHELL_KEY, shell);
}

/** The shell of the view being initialised; only valid during component set-up. */
export function useShell(): ShellModel {
  const shell = getContext<ShellModel | undefined>(SHELL_KEY);
  if (shell === undefined) throw new Error('useShell() outside the application shell');
  return shell;
}
