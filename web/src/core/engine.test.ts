import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import createYoxaCore from './generated/yoxa-core.mjs';
import { EngineError, type EngineClient } from './engine';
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
