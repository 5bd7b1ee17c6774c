// Buffers for the plaintext of the next save. Each save copies the engine's
// next document (about 5 MB at the largest) out of wasm memory; a fresh
// buffer for each copy costs the page far more than the copy (allocating it,
// and the collections the discarded ones bring), so the buffer of the
// plaintext a save replaces is reused for a later copy.
//
// A buffer is reused only after its one holder gave it back: the vault keeps
// the plaintext of what is stored (the next save compares with it) and gives
// it back when a newer save replaced it. A buffer nobody gives back is left
// to the collector, never reused.

/** Room beyond the asked length, so a document that grows a little still fits. */
const HEADROOM = 256 * 1024;
/** How many given-back buffers are held for reuse: one takes the next copy, more would only hold memory. */
const KEPT_FREE = 1;

export class PlaintextBuffers {
  private readonly free: Uint8Array<ArrayBuffer>[] = [];
  private readonly made = new WeakSet<ArrayBufferLike>();

  /** A buffer of at least `length` bytes that no one holds: a given-back one that fits, else a new one. */
  take(length: number): Uint8Array<ArrayBuffer> {
    const at = this.free.findIndex((buffer) => buffer.length >= length);
    if (at >= 0) return this.free.splice(at, 1)[0]!;
    const buffer = new Uint8Array(length + HEADROOM);
    this.made.add(buffer.buffer);
    return buffer;
  }

  /**
   * Gives back the buffer under `bytes` (a buffer taken here; any other is
   * ignored). The caller must hold no view of it any more: a later `take`
   * hands it out to be overwritten.
   */
  release(bytes: Uint8Array): void {
    const buffer = bytes.buffer;
    if (!this.made.has(buffer) || this.free.some((held) => held.buffer === buffer)) return;
    this.free.push(new Uint8Array(buffer as ArrayBuffer));
    if (this.free.length > KEPT_FREE) this.free.shift();
  }

  /** Wipes and drops the buffers held for reuse: a locked vault keeps no plaintext at hand. */
  clear(): void {
    for (const buffer of this.free) buffer.fill(0);
    this.free.length = 0;
  }
}
