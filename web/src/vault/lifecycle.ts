// The vault as a whole: opening the store at start-up, creating a
// device-protected vault on the first start, opening it with the stored device
// key or a passphrase, and the save function the write path stores through.
import type { EngineClient, EnvelopeHead } from '../core/engine';
import type { EngineSession } from '../ops/engine-session';
import type { Prefs } from '../ops/types';
import { openSession } from '../ops/wasm-session';
import {
  APP_KIND,
  decryptCiphertext,
  deriveKey,
  devicePassphrase,
  encryptDocument,
  envelopeText,
  isSealed,
  newKey,
  sealDocument,
  VaultError,
} from './crypto';
import {
  type DeviceAccess,
  openStore,
  readCurrent,
  readDeviceAccess,
  readVault,
  sameEnvelope,
  setDeviceAccess,
  envelopeTextOf,
  VaultConflictError,
  writeVault,
  type StoredEnvelope,
  type StoredVault,
  type VaultStore,
} from './store';

export interface OpenedVault {
  session: EngineSession;
  prefs: Prefs;
  protected: boolean;
}

export interface LifecycleHooks {
  /** Whether the window is hidden now (an open that finishes hidden leaves the vault locked). */
  hidden(): boolean;
  /** The save found that another window changed the vault. */
  onConflict(message: string): void;
  /** A save landed. */
  onSaved?(): void;
}

/** A checked backup: its envelope text and the key its passphrase derives. */
export interface CheckedBackup {
  text: string;
  key: CryptoKey;
  salt: string;
}

/**
 * What start-up reads before the engine has loaded: the store, the stored
 * vault with its stamp, the device key, and (for a sealed vault under that
 * key) the decrypted document, so reading and decrypting overlap loading and
 * compiling the engine.
 */
export interface EarlyRead {
  store: VaultStore;
  vault: StoredVault;
  access: DeviceAccess | null;
  /** The plaintext of `vault` under `access`, or null when the open has to check the envelope first. */
  plaintext: Promise<Uint8Array> | null;
}

/** Starts reading the stored vault; the lifecycle takes the result in its `start`. */
export async function readAtStart(kind: string = APP_KIND): Promise<EarlyRead> {
  const store = await openStore(kind);
  const [vault, access] = await Promise.all([readVault(store), readDeviceAccess(store)]);
  let plaintext: Promise<Uint8Array> | null = null;
  const value = vault.value;
  if (value !== null && typeof value !== 'string' && isSealed(value, kind) && access !== null && access.salt === value.salt) {
    const { ciphertext, ...head } = value;
    plaintext = decryptCiphertext(head, ciphertext, access.key);
    // Handled where it is used; an early failure must not surface as unhandled.
    plaintext.catch(() => undefined);
  }
  return { store, vault, access, plaintext };
}

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8', { fatal: true });

export class VaultLifecycle {
  private store: VaultStore | null = null;
  /** `current` as last read or written: envelope text or a sealed envelope. */
  private storedValue: StoredEnvelope | null = null;
  /** The stamp token stored with `storedValue`, when there was one to trust. */
  private storedStamp: string | null = null;
  /** The text of a sealed `storedValue`, made when first asked for. */
  private storedTextCache: string | null = null;
  private legacyText: string | null = null;
  private key: CryptoKey | null = null;
  private salt: string | null = null;
  private generation = 0;
  /** The start-up read, used by the first automatic open only. */
  private early: EarlyRead | null = null;

  constructor(
    private readonly engine: EngineClient,
    private readonly hooks: LifecycleHooks,
    private readonly earlyRead: Promise<EarlyRead> | null = null,
  ) {}

  get hasVault(): boolean {
    return this.storedValue !== null;
  }

  get hasKey(): boolean {
    return this.key !== null && this.salt !== null;
  }

  /** The text of the envelope last read or written (what a backup file holds). */
  get stored(): string | null {
    if (this.storedValue === null) return null;
    this.storedTextCache ??= envelopeTextOf(this.storedValue);
    return this.storedTextCache;
  }

  /** Opens the store and reads the stored envelope; tells whether to open without asking. */
  async start(): Promise<{ hasVault: boolean; openSilently: boolean }> {
    try {
      let access: DeviceAccess | null;
      if (this.earlyRead !== null) {
        const early = await this.earlyRead;
        this.store = early.store;
        this.remember(early.vault);
        access = early.access;
        this.early = early;
      } else {
        this.store = await openStore(APP_KIND);
        this.remember(await readVault(this.store));
        access = await readDeviceAccess(this.store);
      }
      performance.mark('yoxa:store-read');
      return { hasVault: this.hasVault, openSilently: !this.hasVault || access !== null };
    } catch {
      throw new VaultError('Cannot read your local vault. Storage may be unavailable.');
    }
  }

  /**
   * The open procedure: with `auto` the stored device key (or, without a
   * vault, a new device-protected vault); otherwise the typed passphrase.
   * Returns null when a lock or a newer open overtook it, or the window was
   * hidden when it finished.
   */
  async open(options: { auto: boolean; passphrase?: string; repeat?: string }): Promise<OpenedVault | null> {
    const store = this.requireStore();
    const generation = ++this.generation;
    const stale = () => generation !== this.generation || this.hooks.hidden();
    const hadVault = this.hasVault;
    // The start-up read stands for this open's reads when nothing was read or written since.
    const early = this.early !== null && options.auto && this.early.vault.value === this.storedValue ? this.early : null;
    this.early = null;
    try {
      if (early === null) this.remember(await readVault(store));
      if (this.storedValue !== null) {
        const envelope = this.readEnvelope(this.storedValue);
        const access = early !== null ? early.access : options.auto ? await readDeviceAccess(store) : null;
        const key =
          access !== null && access.salt === envelope.head.salt
            ? access.key
            : await deriveKey(options.passphrase ?? '', envelope.head.salt);
        // The plaintext goes to the engine as bytes; its reader refuses bytes that are not UTF-8.
        const plaintext =
          early?.plaintext != null && key === early.access?.key
            ? await early.plaintext
            : await decryptCiphertext(envelope.head, envelope.ciphertext, key);
        performance.mark('yoxa:decrypted');
        if (stale()) return null;
        const { session, legacy, prefs } = openSession(this.engine, plaintext, -new Date().getTimezoneOffset());
        performance.mark('yoxa:engine-open');
        this.key = key;
        this.salt = envelope.head.salt;
        this.legacyText = legacy ? this.stored : null;
        return { session, prefs, protected: !(access !== null && access.salt === envelope.head.salt) };
      }
      if (!options.auto && options.passphrase !== options.repeat) throw new VaultError('Passphrases do not match');
      const { key, salt } = await newKey(options.auto ? devicePassphrase() : (options.passphrase ?? ''));
      const documentText = JSON.stringify(this.engine.call('vault.defaultDocument'));
      const sealed = await sealDocument(encoder.encode(documentText), key, salt);
      this.remember(await writeVault(store, null, sealed, null, options.auto ? { key, salt } : null));
      if (stale()) return null;
      const { session, prefs } = openSession(this.engine, documentText, 0);
      this.key = key;
      this.salt = salt;
      this.legacyText = null;
      return { session, prefs, protected: !options.auto };
    } catch (error) {
      this.key = null;
      this.salt = null;
      if (hadVault) throw new VaultError('Could not unlock. Check your passphrase or restore a valid backup.');
      throw error instanceof Error && error.message ? error : new VaultError('Could not create vault');
    }
  }

  /** Invalidates an open in progress, so it cannot mount the application. */
  invalidate(): void {
    this.generation++;
  }

  /** Invalidates an open in progress and forgets the key. */
  lock(): void {
    this.invalidate();
    this.key = null;
    this.salt = null;
  }

  /** Reads the stored envelope's text as it is now, without adopting it. */
  async readStored(): Promise<string | null> {
    const value = await readCurrent(this.requireStore());
    return value === null ? null : sameEnvelope(value, this.storedValue) ? this.stored : envelopeTextOf(value);
  }

  /** Device protection: stores the open key so this device opens the vault without asking. */
  async keepDeviceAccess(): Promise<void> {
    const { key, salt } = this.requireKey();
    await setDeviceAccess(this.requireStore(), this.expected(), { key, salt });
  }

  /**
   * Password protection: re-encrypts the stored document under a key from
   * `passphrase` and removes the device key, refusing when another window
   * saved since this one read the vault.
   */
  async rekey(passphrase: string): Promise<void> {
    const store = this.requireStore();
    const { key } = this.requireKey();
    const current = this.storedValue;
    if (current === null || !sameEnvelope(await readCurrent(store), current)) {
      throw new VaultError('Another window changed this vault. Reopen it and try again.');
    }
    const next = await newKey(passphrase);
    const plaintext = await this.decryptStored(current, key);
    const sealed = await sealDocument(plaintext, next.key, next.salt);
    this.remember(await writeVault(store, this.expected(), sealed, this.legacyText, null));
    this.key = next.key;
    this.salt = next.salt;
    this.legacyText = null;
  }

  /** The stored document re-encrypted under a key from `passphrase`; the open key never leaves. */
  async reencrypted(passphrase: string): Promise<string> {
    const { key } = this.requireKey();
    if (this.storedValue === null) throw new VaultError('Open your space first');
    const next = await newKey(passphrase);
    const plaintext = await this.decryptStored(this.storedValue, key);
    return envelopeText(await encryptDocument(plaintext, next.key, next.salt));
  }

  /** Parses and decrypts a backup with its passphrase and checks the document inside. */
  async checkBackup(text: string, passphrase: string): Promise<CheckedBackup> {
    const envelope = this.readEnvelope(text);
    const key = await deriveKey(passphrase, envelope.head.salt);
    const plaintext = decoder.decode(await decryptCiphertext(envelope.head, envelope.ciphertext, key));
    this.engine.call('vault.validate', { document: JSON.parse(plaintext) as unknown, kind: APP_KIND });
    return { text, key, salt: envelope.head.salt };
  }

  /** Replaces the stored vault with a checked backup, when `current` is still `expected`. */
  async replaceWith(expected: string | null, backup: CheckedBackup, deviceAccess: boolean): Promise<void> {
    this.remember(
      await writeVault(
        this.requireStore(),
        expected,
        backup.text,
        null,
        deviceAccess ? { key: backup.key, salt: backup.salt } : null,
      ),
    );
    this.legacyText = null;
  }

  /** The save function of the write path: encrypt under the kept key, compare-and-swap. */
  save = async (plaintext: Uint8Array): Promise<void> => {
    const store = this.requireStore();
    if (this.key === null || this.salt === null) throw new VaultError('Vault is locked');
    const sealed = await sealDocument(plaintext, this.key, this.salt);
    let written: StoredVault;
    try {
      written = await writeVault(store, this.expected(), sealed, this.legacyText);
    } catch (error) {
      if (error instanceof VaultConflictError) this.hooks.onConflict(error.message);
      throw error;
    }
    this.remember(written);
    this.legacyText = null;
    this.hooks.onSaved?.();
  };

  /** What the next write expects to find: the value last read or written, with its stamp. */
  private expected(): StoredVault {
    return { value: this.storedValue, stamp: this.storedStamp };
  }

  private remember(stored: StoredVault): void {
    if (stored.value !== this.storedValue) this.storedTextCache = null;
    this.storedValue = stored.value;
    this.storedStamp = stored.stamp;
  }

  /**
   * The envelope's fields and its ciphertext as bytes: envelope text is
   * checked in the engine, which hands back the ciphertext decoded; a sealed
   * envelope already is in that form.
   */
  private readEnvelope(value: StoredEnvelope): { head: EnvelopeHead; ciphertext: Uint8Array } {
    if (typeof value === 'string') return this.engine.readEnvelope(value, APP_KIND);
    if (!isSealed(value)) throw new VaultError('Invalid encrypted vault');
    const { ciphertext, ...head } = value;
    return { head, ciphertext };
  }

  private decryptStored(value: StoredEnvelope, key: CryptoKey): Promise<Uint8Array> {
    const { head, ciphertext } = this.readEnvelope(value);
    return decryptCiphertext(head, ciphertext, key);
  }

  private requireKey(): { key: CryptoKey; salt: string } {
    if (this.key === null || this.salt === null) throw new VaultError('Open your space first');
    return { key: this.key, salt: this.salt };
  }

  private requireStore(): VaultStore {
    if (this.store === null) throw new VaultError('Cannot read your local vault. Storage may be unavailable.');
    return this.store;
  }
}
