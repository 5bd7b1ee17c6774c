import { afterAll, beforeAll, describe, expect, it } from 'vitest';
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
});
