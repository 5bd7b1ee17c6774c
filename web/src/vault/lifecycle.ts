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
  isParted,
  isSealed,
  MAX_DOCUMENT_BYTES,
  newKey,
  newPartId,
  openIndex,
  openParts,
  sealDocument,
  sealIndex,
  sealPart,
  VaultError,
  type PartedEnvelope,
  type PartRef,
} from './crypto';
import { planParts } from './parts';
import { PlaintextBuffers } from './plaintext-buffers';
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
  type ReadVault,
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
  vault: ReadVault;
  access: DeviceAccess | null;
  /** The plaintext of `vault` under `access`, or null when the open has to check the envelope first. */
  plaintext: Promise<Uint8Array> | null;
  /** With a vault in parts, the index of `vault` under `access`. */
  index?: Promise<PartRef[]>;
}

/** The plaintext of a vault in parts as read with its parts, and the index it was joined by. */
async function openPartedRead(parted: PartedEnvelope, read: ReadVault, key: CryptoKey): Promise<{ plaintext: Uint8Array; parts: PartRef[] }> {
  const index = await openIndex(parted, key);
  const plaintext = await openParts(parted, index, (id) => read.parts?.get(id), key);
  return { plaintext, parts: index.parts };
}

/** Starts reading the stored vault; the lifecycle takes the result in its `start`. */
export async function readAtStart(kind: string = APP_KIND): Promise<EarlyRead> {
  const store = await openStore(kind);
  const [vault, access] = await Promise.all([readVault(store), readDeviceAccess(store)]);
  let plaintext: Promise<Uint8Array> | null = null;
  let index: Promise<PartRef[]> | undefined;
  const value = vault.value;
  if (value !== null && typeof value !== 'string' && isSealed(value, kind) && access !== null && access.salt === value.salt) {
    const { ciphertext, ...head } = value;
    plaintext = decryptCiphertext(head, ciphertext, access.key);
  } else if (value !== null && typeof value !== 'string' && isParted(value, kind) && access !== null && access.salt === value.salt) {
    const opened = openPartedRead(value, vault, access.key);
    plaintext = opened.then((done) => done.plaintext);
    index = opened.then((done) => done.parts);
    index.catch(() => undefined);
  }
  // Handled where it is used; an early failure must not surface as unhandled.
  plaintext?.catch(() => undefined);
  return { store, vault, access, plaintext, index };
}

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8', { fatal: true });

/**
 * The plaintext that `current` holds in parts, with the index it was stored
 * under: what the next save compares with to store only the changed parts.
 */
interface KeptParts {
  bytes: Uint8Array;
  parts: PartRef[];
  ends: number[];
}

function keptParts(bytes: Uint8Array, parts: PartRef[]): KeptParts {
  const ends: number[] = [];
  let at = 0;
  for (const part of parts) ends.push((at += part.length));
  return { bytes, parts, ends };
}

export class VaultLifecycle {
  private store: VaultStore | null = null;
  /** `current` as last read or written: envelope text or a sealed envelope. */
  private storedValue: StoredEnvelope | null = null;
  /** The stamp token stored with `storedValue`, when there was one to trust. */
  private storedStamp: string | null = null;
  /** The envelope text of `storedValue`, made when first asked for. */
  private storedTextCache: string | null = null;
  /** With `storedValue` in parts under `key`: its plaintext and parts (null when locked). */
  private kept: KeptParts | null = null;
  private legacyText: string | null = null;
  /** Where the engine's next documents are copied: the buffer of a replaced `kept` is reused. */
  private readonly buffers = new PlaintextBuffers();
  private readonly takeBuffer = (length: number) => this.buffers.take(length);
  private key: CryptoKey | null = null;
  private salt: string | null = null;
  private generation = 0;
  /** The start-up read, used by the first automatic open only. */
  private early: EarlyRead | null = null;
  /**
   * The start-up read until `start` takes it: dropped then, since it holds the
   * stored ciphertext and the plaintext it decrypted to.
   */
  private earlyRead: Promise<EarlyRead> | null;

  constructor(
    private readonly engine: EngineClient,
    private readonly hooks: LifecycleHooks,
    earlyRead: Promise<EarlyRead> | null = null,
  ) {
    this.earlyRead = earlyRead;
  }

  get hasVault(): boolean {
    return this.storedValue !== null;
  }

  get hasKey(): boolean {
    return this.key !== null && this.salt !== null;
  }

  /**
   * The envelope text of the vault last read or written (what a backup file
   * holds): the stored text as it is, or, for a vault in parts, its document
   * sealed whole under the vault key.
   */
  async storedText(): Promise<string | null> {
    const value = this.storedValue;
    if (value === null) return null;
    if (this.storedTextCache !== null) return this.storedTextCache;
    let text: string;
    if (typeof value === 'string' || !isParted(value, value.app)) {
      text = envelopeTextOf(value);
    } else {
      const kept = this.kept;
      if (kept === null || this.key === null || this.salt === null) throw new VaultError('Open your space first');
      // Web Crypto copies the plaintext when called, before a later save may reuse its buffer.
      text = envelopeText(await encryptDocument(kept.bytes, this.key, this.salt));
    }
    if (this.storedValue === value) this.storedTextCache = text;
    return text;
  }

  /** Whether `value` (as read from the store) is the vault this window last read or wrote. */
  holds(value: StoredEnvelope | null): boolean {
    return sameEnvelope(value, this.storedValue);
  }

  /** Opens the store and reads the stored envelope; tells whether to open without asking. */
  async start(): Promise<{ hasVault: boolean; openSilently: boolean }> {
    try {
      let access: DeviceAccess | null;
      if (this.earlyRead !== null) {
        const reading = this.earlyRead;
        this.earlyRead = null;
        const early = await reading;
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
    this.kept = null;
    try {
      let read: ReadVault | null = early?.vault ?? null;
      if (read === null) {
        read = await readVault(store);
        this.remember(read);
      }
      const value = this.storedValue;
      if (value !== null) {
        const parted = typeof value !== 'string' && isParted(value) ? value : null;
        const salt = parted !== null ? parted.salt : this.readEnvelope(value).head.salt;
        const access = early !== null ? early.access : options.auto ? await readDeviceAccess(store) : null;
        const key = access !== null && access.salt === salt ? access.key : await deriveKey(options.passphrase ?? '', salt);
        const fromEarly = early?.plaintext != null && key === early.access?.key;
        // The plaintext goes to the engine as bytes; its reader refuses bytes that are not UTF-8.
        let plaintext: Uint8Array;
        let parts: PartRef[] | null = null;
        if (parted !== null) {
          if (fromEarly && early.index !== undefined) {
            plaintext = await early.plaintext!;
            parts = await early.index;
          } else {
            ({ plaintext, parts } = await openPartedRead(parted, read, key));
          }
        } else if (fromEarly) {
          plaintext = await early.plaintext!;
        } else {
          const envelope = this.readEnvelope(value);
          plaintext = await decryptCiphertext(envelope.head, envelope.ciphertext, key);
        }
        performance.mark('yoxa:decrypted');
        if (stale()) return null;
        const { session, legacy, prefs } = openSession(this.engine, plaintext, -new Date().getTimezoneOffset(), this.takeBuffer);
        performance.mark('yoxa:engine-open');
        this.key = key;
        this.salt = salt;
        this.kept = parts !== null ? keptParts(plaintext, parts) : null;
        this.legacyText = legacy && parted === null ? envelopeTextOf(value as string) : null;
        return { session, prefs, protected: !(access !== null && access.salt === salt) };
      }
      if (!options.auto && options.passphrase !== options.repeat) throw new VaultError('Passphrases do not match');
      const { key, salt } = await newKey(options.auto ? devicePassphrase() : (options.passphrase ?? ''));
      const documentText = JSON.stringify(this.engine.call('vault.defaultDocument'));
      const sealed = await sealDocument(encoder.encode(documentText), key, salt);
      this.remember(await writeVault(store, null, sealed, null, options.auto ? { key, salt } : null));
      if (stale()) return null;
      const { session, prefs } = openSession(this.engine, documentText, 0, this.takeBuffer);
      this.key = key;
      this.salt = salt;
      this.legacyText = null;
      return { session, prefs, protected: !options.auto };
    } catch (error) {
      this.key = null;
      this.salt = null;
      this.kept = null;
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
    this.kept = null;
    this.buffers.clear();
    this.storedTextCache = null;
  }

  /** Reads what `current` holds now, without adopting it (`holds` tells whether it is this window's). */
  readStored(): Promise<StoredEnvelope | null> {
    return readCurrent(this.requireStore());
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
    this.kept = null;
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
  async replaceWith(expected: StoredEnvelope | null, backup: CheckedBackup, deviceAccess: boolean): Promise<void> {
    this.remember(
      await writeVault(
        this.requireStore(),
        expected,
        backup.text,
        null,
        deviceAccess ? { key: backup.key, salt: backup.salt } : null,
      ),
    );
    this.kept = null;
    this.legacyText = null;
  }

  /**
   * The save function of the write path: the plaintext in parts, only the
   * parts that differ from the stored ones encrypted under the kept key,
   * stored with the new index by one compare-and-swap that also removes the
   * parts no longer listed. A vault in another form is stored whole in parts.
   */
  save = async (plaintext: Uint8Array): Promise<void> => {
    const store = this.requireStore();
    const key = this.key;
    const salt = this.salt;
    if (key === null || salt === null) throw new VaultError('Vault is locked');
    if (plaintext.byteLength > MAX_DOCUMENT_BYTES) throw new VaultError('Vault is full. Export a backup before removing items.');
    performance.mark('yoxa:save-start');
    const previous = this.kept;
    const plan = planParts(plaintext, previous);
    performance.mark('yoxa:save-planned');
    const fresh = await Promise.all(
      plan.map((part) => (part.reuse >= 0 ? null : sealPart(plaintext.subarray(part.start, part.end), key, salt, newPartId()))),
    );
    const parts = plan.map((part, i) => (part.reuse >= 0 ? previous!.parts[part.reuse]! : fresh[i]!.ref));
    const index = await sealIndex({ length: plaintext.byteLength, parts }, key, salt);
    performance.mark('yoxa:save-sealed');
    const listed = new Set(parts.map((part) => part.id));
    const drop = previous === null ? ('all' as const) : [...new Set(previous.parts.map((part) => part.id))].filter((id) => !listed.has(id));
    const put = fresh.flatMap((part) => (part === null ? [] : [[part.ref.id, part.ciphertext] as const]));
    let written: StoredVault;
    try {
      written = await writeVault(store, this.expected(), index, this.legacyText, undefined, { put, drop });
    } catch (error) {
      if (error instanceof VaultConflictError) this.hooks.onConflict(error.message);
      throw error;
    }
    performance.mark('yoxa:save-stored');
    this.remember(written);
    // The plaintext this save replaced is no one's now: its buffer takes a
    // later save's copy. Not when another save replaced it meanwhile (that
    // one gave it back), nor when it is this save's own.
    if (previous !== null && this.kept === previous && previous.bytes.buffer !== plaintext.buffer) this.buffers.release(previous.bytes);
    // A lock while the write was under way forgets the key and the plaintext with it.
    this.kept = this.key === key ? keptParts(plaintext, parts) : null;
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
    if (isParted(value)) throw new VaultError('Invalid encrypted vault');
    if (!isSealed(value)) throw new VaultError('Invalid encrypted vault');
    const { ciphertext, ...head } = value;
    return { head, ciphertext };
  }

  private decryptStored(value: StoredEnvelope, key: CryptoKey): Promise<Uint8Array> {
    if (typeof value !== 'string' && isParted(value)) {
      // The plaintext of this window's vault in parts is already at hand; a
      // copy, since a later save reuses the kept buffer.
      if (this.kept !== null && sameEnvelope(value, this.storedValue)) return Promise.resolve(this.kept.bytes.slice());
      return Promise.reject(new VaultError('Open your space first'));
    }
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
