// Splitting the document's plaintext into parts, so a save encrypts and
// stores only the parts a change touched.
//
// Boundaries are content-defined: a gear hash over the last 32 bytes decides
// where a part ends (at least MIN_PART, at most MAX_PART bytes after its
// start, about 50 KB on average), so the boundaries after an edit, an
// insertion or a removal fall where they fell before once the cut passes the
// changed bytes. Where a part ends depends only on its start and the bytes
// from there, so cutting the whole plaintext from its first byte and reusing
// every earlier part whose bytes appear unchanged at a part's start give the
// same boundaries; `planParts` does the latter and cuts only where the bytes
// changed.

export const MIN_PART = 16 * 1024;
export const MAX_PART = 256 * 1024;
/** The top 15 bits of the hash (each depends on all of the last 32 bytes): a cut about every 32 KB past the minimum. */
const CUT_MASK = 0xfffe0000 | 0;
const WINDOW = 32;

/** A fixed table of 256 pseudo-random words (splitmix32 from a constant seed). */
const GEAR = (() => {
  const table = new Int32Array(256);
  let state = 0x9e3779b9 | 0;
  for (let i = 0; i < 256; i++) {
    state = (state + 0x9e3779b9) | 0;
    let z = state;
    z = Math.imul(z ^ (z >>> 16), 0x85ebca6b);
    z = Math.imul(z ^ (z >>> 13), 0xc2b2ae35);
    table[i] = z ^ (z >>> 16);
  }
  return table;
})();

/** Where the part that starts at `start` ends, for bytes that end at `end`. */
export function cutPoint(bytes: Uint8Array, start: number, end: number): number {
  if (end - start <= MIN_PART) return end;
  const limit = Math.min(end, start + MAX_PART);
  let hash = 0;
  // Fill the window before the first place a cut may fall, so every decision
  // depends on the last 32 bytes only.
  for (let i = start + MIN_PART - WINDOW; i < start + MIN_PART; i++) hash = ((hash << 1) + GEAR[bytes[i]!]!) | 0;
  for (let i = start + MIN_PART; i < limit; i++) {
    hash = ((hash << 1) + GEAR[bytes[i]!]!) | 0;
    if ((hash & CUT_MASK) === 0) return i + 1;
  }
  return limit;
}

/** A part of the next plaintext: its byte range and the earlier part it repeats, or -1. */
export interface PlannedPart {
  start: number;
  end: number;
  reuse: number;
}

/** The plaintext of the last save and where its parts end, in order. */
export interface PartedPlaintext {
  bytes: Uint8Array;
  ends: readonly number[];
}

const LITTLE_ENDIAN = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
const wordViews = new WeakMap<ArrayBufferLike, Int32Array>();

function wordsOf(buffer: ArrayBufferLike): Int32Array {
  let words = wordViews.get(buffer);
  if (words === undefined) {
    words = new Int32Array(buffer, 0, buffer.byteLength >>> 2);
    wordViews.set(buffer, words);
  }
  return words;
}

/**
 * Whether `length` bytes of `a` from `aStart` equal those of `b` from
 * `bStart`. Unchanged parts are most of the plaintext, so this compares four
 * bytes at a time, also when the two ranges sit at different offsets modulo 4
 * (after an insertion): each word of `b` is then put together from two.
 */
export function sameRange(a: Uint8Array, aStart: number, b: Uint8Array, bStart: number, length: number): boolean {
  let i = 0;
  if (LITTLE_ENDIAN && length >= 64) {
    const from = a.byteOffset + aStart;
    while ((from + i) & 3) {
      if (a[aStart + i] !== b[bStart + i]) return false;
      i++;
    }
    const wa = wordsOf(a.buffer);
    const wb = wordsOf(b.buffer);
    const bFrom = b.byteOffset + bStart + i;
    const shift = (bFrom & 3) * 8;
    const first = (from + i) >>> 2;
    const other = bFrom >>> 2;
    let count = (length - i) >>> 2;
    if (shift === 0) {
      for (let k = 0; k < count; k++) if (wa[first + k] !== wb[other + k]) return false;
    } else {
      if (other + count >= wb.length) count--;
      const back = 32 - shift;
      for (let k = 0; k < count; k++) {
        if (wa[first + k] !== ((wb[other + k]! >>> shift) | (wb[other + k + 1]! << back))) return false;
      }
    }
    i += count * 4;
  }
  for (; i < length; i++) if (a[aStart + i] !== b[bStart + i]) return false;
  return true;
}

/** A short fingerprint of the bytes at a part's start, to find an earlier part that moved. */
function fingerprint(bytes: Uint8Array, start: number): number {
  const end = Math.min(bytes.length, start + 64);
  let hash = 0x811c9dc5 | 0;
  for (let i = start; i < end; i++) hash = Math.imul(hash ^ bytes[i]!, 0x01000193);
  return hash;
}

/**
 * The parts of `next`: an earlier part wherever its bytes stand unchanged at
 * a part's start, new cuts elsewhere. Without `previous`, every part is new.
 */
export function planParts(next: Uint8Array, previous: PartedPlaintext | null): PlannedPart[] {
  const parts: PlannedPart[] = [];
  const length = next.length;
  const old = previous?.bytes ?? new Uint8Array(0);
  const ends = previous?.ends ?? [];
  const startOf = (k: number) => (k === 0 ? 0 : ends[k - 1]!);
  let byPrint: Map<number, number[]> | null = null;
  // Whether earlier part `k` can stand at `at`: its bytes are there, and the
  // last part (cut by the end of its plaintext, not by its bytes) only as the last.
  const fits = (k: number, at: number) => {
    const from = startOf(k);
    const size = ends[k]! - from;
    if (at + size > length) return false;
    if (k === ends.length - 1 && at + size !== length) return false;
    return sameRange(next, at, old, from, size);
  };
  let at = 0;
  let guess = 0;
  while (at < length) {
    let reuse = -1;
    if (guess < ends.length && fits(guess, at)) reuse = guess;
    else if (ends.length > 0) {
      if (byPrint === null) {
        byPrint = new Map();
        for (let k = 0; k < ends.length; k++) {
          const print = fingerprint(old, startOf(k));
          const list = byPrint.get(print);
          if (list) list.push(k);
          else byPrint.set(print, [k]);
        }
      }
      for (const k of byPrint.get(fingerprint(next, at)) ?? []) {
        if (k !== guess && fits(k, at)) {
          reuse = k;
          break;
        }
      }
    }
    if (reuse >= 0) {
      const end = at + ends[reuse]! - startOf(reuse);
      parts.push({ start: at, end, reuse });
      at = end;
      guess = reuse + 1;
    } else {
      const end = cutPoint(next, at, length);
      parts.push({ start: at, end, reuse: -1 });
      at = end;
      guess++;
    }
  }
  return parts;
}
