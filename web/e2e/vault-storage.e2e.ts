// Vault crypto and storage against the browser's real Web Crypto and IndexedDB.
import { beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { browserSuite } from './fixture';

describe('vault storage', () => {
  const suite = browserSuite();
  let page: Page;

  beforeEach(async () => {
    page = await suite.page();
    await page.goto(`${suite.lab}/`);
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
  });

  it('keeps a document byte for byte through encrypt, store, reload, read and decrypt', async () => {
    const stored = await page.evaluate(async () => {
      const { crypto, store } = window.lab;
      const plaintext = new TextEncoder().encode(JSON.stringify({ version: 2, title: 'Čaj ob 5h — naročilo ✓ 𝄞' }));
      const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
      const envelope = await crypto.encryptDocument(plaintext, key, salt);
      const text = crypto.envelopeText(envelope);
      const handle = await store.openStore();
      await store.writeVault(handle, null, text, null, { key, salt });
      handle.db.close();
      return { text, plaintext: Array.from(plaintext) };
    });
    expect(Object.keys(JSON.parse(stored.text))).toEqual(['version', 'app', 'kdf', 'iterations', 'salt', 'iv', 'ciphertext']);

    await page.reload();
    await page.waitForSelector('html[data-lab-ready]', { state: 'attached' });
    const reopened = await page.evaluate(async () => {
      const { crypto, store } = window.lab;
      const handle = await store.openStore();
      const text = await store.readCurrent(handle);
      const access = await store.readDeviceAccess(handle);
      if (typeof text !== 'string' || access === null) throw new Error('no envelope text stored');
      const plaintext = await crypto.decryptEnvelope(JSON.parse(text), access.key);
      const exportable = await globalThis.crypto.subtle.exportKey('raw', access.key).then(
        () => true,
        () => false,
      );
      return { text, plaintext: Array.from(plaintext), exportable, usages: access.key.usages.sort() };
    });
    expect(reopened.text).toBe(stored.text);
    expect(reopened.plaintext).toEqual(stored.plaintext);
    expect(reopened.exportable).toBe(false);
    expect(reopened.usages).toEqual(['decrypt', 'encrypt']);
  });

  it('fails decryption when the salt, IV, app or ciphertext was altered', async () => {
    const results = await page.evaluate(async () => {
      const { crypto, base64 } = window.lab;
      const { key, salt } = await crypto.newKey('correct horse battery');
      const envelope = await crypto.encryptDocument(new TextEncoder().encode('{"version":2}'), key, salt);
      const flip = (text: string) => {
        const bytes = base64.decodeBase64(text)!;
        bytes[0]! ^= 1;
        return base64.encodeBase64(bytes);
      };
      const attempt = (changed: object) =>
        crypto.decryptEnvelope({ ...envelope, ...changed }, key).then(
          () => 'decrypted',
          (error: Error) => error.message,
        );
      return {
        untouched: await attempt({}),
        salt: await attempt({ salt: flip(envelope.salt) }),
        iv: await attempt({ iv: flip(envelope.iv) }),
        app: await attempt({ app: 'notes' }),
        ciphertext: await attempt({ ciphertext: flip(envelope.ciphertext) }),
      };
    });
    expect(results).toEqual({
      untouched: 'decrypted',
      salt: 'Could not decrypt the vault',
      iv: 'Could not decrypt the vault',
      app: 'Could not decrypt the vault',
      ciphertext: 'Could not decrypt the vault',
    });
  });

  it('refuses a stale writer with VaultConflictError and leaves all three keys as they were', async () => {
    const outcome = await page.evaluate(async () => {
      const { crypto, store } = window.lab;
      const handle = await store.openStore();
      const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
      await store.writeVault(handle, null, 'first', 'legacy text', { key, salt });
      await store.writeVault(handle, 'first', 'second', 'newer legacy text');
      const error = await store.writeVault(handle, 'first', 'third', 'other legacy', null).then(
        () => null,
        (e: Error) => ({ name: e.name, message: e.message, conflict: e instanceof store.VaultConflictError }),
      );
      const read = (k: string) =>
        new Promise((resolve) => {
          const request = handle.db.transaction('vault').objectStore('vault').get(k);
          request.onsuccess = () => resolve(request.result);
        });
      const access = (await read('device-access')) as { salt: string } | undefined;
      return {
        error,
        current: await read('current'),
        legacy: await read('before-zarn-extraction'),
        accessSalt: access?.salt === salt,
      };
    });
    expect(outcome.error).toEqual({
      name: 'VaultConflictError',
      message: 'Another window changed this vault. Reload the saved version to continue.',
      conflict: true,
    });
    expect(outcome.current).toBe('second');
    expect(outcome.legacy).toBe('legacy text');
    expect(outcome.accessSalt).toBe(true);
  });

  it('writes a fresh stamp with every write of current, in the same transaction', async () => {
    const outcome = await page.evaluate(async () => {
      const { store } = window.lab;
      const handle = await store.openStore();
      const read = (k: string) =>
        new Promise<unknown>((resolve) => {
          const request = handle.db.transaction('vault').objectStore('vault').get(k);
          request.onsuccess = () => resolve(request.result);
        });
      const first = await store.writeVault(handle, null, 'first');
      const firstStamp = (await read('current-stamp')) as { token: string; mark: string };
      const second = await store.writeVault(handle, first, 'second');
      const secondStamp = (await read('current-stamp')) as { token: string; mark: string };
      const refused = await store.writeVault(handle, first, 'third').then(
        () => 'saved',
        (e: Error) => e.name,
      );
      return {
        first: first.value,
        firstStamp: firstStamp.token === first.stamp && firstStamp.mark === store.stampMark('first'),
        second: second.value,
        secondStamp: secondStamp.token === second.stamp && secondStamp.mark === store.stampMark('second'),
        fresh: first.stamp !== second.stamp && /^[0-9a-f]{32}$/.test(second.stamp ?? ''),
        refused,
        afterRefusal: (await read('current-stamp')) as unknown as { token: string } | undefined,
        read: await store.readVault(handle),
      };
    });
    expect(outcome).toMatchObject({ first: 'first', firstStamp: true, second: 'second', secondStamp: true, fresh: true });
    expect(outcome.refused).toBe('VaultConflictError');
    expect(outcome.read.value).toBe('second');
    expect(outcome.afterRefusal?.token).toBe(outcome.read.stamp);
  });

  // Each case: what the stale or current writer expects, after another writer
  // (or a store from before the stamp) left `current` and `current-stamp` as
  // the setup says. `bare` writes `current` alone, as builds before the stamp
  // did; `unstamp` removes the stamp.
  const cases: Array<{ name: string; steps: string[]; writer: 'held' | 'read' | 'text'; outcome: string; current: string }> = [
    { name: 'another window saved since', steps: ['save:theirs'], writer: 'held', outcome: 'conflict', current: 'theirs' },
    { name: 'another window saved the same text again', steps: ['save:mine'], writer: 'held', outcome: 'saved', current: 'next' },
    { name: 'the store has no stamp, same text', steps: ['unstamp'], writer: 'held', outcome: 'saved', current: 'next' },
    { name: 'the store has no stamp, other text', steps: ['unstamp', 'bare:theirs'], writer: 'held', outcome: 'conflict', current: 'theirs' },
    { name: 'a bare text as expected, same text', steps: [], writer: 'text', outcome: 'saved', current: 'next' },
    { name: 'a bare text as expected, other text', steps: ['save:theirs'], writer: 'text', outcome: 'conflict', current: 'theirs' },
    { name: 'the stamp is not one this app wrote', steps: ['junk', 'bare:theirs'], writer: 'held', outcome: 'conflict', current: 'theirs' },
    { name: 'read after a bare write, then saved over by a window', steps: ['bare:theirs', 'reader', 'save:later'], writer: 'read', outcome: 'conflict', current: 'later' },
    { name: 'read after a bare write, unchanged since', steps: ['bare:theirs', 'reader'], writer: 'read', outcome: 'saved', current: 'next' },
  ];

  it.each(cases)('detects conflicts through the stamp or the whole text: $name', async ({ steps, writer, outcome, current }) => {
    const result = await page.evaluate(
      async ({ steps, writer }) => {
        const { store } = window.lab;
        const handle = await store.openStore();
        const raw = (change: (vault: IDBObjectStore) => void) =>
          new Promise<void>((resolve, reject) => {
            const transaction = handle.db.transaction('vault', 'readwrite');
            change(transaction.objectStore('vault'));
            transaction.oncomplete = () => resolve();
            transaction.onabort = () => reject(new Error('raw write failed'));
          });
        // This window's view: what it wrote last.
        const held = await store.writeVault(handle, null, 'mine');
        let read = held;
        for (const step of steps) {
          const [what, text] = step.split(':');
          if (what === 'save') await store.writeVault(handle, await store.readVault(handle), text!);
          else if (what === 'bare') await raw((vault) => vault.put(text, 'current'));
          else if (what === 'unstamp') await raw((vault) => vault.delete('current-stamp'));
          else if (what === 'junk') await raw((vault) => vault.put('not a stamp', 'current-stamp'));
          else if (what === 'reader') read = await store.readVault(handle);
        }
        const expected = writer === 'held' ? held : writer === 'read' ? read : 'mine';
        const outcome = await store.writeVault(handle, expected, 'next').then(
          () => 'saved',
          (e: Error) => (e instanceof store.VaultConflictError ? 'conflict' : e.message),
        );
        const after = await store.readVault(handle);
        return { outcome, current: after.value, stamped: after.stamp !== null, readStamp: read.stamp };
      },
      { steps, writer },
    );
    expect(result.outcome).toBe(outcome);
    expect(result.current).toBe(current);
    if (outcome === 'saved') expect(result.stamped).toBe(true);
    // A stamp left behind by a bare write is never trusted by a later reader.
    if (steps.includes('reader')) expect(result.readStamp).toBeNull();
  });

  // The sealed form (ciphertext as bytes) keeps the compare-and-swap: through
  // the stamp, through comparing the whole value when the stamp is gone, and
  // against an expected envelope text of the same envelope.
  const sealedCases: Array<{ name: string; steps: string[]; writer: 'held' | 'text' | 'other-text'; outcome: string }> = [
    { name: 'unchanged, stamp kept', steps: [], writer: 'held', outcome: 'saved' },
    { name: 'another window sealed another envelope', steps: ['seal:theirs'], writer: 'held', outcome: 'conflict' },
    { name: 'no stamp, same envelope', steps: ['unstamp'], writer: 'held', outcome: 'saved' },
    { name: 'no stamp, another envelope with the same length', steps: ['unstamp', 'bare:theirs'], writer: 'held', outcome: 'conflict' },
    { name: 'no stamp, one ciphertext byte changed', steps: ['unstamp', 'bare:flipped'], writer: 'held', outcome: 'conflict' },
    { name: 'expected as the text of the same envelope', steps: ['unstamp'], writer: 'text', outcome: 'saved' },
    { name: 'expected as the text of another envelope', steps: ['unstamp'], writer: 'other-text', outcome: 'conflict' },
  ];

  it.each(sealedCases)('detects conflicts over sealed envelopes: $name', async ({ steps, writer, outcome }) => {
    const result = await page.evaluate(
      async ({ steps, writer }) => {
        const { store, crypto } = window.lab;
        const handle = await store.openStore();
        const raw = (change: (vault: IDBObjectStore) => void) =>
          new Promise<void>((resolve, reject) => {
            const transaction = handle.db.transaction('vault', 'readwrite');
            change(transaction.objectStore('vault'));
            transaction.oncomplete = () => resolve();
            transaction.onabort = () => reject(new Error('raw write failed'));
          });
        const { key, salt } = await crypto.newKey(crypto.devicePassphrase());
        const plaintext = new TextEncoder().encode(JSON.stringify({ version: 2, filler: 'x'.repeat(4000) }));
        const mine = await crypto.sealDocument(plaintext, key, salt);
        const theirs = await crypto.sealDocument(plaintext, key, salt);
        const next = await crypto.sealDocument(plaintext, key, salt);
        const held = await store.writeVault(handle, null, mine);
        for (const step of steps) {
          const [what, which] = step.split(':');
          if (what === 'seal') await store.writeVault(handle, await store.readVault(handle), theirs);
          else if (what === 'unstamp') await raw((vault) => vault.delete('current-stamp'));
          else if (what === 'bare' && which === 'theirs') await raw((vault) => vault.put(theirs, 'current'));
          else if (what === 'bare') {
            const flipped = { ...mine, ciphertext: mine.ciphertext.slice() };
            flipped.ciphertext[100] = flipped.ciphertext[100]! ^ 1;
            await raw((vault) => vault.put(flipped, 'current'));
          }
        }
        const expected = writer === 'held' ? held : writer === 'text' ? crypto.sealedText(mine) : crypto.sealedText(theirs);
        const outcome = await store.writeVault(handle, expected, next).then(
          () => 'saved',
          (e: Error) => (e instanceof store.VaultConflictError ? 'conflict' : e.message),
        );
        const after = await store.readVault(handle);
        const value = after.value;
        return {
          outcome,
          isNext: value !== null && typeof value !== 'string' && store.sameEnvelope(value, next),
          sealed: value !== null && typeof value !== 'string' && crypto.isSealed(value),
          stamped: after.stamp !== null,
        };
      },
      { steps, writer },
    );
    expect(result.outcome).toBe(outcome);
    expect(result.isNext).toBe(outcome === 'saved');
    expect(result.sealed).toBe(true);
    if (outcome === 'saved') expect(result.stamped).toBe(true);
  });

  it('changes device access only while the vault is unchanged', async () => {
    const outcome = await page.evaluate(async () => {
      const { store } = window.lab;
      const handle = await store.openStore();
      await store.writeVault(handle, null, 'v1');
      const stale = await store.setDeviceAccess(handle, 'v0', null).then(
        () => 'done',
        (e: Error) => e.message,
      );
      const fresh = await store.setDeviceAccess(handle, 'v1', null).then(
        () => 'done',
        (e: Error) => e.message,
      );
      return { stale, fresh, access: await store.readDeviceAccess(handle) };
    });
    expect(outcome).toEqual({ stale: 'The vault changed. Reopen it and try again.', fresh: 'done', access: null });
  });

  it('accepts passphrases of 14 to 1024 characters only', async () => {
    const results = await page.evaluate(async () => {
      const { crypto } = window.lab;
      const attempt = (passphrase: string) =>
        crypto.newKey(passphrase).then(
          () => 'accepted',
          (e: Error) => e.message,
        );
      return [
        await attempt('a'.repeat(13)),
        await attempt('a'.repeat(14)),
        await attempt(crypto.devicePassphrase()),
        await attempt('a'.repeat(1025)),
      ];
    });
    expect(results).toEqual([
      'Use a passphrase of 14–1024 characters',
      'accepted',
      'accepted',
      'Use a passphrase of 14–1024 characters',
    ]);
  });

  it('refuses to encrypt a document over 5242880 bytes', async () => {
    const message = await page.evaluate(async () => {
      const { crypto } = window.lab;
      const { key, salt } = await crypto.newKey('correct horse battery');
      return crypto.encryptDocument(new Uint8Array(5242881), key, salt).then(
        () => 'encrypted',
        (e: Error) => e.message,
      );
    });
    expect(message).toBe('Vault is full. Export a backup before removing items.');
  });
});
