import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import createYoxaCore from './generated/yoxa-core.mjs';
import { EngineError, requestText, type EngineClient } from './engine';
import { openSession } from '../ops/wasm-session';
import { createLocalBackend } from '../ops/backend';
import { loadEngineForNode } from './load-engine.node';

describe('engine in WebAssembly', () => {
  let engine: EngineClient;
  beforeAll(async () => {
    engine = await loadEngineForNode();
  });
  afterAll(() => engine.dispose());

  it('answers its version', () => {
    expect(engine.call('engine.version')).toEqual({ name: 'Yoxa Todo', version: '0.2.0' });
  });

  it('turns a refusal into an EngineError with its code', () => {
    let caught: unknown;
    try {
      engine.call('no.such.method');
    } catch (error) {
      caught = error;
    }
    expect(caught).toBeInstanceOf(EngineError);
    expect((caught as EngineError).code).toBe('invalid');
    expect((caught as EngineError).message).toBe('Unknown method no.such.method');
  });

  // Pasted text can carry a lone UTF-16 surrogate; it reaches the engine as
  // U+FFFD instead of making the whole request unreadable.
  it.each([
    ['a lone high surrogate', 'Buy \ud83d milk', 'Buy \ufffd milk'],
    ['a lone low surrogate at the end', 'Call \ude00', 'Call \ufffd'],
    ['a pair and a lone one', '😀\ud800x', '😀\ufffdx'],
    ['an escaped backslash before letters', 'path \\ud800', 'path \\ud800'],
  ])('saves a todo titled with %s', async (_name, title, stored) => {
    const documentText = JSON.stringify(engine.call('vault.defaultDocument'));
    const { session } = openSession(engine, documentText, 0);
    const saved: string[] = [];
    const container = createLocalBackend(session, async (plaintext) => {
      saved.push(new TextDecoder('utf-8', { fatal: true }).decode(plaintext));
    });
    const args = engine.call<Record<string, unknown>>('ops.withIds', { op: 'todo.add', args: { text: title }, nowMs: 0 });
    const outcome = await container.backend.submit({
      opId: 'tx-surrogate',
      op: 'todo.add',
      args,
      at: '2026-12-16T09:00:00',
      actor: { who: 'mervo', device: 'mac' },
    });
    expect(outcome.status).toBe('applied');
    expect(saved).toHaveLength(1);
    const recs = (JSON.parse(saved[0]!) as { recs: Array<{ id: string; title: string }> }).recs;
    expect(recs.find((rec) => rec.id === args.id)?.title).toBe(stored);
    container.close();
  });

  it('makes keys and values well-formed anywhere in a request', () => {
    expect(requestText({ id: 1, params: { ['k\udc00']: ['\ud800', 'ok'] } })).toBe('{"id":1,"params":{"k\ufffd":["\ufffd","ok"]}}');
    expect(engine.call('engine.version', { ['note \ud800']: 'x\udfff' })).toEqual({ name: 'Yoxa Todo', version: '0.2.0' });
  });

  it('refuses calls after it is disposed', async () => {
    const other = await loadEngineForNode();
    other.dispose();
    expect(() => other.call('engine.version')).toThrow('The engine is closed');
  });

  it('answers a request nested far too deep with a refusal instead of throwing', async () => {
    const wasmBinary = await readFile(fileURLToPath(new URL('./generated/yoxa-core.wasm', import.meta.url)));
    const raw = new (await createYoxaCore({ wasmBinary })).Engine();
    const deep = '['.repeat(100000) + ']'.repeat(100000);
    const refusal = { id: null, error: { code: 'invalid', message: 'Request nests deeper than 256 levels' } };
    try {
      for (const request of [
        `{"id":${deep},"method":"engine.version"}`,
        `{"id":1,"method":"engine.version","params":{"a":${deep}}}`,
        `{"id":1,"id":2,"method":"engine.version","params":${deep}}`,
      ]) {
        expect(JSON.parse(raw.handle(request))).toEqual(refusal);
      }
      // The same engine still answers afterwards.
      expect(JSON.parse(raw.handle('{"id":7,"method":"engine.version"}')).id).toBe(7);
    } finally {
      raw.delete();
    }
  });

  it('refuses params deeper than the limit through the client', () => {
    let params: unknown = 1;
    for (let level = 0; level < 300; ++level) params = [params];
    expect(() => engine.call('engine.version', { deep: params })).toThrow('Request nests deeper than 256 levels');
  });
});

// Opening hands the large texts over as bytes: the stored envelope (checked,
// its ciphertext decoded in the engine) and the decrypted document.
describe('engine inputs as bytes', () => {
  let engine: EngineClient;
  beforeAll(async () => {
    engine = await loadEngineForNode();
  });
  afterAll(() => engine.dispose());

  const ciphertext = Uint8Array.from({ length: 1000 }, (_, i) => (i * 37) & 255);
  const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');
  const envelope = {
    version: 1,
    app: 'todo',
    kdf: 'PBKDF2-SHA256',
    iterations: 600000,
    salt: b64(new Uint8Array(16).fill(7)),
    iv: b64(new Uint8Array(12).fill(9)),
    ciphertext: b64(ciphertext),
  };

  it('reads an envelope as vault.parseEnvelope checks it, with the ciphertext decoded', () => {
    // Keys in another order and white space read the same.
    const { ciphertext: encoded, ...rest } = envelope;
    const text = JSON.stringify({ ciphertext: encoded, ...rest }, null, 2);
    const { ciphertext: _, ...head } = engine.call<typeof envelope>('vault.parseEnvelope', { text, kind: 'todo' });
    const read = engine.readEnvelope(text, 'todo');
    expect(read.head).toEqual(head);
    expect(Object.keys(read.head)).toEqual(['version', 'app', 'kdf', 'iterations', 'salt', 'iv']);
    expect(read.ciphertext).toEqual(ciphertext);
  });

  it.each([
    ['an extra key', { ...envelope, extra: 1 }, 'Unexpected backup fields'],
    ['another kind', { ...envelope, app: 'notes' }, 'Unsupported backup for this app'],
    ['a ciphertext that is not Base64', { ...envelope, ciphertext: `${envelope.ciphertext.slice(0, -4)}!!==` }, 'Invalid encrypted vault'],
    ['a short IV', { ...envelope, iv: b64(new Uint8Array(11)) }, 'Invalid encrypted vault'],
  ])('refuses an envelope with %s as vault.parseEnvelope does', (_name, value, message) => {
    const text = JSON.stringify(value);
    expect(() => engine.call('vault.parseEnvelope', { text, kind: 'todo' })).toThrow(message);
    expect(() => engine.readEnvelope(text, 'todo')).toThrow(message);
  });

  it('refuses text that is not JSON, and the next read starts clean', () => {
    expect(() => engine.readEnvelope('{"version":1,', 'todo')).toThrow(EngineError);
    expect(engine.readEnvelope(JSON.stringify(envelope), 'todo').ciphertext).toEqual(ciphertext);
  });

  it('opens a document given as bytes, and refuses bytes that are not UTF-8', () => {
    const document = engine.call<{ prefs: Record<string, unknown> }>('vault.defaultDocument');
    document.prefs = { title: 'Grüße 😀' };
    const bytes = new TextEncoder().encode(JSON.stringify(document));
    const opened = engine.openDocument<{ legacy: boolean; prefs: Record<string, unknown> }>(bytes, { kind: 'todo' });
    expect(opened).toMatchObject({ legacy: false, prefs: { title: 'Grüße 😀' } });
    // A lone continuation byte inside a string.
    const broken = new TextEncoder().encode(JSON.stringify(document).replace('Grüße', 'Gr__e'));
    broken[broken.indexOf('_'.charCodeAt(0))] = 0x80;
    expect(() => engine.openDocument(broken, { kind: 'todo' })).toThrow('Invalid Zarn vault');
  });
});
