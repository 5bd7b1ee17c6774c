// The shell's keys: one action per application shortcut, and the bindings it
// adds to the general key layer (lock, history keys and the Escape chain).
import type { ShortcutActions } from './app-shortcuts';
import type { KeyLayer } from './key-layer';
import { cycleRegion } from './regions';
import type { ShellModel } from './shell-model.svelte';
import { runCommand } from './ui-registry';

/** What each application shortcut does (all but `help`, which the listener opens itself). */
export function shellActions(shell: ShellModel): ShortcutActions {
  return {
    settings: () => void shell.openSettings(),
    search: () => shell.openPalette(),
    capture: () => {
      shell.closePalette();
      shell.closeSettings();
      runCommand('capture');
    },
    'new-tab': () => void shell.newTab(),
    'close-tab': () => void shell.closeTab(shell.tabs.active),
    'next-tab': () => void shell.cycleTab(1),
    'previous-tab': () => void shell.cycleTab(-1),
    'focus-mode': () => shell.toggleFocus(),
    navigation: () => shell.toggleSidebar(),
    lists: () => shell.focusSidebar(),
    details: () => void shell.toggleRightPanel(),
    'region-next': () => void cycleRegion(1),
    'region-previous': () => void cycleRegion(-1),
    undo: () => void shell.services.dispatcher.undo(),
    redo: () => void shell.services.dispatcher.redo(),
  };
}

/**
 * The Escape chain: the palette, the shortcuts dialog, the topmost overlay,
 * Settings, then the right panel. False when there was nothing to close.
 */
export function escapeChain(shell: ShellModel, closeTopOverlay: () => boolean): boolean {
  if (shell.paletteOpen) shell.closePalette();
  else if (shell.helpOpen) shell.closeHelp();
  else if (closeTopOverlay()) return true;
  else if (shell.settingsOpen) shell.closeSettings();
  else if (shell.rightOpen) void shell.closeRightPanel();
  else return false;
  return true;
}

/** Adds the shell's bindings to the key layer; returns their removal. */
export function bindShellKeys(shell: ShellModel, layer: KeyLayer, closeTopOverlay: () => boolean): () => void {
  const unbind = [
    layer.bind('escape', () => escapeChain(shell, closeTopOverlay)),
    layer.bind('mod+shift+l', () => {
      if (!shell.services.isProtected()) return false;
      void shell.lock();
    }),
    // The shell keeps its own history, so the usual history keys drive it.
    layer.bind('alt+arrowleft', () => shell.back()),
    layer.bind('alt+arrowright', () => shell.forward()),
  ];
  return () => {
    for (const remove of unbind) remove();
  };
}
