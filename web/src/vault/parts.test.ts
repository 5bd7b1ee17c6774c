import { describe, expect, it } from 'vitest';
import { cutPoint, MAX_PART, MIN_PART, planParts, sameRange, type PlannedPart } from './parts';

/** Bytes that look like a vault document: JSON records with varied text. */
function documentBytes(records: number, seed = 1): Uint8Array {
  let state = seed;
  const next = () => (state = (Math.imul(state, 1103515245) + 12345) >>> 0);
  const words = ['plan', 'call', 'write', 'review', 'buy', 'fix', 'send', 'read', 'garden', 'invoice'];
  const rows: string[] = [];
  for (let i = 0; i < records; i++) {
    rows.push(JSON.stringify({ id: `todo:${i}-${next() % 100000}`, title: `${words[next() % 10]} ${words[next() % 10]} ${next() % 1000}`, day: `2026-0${(next() % 9) + 1}-1${next() % 10}` }));
  }
  return new TextEncoder().encode(`{"recs":[${rows.join(',')}]}`);
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

function boundaries(parts: PlannedPart[]): number[] {
  return parts.map((part) => part.end);
}

function splice(bytes: Uint8Array, at: number, remove: number, insert: string): Uint8Array {
  const added = new TextEncoder().encode(insert);
  const out = new Uint8Array(bytes.length - remove + added.length);
  out.set(bytes.subarray(0, at));
  out.set(added, at);
  out.set(bytes.subarray(at + remove), at + added.length);
  return out;
}

function kept(bytes: Uint8Array): { bytes: Uint8Array; ends: number[] } {
  return { bytes, ends: boundaries(planParts(bytes, null)) };
}

describe('parts of a plaintext', () => {
  const base = documentBytes(12000);

  it('cuts the whole plaintext into parts within the size bounds', () => {
    const parts = planParts(base, null);
    expect(parts[0]!.start).toBe(0);
    expect(parts.at(-1)!.end).toBe(base.length);
    parts.forEach((part, i) => {
      if (i > 0) expect(part.start).toBe(parts[i - 1]!.end);
      expect(part.end - part.start).toBeLessThanOrEqual(MAX_PART);
      if (i < parts.length - 1) expect(part.end - part.start).toBeGreaterThanOrEqual(MIN_PART);
      expect(part.reuse).toBe(-1);
    });
    // Content decides the cuts, not the size limit.
    expect(parts.filter((part) => part.end - part.start === MAX_PART).length).toBeLessThan(parts.length / 4);
  });

  it.each([
    ['an edit in the middle', (b: Uint8Array) => splice(b, Math.floor(b.length / 2), 5, 'CHANGED')],
    ['an insertion near the start', (b: Uint8Array) => splice(b, 100, 0, '{"id":"todo:new","title":"inserted"},')],
    ['a removal near the end', (b: Uint8Array) => splice(b, b.length - 30000, 900, '')],
    ['three edits apart', (b: Uint8Array) => splice(splice(splice(b, 5000, 3, 'abc'), Math.floor(b.length / 2), 0, 'xyz'), b.length - 50, 2, 'q')],
    ['an append at the end', (b: Uint8Array) => splice(b, b.length - 2, 0, ',{"id":"todo:last"}')],
    ['no change', (b: Uint8Array) => b],
  ])('after %s, reuses every unchanged part and cuts as a fresh split would', (_name, change) => {
    const previous = kept(base);
    const next = change(base);
    const plan = planParts(next, previous);
    // The same boundaries as splitting the new plaintext from scratch.
    expect(boundaries(plan)).toEqual(boundaries(planParts(next, null)));
    // Every reused part holds the very bytes of the earlier part.
    for (const part of plan) {
      if (part.reuse < 0) continue;
      const from = part.reuse === 0 ? 0 : previous.ends[part.reuse - 1]!;
      expect(sameBytes(next.subarray(part.start, part.end), base.subarray(from, previous.ends[part.reuse]))).toBe(true);
    }
    const fresh = plan.filter((part) => part.reuse < 0).length;
    expect(fresh).toBeLessThanOrEqual(next === base ? 0 : 7);
    expect(plan.length).toBeGreaterThan(8);
  });

  it('keeps a short plaintext as one part and a cut within the bounds', () => {
    const small = documentBytes(10);
    expect(planParts(small, null)).toEqual([{ start: 0, end: small.length, reuse: -1 }]);
    const uniform = new Uint8Array(3 * MAX_PART);
    expect(cutPoint(uniform, 0, uniform.length)).toBe(MAX_PART);
    expect(cutPoint(uniform, 10, 10 + MIN_PART)).toBe(10 + MIN_PART);
  });

  it('does not reuse the last part in the middle of a longer plaintext', () => {
    const previous = kept(base);
    const lastStart = previous.ends.at(-2)!;
    // The old last part repeated, with more after it: its end was cut by the end of the plaintext, not its bytes.
    const tail = base.subarray(lastStart);
    const next = new Uint8Array(base.length + tail.length + 10);
    next.set(base);
    next.set(tail, base.length);
    next.set(new TextEncoder().encode('0123456789'), base.length + tail.length);
    const plan = planParts(next, previous);
    expect(boundaries(plan)).toEqual(boundaries(planParts(next, null)));
  });
});

describe('comparing byte ranges', () => {
  const bytes = documentBytes(400);
  it.each([0, 1, 2, 3, 5])('agrees with a byte loop at every alignment (shift %i)', (shift) => {
    const copy = new Uint8Array(bytes.length + shift);
    copy.set(bytes, shift);
    for (const [start, length] of [[0, 5000], [3, 4097], [7, 65], [11, bytes.length - 20], [bytes.length - 70, 70]] as const) {
      expect(sameRange(bytes, start, copy, start + shift, length)).toBe(true);
      // One differing byte anywhere in the range is found: first, last, middle.
      for (const at of [0, length - 1, length >> 1]) {
        copy[start + shift + at]! ^= 0x20;
        expect(sameRange(bytes, start, copy, start + shift, length)).toBe(false);
        copy[start + shift + at]! ^= 0x20;
      }
    }
  });
});
