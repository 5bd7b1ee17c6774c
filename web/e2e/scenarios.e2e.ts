// The user scenarios in Chromium; host.host.ts runs the same ones in the
// desktop program.
import { describe, it } from 'vitest';
import { targetPerTest } from './fixture';
import { addCompleteUndo, backupAndRestore, firstStart, passphraseAcrossRestart } from './scenarios';

describe('user scenarios in Chromium', () => {
  const open = targetPerTest('chromium');
  it('a first start opens a new vault', async () => firstStart(await open()));
  it('quick add, complete and undo are kept across a restart', async () => addCompleteUndo(await open()));
  it('a passphrase locks the vault across a restart', async () => passphraseAcrossRestart(await open()));
  it('a backup is written and restored', async () => backupAndRestore(await open()));
});
