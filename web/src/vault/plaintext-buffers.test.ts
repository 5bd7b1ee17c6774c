import { describe, expect, it } from 'vitest';
import { PlaintextBuffers } from './plaintext-buffers';

describe('plaintext buffers', () => {
  it('reuses a given-back buffer that fits, and never one still held', () => {
    const buffers = new PlaintextBuffers();
    const first = buffers.take(1000);
    const second = buffers.take(1000);
    expect(first.length).toBeGreaterThanOrEqual(1000);
    expect(second.buffer).not.toBe(first.buffer);
    // Held buffers are never handed out again.
    expect(buffers.take(1000).buffer).not.toBe(first.buffer);
    buffers.release(first.subarray(0, 1000));
    expect(buffers.take(900).buffer).toBe(first.buffer);
    // Taken again, so no longer free.
    expect(buffers.take(900).buffer).not.toBe(first.buffer);
  });

  // What is given back, and how often a later take may hand its buffer out.
  it.each([
    ['a buffer made elsewhere', () => new Uint8Array(4096), 0],
    ['a buffer given back twice', (buffers: PlaintextBuffers) => {
      const bytes = buffers.take(10);
      buffers.release(bytes);
      return bytes;
    }, 1],
  ] as const)('gives out %s at most as often as it is free', (_name, given, times) => {
    const buffers = new PlaintextBuffers();
    const bytes = given(buffers);
    buffers.release(bytes);
    const taken = [buffers.take(10), buffers.take(10), buffers.take(10)];
    expect(taken.filter((one) => one.buffer === bytes.buffer)).toHaveLength(times);
  });

  it('makes a new buffer when no given-back one is long enough', () => {
    const buffers = new PlaintextBuffers();
    const small = buffers.take(10);
    buffers.release(small);
    const large = buffers.take(small.length + 1);
    expect(large.buffer).not.toBe(small.buffer);
    expect(large.length).toBeGreaterThan(small.length);
    expect(buffers.take(10).buffer).toBe(small.buffer);
  });

  it('wipes and forgets the buffers it holds when cleared', () => {
    const buffers = new PlaintextBuffers();
    const bytes = buffers.take(10);
    bytes.fill(7);
    buffers.release(bytes);
    buffers.clear();
    expect(bytes.every((byte) => byte === 0)).toBe(true);
    expect(buffers.take(10).buffer).not.toBe(bytes.buffer);
  });
});
