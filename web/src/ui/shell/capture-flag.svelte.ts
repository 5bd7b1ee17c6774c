// Whether the quick-capture dialog is showing: its host opens and closes it,
// the shell closes it when the command palette opens.
export const captureDialog = $state({ open: false });
