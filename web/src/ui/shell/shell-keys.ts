// The shell's own key bindings, installed into a key registry: sidebar,
// Settings, quick capture, lock, the right panel, tabs and history.
import { KeyRegistry, type KeyPress } from './key-registry';
import type { ShellModel } from './shell-model.svelte';
import { runCommand } from './ui-registry';

export function shellKeys(shell: ShellModel, apple: boolean): KeyRegistry {
  const keys = new KeyRegistry(apple);
  const bind = (combo: string, run: (event: KeyPress) => void | boolean) => keys.register(combo, run);
  bind('mod+backslash', () => shell.toggleSidebar());
  bind('mod+comma', () => void shell.openSettings());
  bind('mod+n', () => runCommand('capture'));
  bind('mod+shift+a', () => runCommand('capture'));
  bind('mod+shift+l', () => {
    if (!shell.services.isProtected()) return false;
    void shell.lock();
  });
  bind('mod+alt+backslash', () => void shell.toggleRightPanel());
  bind('mod+t', () => void shell.newTab());
  bind('mod+w', () => void shell.closeTab(shell.tabs.active));
  bind('mod+tab', () => void shell.cycleTab(1));
  bind('mod+shift+tab', () => void shell.cycleTab(-1));
  // The shell keeps its own history, so the usual history keys drive it.
  bind('alt+arrowleft', () => shell.back());
  bind('alt+arrowright', () => shell.forward());
  return keys;
}
