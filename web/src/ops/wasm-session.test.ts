// The write path's engine session against the real WebAssembly engine.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { EngineClient } from '../core/engine';
import { loadEngineForNode } from '../core/load-engine.node';
import { createLocalBackend } from './backend';
import { openSession } from './wasm-session';

describe('engine session in WebAssembly', () => {
  let engine: EngineClient;
  let documentText: string;

  beforeEach(async () => {
    engine = await loadEngineForNode();
    documentText = JSON.stringify(engine.call('vault.defaultDocument'));
  });
  afterEach(() => engine.dispose());

  it('prepares preferences as plaintext and adopts them only after the save', async () => {
    const { session, legacy } = openSession(engine, documentText, 0);
    expect(legacy).toBe(false);
    const saved: string[] = [];
    const container = createLocalBackend(session, async (plaintext) => {
      saved.push(new TextDecoder().decode(plaintext));
    });
    await container.savePrefs({ theme: 'light' });
    expect(saved).toHaveLength(1);
    expect(JSON.parse(saved[0]!).prefs).toEqual({ theme: 'light' });
    expect((container.snapshot() as { prefs: unknown }).prefs).toEqual({ theme: 'light' });
  });

  it('keeps the saved document when the save fails', async () => {
    const { session } = openSession(engine, documentText, 0);
    const container = createLocalBackend(session, () => Promise.reject(new Error('Save failed. Check free space and export a backup.')));
    await expect(container.savePrefs({ theme: 'dark' })).rejects.toThrow('Save failed. Check free space and export a backup.');
    expect((container.snapshot() as { prefs: unknown }).prefs).toEqual({});
  });

  it('refuses an unknown operation without preparing anything', async () => {
    const { session } = openSession(engine, documentText, 0);
    const container = createLocalBackend(session, async () => {});
    const outcome = await container.backend.submit({
      opId: 'tx-1',
      op: 'no.such',
      args: {},
      at: '2026-12-16T09:00:00',
      actor: { who: 'mervo', device: 'mac' },
    });
    expect(outcome).toMatchObject({ status: 'rejected', error: { code: 'invalid', message: 'Unknown op no.such' } });
    expect(engine.preparedDocument()).toBeNull();
  });

  it('copies each next document into the buffer it is given, leaving earlier ones as they were', async () => {
    const buffers: Uint8Array[] = [];
    const { session } = openSession(engine, documentText, 0, (length) => {
      buffers.push(new Uint8Array(length + 8).fill(0xff));
      return buffers.at(-1)!;
    });
    const saved: Uint8Array[] = [];
    const container = createLocalBackend(session, async (plaintext) => {
      saved.push(plaintext);
    });
    for (const theme of ['light', 'dark']) await container.savePrefs({ theme });
    expect(saved).toHaveLength(2);
    saved.forEach((plaintext, i) => {
      // Exactly the document, in the buffer handed out for it.
      expect(plaintext.buffer).toBe(buffers[i]!.buffer);
      expect(plaintext.byteOffset).toBe(0);
      expect(plaintext.length).toBe(buffers[i]!.length - 8);
      expect(JSON.parse(new TextDecoder().decode(plaintext)).prefs).toEqual({ theme: i === 0 ? 'light' : 'dark' });
    });
    expect(engine.preparedDocument()).toBeNull();
  });

  it('opens a legacy document by converting it', () => {
    const legacyText = JSON.stringify({
      version: 1,
      items: [{ id: '7', done: true, title: 'Buy milk', body: '', date: '', end: '', folder: '', updated: '2026-03-14T10:30:00Z' }],
    });
    const { legacy, session } = openSession(engine, legacyText, 60);
    expect(legacy).toBe(true);
    const recs = (session.snapshot() as { recs: Array<{ id: string; slug: string }> }).recs;
    expect(recs.at(-1)).toMatchObject({ id: 'item:7', slug: 'buy-milk-7' });
  });
});
