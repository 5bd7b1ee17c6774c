// The root view's controller: start-up, open, save, lock, close, protection
// changes, backups and the theme. It owns the vault lifecycle and the services
// of the unlocked application; the components only render its state.
import { buildServices, currentNativeHandOff, type OpenedApp } from '../app/build-services';
import type { AppServices, VaultCommand } from '../app/services';
import type { EngineClient } from '../core/engine';
import type { HostBridge } from '../core/host';
import { hostBridge } from '../core/host';
import { BACKUP_MEDIA_TYPE, backupFileName } from './backup-name';
import { VaultError } from './crypto';
import { fileNameOf, hostReport, type DownloadOutcome } from './download';
import { VaultLifecycle, type EarlyRead, type OpenedVault } from './lifecycle';
import { chosenTheme, initialRootState, lockTriggersArmed, themeFromPrefs, type RootState, type Theme } from './root-state';

export const MESSAGES = {
  storage: 'Cannot read your local vault. Storage may be unavailable.',
  lockFlush: 'Save failed. Your draft is still in memory.',
  hiddenFlush: 'Could not save your draft',
  closeFlush: 'Could not save before closing. Your draft is still open.',
  protectionSwitch: 'Could not change password protection. Reopen the app and try again.',
  protectionRail: 'Could not turn on password protection. Your space is still open.',
  openFirst: 'Open your space first',
  backupCancelled: 'Backup cancelled',
  backupStarted: 'Backup download started. Check that the file was saved.',
  backupNotSaved: 'The backup could not be saved',
  restoreCancelled: 'Restore cancelled. Your current vault was kept.',
  safetyNotSaved: 'The safety copy of your current vault could not be saved',
  safetyUnconfirmed:
    'Check that the safety copy of your current vault was saved in your downloads before going on: the restore replaces the current vault.',
  backupTooLarge: 'Backup exceeds 8 MB',
  notUnlocked: 'Unlock the current vault before replacing it',
  restoreFailed: 'Restore failed. Check the app, passphrase and backup. Your current vault was kept.',
  restored: 'Backup restored. Unlock with its passphrase.',
} as const;

export const MAX_BACKUP_BYTES = 8388608;
const NOTICE_KEY = 'nuvra-notice';

/** What the controller needs from the page: reloads, downloads, visibility, time. */
export interface Platform {
  now(): number;
  hidden(): boolean;
  /** Reloads the page; `notice` is shown as the information notice after the reload. */
  reload(notice?: string): void;
  /** Saves a file; resolves with whether it was written (unknown in a plain browser). */
  download(name: string, text: string, mediaType: string): Promise<DownloadOutcome>;
  /** The information notice left by the page before a reload, taken once. */
  takeNotice(): string | null;
  persistStorage(): void;
}

export const browserPlatform: Platform = {
  now: () => Date.now(),
  hidden: () => document.visibilityState === 'hidden',
  reload(notice) {
    try {
      if (notice) sessionStorage.setItem(NOTICE_KEY, notice);
    } catch {
      // Without session storage the notice is simply not carried over.
    }
    location.reload();
  },
  download(name, text, mediaType) {
    const url = URL.createObjectURL(new Blob([text], { type: mediaType }));
    // The host reports every download it saves; a browser says nothing.
    const outcome: Promise<DownloadOutcome> = hostBridge() ? hostReport(url) : Promise.resolve({ saved: null });
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    void outcome.then(() => setTimeout(() => URL.revokeObjectURL(url), 1000));
    return outcome;
  },
  takeNotice() {
    try {
      const notice = sessionStorage.getItem(NOTICE_KEY);
      sessionStorage.removeItem(NOTICE_KEY);
      return notice;
    } catch {
      return null;
    }
  },
  persistStorage() {
    navigator.storage?.persist?.().catch(() => undefined);
  },
};

interface PromptRequest {
  title: string;
  answer(passphrase: string | null): void;
}

/** A restore waiting for the user to go on without a confirmed safety copy. */
export interface SafetyQuestion {
  text: string;
  /** The label of the button that goes on. */
  proceed: string;
  answer(goOn: boolean): void;
}

/** The notice after a backup was handed over: where it was saved, or to check the download. */
function backupNotice(outcome: DownloadOutcome): string | null {
  if (outcome.saved === true) return `Backup saved as “${fileNameOf(outcome.path)}” in your downloads folder.`;
  if (outcome.saved === null) return MESSAGES.backupStarted;
  return null;
}

/** The system's colour scheme, which a theme the user never chose follows. */
export function systemTheme(): Theme {
  return typeof matchMedia === 'function' && matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : typeof error === 'string' ? error : '';
}

export class VaultRoot {
  readonly state: RootState = $state(initialRootState());
  /** The open passphrase prompt, if any. */
  prompt = $state<PromptRequest | null>(null);
  /** The open question whether to restore without a confirmed safety copy, if any. */
  safetyQuestion = $state.raw<SafetyQuestion | null>(null);
  /** The services of the unlocked application (null while locked). */
  services = $state.raw<AppServices | null>(null);
  /** Whether the desktop host is present (the recovery dialog offers closing only there). */
  readonly inHost: boolean;
  lastActivity: number;

  private readonly lifecycle: VaultLifecycle;
  private app: OpenedApp | null = null;
  /** An automatic open finished while the window was hidden; it runs again once visible. */
  private autoOpenWaiting = false;
  /** The theme was switched by hand on the lock screen (not stored until a vault is open). */
  private themeSwitchedLocked = false;

  constructor(
    private readonly engine: EngineClient,
    private readonly host: HostBridge | null,
    private readonly platform: Platform = browserPlatform,
    /** The stored vault read while the engine loaded (see `readAtStart`). */
    early: Promise<EarlyRead> | null = null,
  ) {
    this.inHost = host !== null;
    this.lastActivity = platform.now();
    // Until a vault is open the page keeps the theme it started with.
    if (typeof document !== 'undefined' && document.documentElement.dataset.theme === 'dark') this.state.theme = 'dark';
    this.lifecycle = new VaultLifecycle(engine, {
      hidden: () => platform.hidden(),
      onConflict: (message) => {
        this.state.conflict = true;
        this.state.error = message;
      },
      onSaved: () => {
        if (this.state.error === MESSAGES.closeFlush) this.state.error = '';
      },
    }, early);
  }

  // Start-up and open ------------------------------------------------------

  async start(): Promise<void> {
    const notice = this.platform.takeNotice();
    if (notice) this.state.info = notice;
    try {
      const started = await this.lifecycle.start();
      this.state.hasVault = started.hasVault;
      this.state.storeReady = true;
      if (started.openSilently) await this.open(true);
    } catch {
      this.state.error = MESSAGES.storage;
    }
    this.state.opening = false;
  }

  /** The open procedure: `auto` uses the device key or creates a device-protected vault. */
  async open(auto: boolean): Promise<void> {
    const s = this.state;
    s.busy = true;
    s.error = '';
    const passphrase = s.passphrase;
    const repeat = s.repeat;
    try {
      const opened = await this.lifecycle.open({ auto, passphrase, repeat });
      s.hasVault = this.lifecycle.hasVault;
      if (opened !== null) this.mount(opened);
      else if (auto && this.platform.hidden()) this.autoOpenWaiting = true;
    } catch (error) {
      s.hasVault = this.lifecycle.hasVault;
      s.error = messageOf(error) || 'Could not create vault';
    } finally {
      s.passphrase = '';
      s.repeat = '';
      s.busy = false;
    }
  }

  private mount(opened: OpenedVault): void {
    const s = this.state;
    s.protected = opened.protected;
    this.applyTheme(themeFromPrefs(opened.prefs, systemTheme()));
    this.app = buildServices({
      engine: this.engine,
      host: this.host,
      session: opened.session,
      prefs: opened.prefs,
      save: this.lifecycle.save,
      actions: this.actions(),
    });
    this.services = this.app.services;
    s.unlocked = true;
    performance.mark('yoxa:services');
    this.lastActivity = this.platform.now();
    this.platform.persistStorage();
  }

  private actions() {
    return {
      isProtected: () => this.state.protected,
      isBusy: () => this.state.busy,
      lock: () => this.lockUtility(),
      theme: () => this.state.theme,
      toggleTheme: () => this.toggleTheme(),
      setProtection: (on: boolean) => this.setProtection(on),
      exportBackup: () => this.exportBackup(true),
      openRestore: () => {
        this.state.restoreOpen = true;
      },
      commands: () => this.commands(),
    };
  }

  /** The application flush; nothing to settle while locked. */
  flush(native = false): Promise<void> {
    return this.app ? this.app.services.flush(native) : Promise.resolve();
  }

  // Lock and close ---------------------------------------------------------

  async lock(reloadOnly = false, notice?: string): Promise<void> {
    const s = this.state;
    if (s.locking || s.recoveryOpen) return;
    this.lifecycle.invalidate();
    if (!s.unlocked) {
      s.passphrase = '';
      s.repeat = '';
      return;
    }
    s.locking = true;
    s.lockError = '';
    s.error = '';
    this.cancelPrompt();
    if (!reloadOnly) {
      try {
        await this.flush(true);
      } catch (error) {
        s.lockError = messageOf(error) || MESSAGES.lockFlush;
        return;
      }
    }
    this.lifecycle.lock();
    this.app?.container.close();
    s.passphrase = '';
    s.repeat = '';
    this.platform.reload(notice);
  }

  /** "Return to your draft": the curtain goes, the vault stays open. */
  returnToDraft(): void {
    this.state.locking = false;
    this.state.lockError = '';
  }

  /** Lock triggered by the keyboard, the command, hiding or inactivity. */
  lockIfArmed(): void {
    if (lockTriggersArmed(this.state)) void this.lock();
  }

  /** The rail's Lock utility: lock when protected, otherwise turn protection on. */
  async lockUtility(): Promise<void> {
    if (this.state.busy) return;
    if (this.state.protected) {
      await this.lock();
      return;
    }
    try {
      await this.protectionOn();
    } catch (error) {
      this.state.error = messageOf(error) || MESSAGES.protectionRail;
    }
  }

  touch(): void {
    this.lastActivity = this.platform.now();
  }

  /** The window was hidden: a protected vault locks, a device-protected one saves. */
  async windowHidden(): Promise<void> {
    const s = this.state;
    if (!s.unlocked || s.recoveryOpen || s.locking) return;
    if (s.protected) {
      await this.lock();
      return;
    }
    try {
      await this.flush();
    } catch (error) {
      s.error = messageOf(error) || MESSAGES.hiddenFlush;
    }
  }

  /**
   * The window became visible. A device-protected vault whose automatic open
   * was held back while hidden opens now: its lock screen would ask for a
   * passphrase the user never chose.
   */
  async windowShown(): Promise<void> {
    const s = this.state;
    if (!this.autoOpenWaiting || s.unlocked || s.busy) return;
    this.autoOpenWaiting = false;
    await this.open(true);
  }

  async closeRequest(): Promise<void> {
    const s = this.state;
    if (s.closing) return;
    s.closing = true;
    try {
      await this.flush();
      if (this.host === null) {
        s.closing = false;
        return;
      }
      await this.host.invoke('nuvra_window', { action: 'close' });
    } catch {
      s.closing = false;
      if (s.conflict) {
        s.locking = false;
        s.lockError = '';
        s.recoveryOpen = true;
      } else {
        s.error = MESSAGES.closeFlush;
      }
    }
  }

  openRecovery(): void {
    this.state.locking = false;
    this.state.lockError = '';
    this.state.recoveryOpen = true;
  }

  /** Leaves through the recovery dialog: the schedule goes back to the page, then reload or close. */
  async discardAndLeave(close: boolean): Promise<void> {
    if (this.host !== null) await currentNativeHandOff()?.disable();
    if (close && this.host !== null) {
      await this.host.invoke('nuvra_window', { action: 'close' });
      return;
    }
    this.platform.reload();
  }

  // Protection -------------------------------------------------------------

  async setProtection(on: boolean): Promise<void> {
    if (on) await this.protectionOn();
    else await this.protectionOff();
  }

  private async protectionOff(): Promise<void> {
    if (!this.lifecycle.hasKey || !this.lifecycle.hasVault) return;
    await this.flush();
    await this.lifecycle.keepDeviceAccess();
    this.state.protected = false;
  }

  private async protectionOn(): Promise<void> {
    if (!this.lifecycle.hasKey || !this.lifecycle.hasVault) return;
    const passphrase = await this.askPassphrase('Turn on password protection');
    if (passphrase === null) return;
    this.state.busy = true;
    try {
      await this.flush(true);
      await this.lifecycle.rekey(passphrase);
      this.state.protected = true;
      await this.lock(true);
    } finally {
      this.state.busy = false;
    }
  }

  // Passphrase prompt ------------------------------------------------------

  /** Asks for a new passphrase; a newer request cancels an older one. Null: cancelled. */
  askPassphrase(title: string): Promise<string | null> {
    this.cancelPrompt();
    return new Promise((resolve) => {
      this.prompt = {
        title,
        answer: (passphrase) => {
          this.prompt = null;
          resolve(passphrase);
        },
      };
    });
  }

  private cancelPrompt(): void {
    this.prompt?.answer(null);
    this.safetyQuestion?.answer(false);
  }

  // Backups ----------------------------------------------------------------

  /** The backup text: the stored envelope when protected, else re-encrypted under a chosen passphrase. */
  async backupContents(): Promise<string> {
    if (!this.lifecycle.hasVault || !this.lifecycle.hasKey) throw new VaultError(MESSAGES.openFirst);
    if (this.state.protected) return (await this.lifecycle.storedText())!;
    const passphrase = await this.askPassphrase('Choose a backup passphrase');
    if (passphrase === null) throw new VaultError(MESSAGES.backupCancelled);
    await this.flush();
    return this.lifecycle.reencrypted(passphrase);
  }

  /** Saves a backup; resolves with what became of the file (null without a vault). */
  async saveBackup(notify: boolean): Promise<DownloadOutcome | null> {
    if (!this.lifecycle.hasVault) return null;
    await this.flush();
    const text = await this.backupContents();
    const outcome = await this.platform.download(backupFileName(new Date(this.platform.now())), text, BACKUP_MEDIA_TYPE);
    if (notify) this.state.info = backupNotice(outcome) ?? '';
    return outcome;
  }

  /** Exports a backup; resolves with the notice shown, rejects when the file was not written. */
  async exportBackup(notify: boolean): Promise<string> {
    const outcome = await this.saveBackup(notify);
    if (outcome === null) return '';
    if (outcome.saved === false) throw new VaultError(`${MESSAGES.backupNotSaved}: ${outcome.message}`);
    return backupNotice(outcome) ?? '';
  }

  /** Asks whether to restore although the safety copy is not known to be saved. */
  private askToGoOn(outcome: DownloadOutcome): Promise<boolean> {
    this.safetyQuestion?.answer(false);
    const failed = outcome.saved === false;
    return new Promise((resolve) => {
      const question: SafetyQuestion = {
        text: failed ? `${MESSAGES.safetyNotSaved}: ${outcome.message}` : MESSAGES.safetyUnconfirmed,
        proceed: failed ? 'Restore without a safety copy' : 'Continue restore',
        answer: (goOn) => {
          if (this.safetyQuestion === question) this.safetyQuestion = null;
          resolve(goOn);
        },
      };
      this.safetyQuestion = question;
    });
  }

  /** Replaces the vault with a backup; true when it was written. */
  async restore(file: File, passphrase: string): Promise<boolean> {
    const s = this.state;
    if (s.busy) return false;
    s.busy = true;
    s.error = '';
    let written = false;
    let cancelled = false;
    try {
      if (file.size > MAX_BACKUP_BYTES) throw new VaultError(MESSAGES.backupTooLarge);
      const backup = await this.lifecycle.checkBackup(await file.text(), passphrase);
      if (s.unlocked) await this.flush();
      const current = await this.lifecycle.readStored();
      if (current !== null && (!s.unlocked || !this.lifecycle.holds(current))) {
        throw new VaultError(MESSAGES.notUnlocked);
      }
      if (current !== null) {
        // The current vault is replaced only once its safety copy is written,
        // or when the user chooses to go on without one.
        const safety = await this.saveBackup(true);
        if (safety?.saved !== true && !(await this.askToGoOn(safety ?? { saved: null }))) {
          cancelled = true;
          return false;
        }
      }
      if (this.host !== null) await currentNativeHandOff()?.disable();
      await this.lifecycle.replaceWith(current, backup, !s.protected);
      written = true;
    } catch {
      s.error = MESSAGES.restoreFailed;
    } finally {
      s.busy = false;
      if (cancelled) s.error = MESSAGES.restoreCancelled;
    }
    if (!written) return false;
    s.hasVault = true;
    s.restoreOpen = false;
    s.info = MESSAGES.restored;
    await this.lock(true, MESSAGES.restored);
    return true;
  }

  // Theme and commands -----------------------------------------------------

  applyTheme(theme: Theme): void {
    this.state.theme = theme;
    document.documentElement.dataset.theme = theme;
  }

  toggleTheme(): void {
    const next: Theme = this.state.theme === 'dark' ? 'light' : 'dark';
    this.applyTheme(next);
    if (this.state.unlocked) void this.app?.services.prefs.setPref('theme', next);
    else this.themeSwitchedLocked = true;
  }

  /** The system's colour scheme changed: a theme the user never chose follows it. */
  systemThemeChanged(theme: Theme): void {
    const chosen = this.state.unlocked
      ? this.app !== null && chosenTheme(this.app.services.prefs.stored()) !== null
      : this.themeSwitchedLocked;
    if (!chosen) this.applyTheme(theme);
  }

  commands(): VaultCommand[] {
    const commands: VaultCommand[] = [
      {
        id: 'backup',
        label: 'Back up',
        run: () => {
          this.exportBackup(true).catch((error: unknown) => {
            this.state.error = messageOf(error) || MESSAGES.backupCancelled;
          });
        },
      },
      { id: 'import', label: 'Restore backup', run: () => (this.state.restoreOpen = true) },
    ];
    if (this.state.protected) {
      commands.push({ id: 'lock', label: 'Lock', hint: 'Ctrl/⌘ Shift L', run: () => this.lockIfArmed() });
    }
    commands.push({ id: 'theme', label: 'Switch colour theme', run: () => this.toggleTheme() });
    return commands;
  }
}
