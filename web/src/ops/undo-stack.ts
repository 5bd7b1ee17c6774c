// The user interface's undo and redo lists of transaction identifiers.
import { observable } from './observable';

const LIMIT = 100;

export class UndoStack {
  private undoList: string[] = [];
  private redoList: string[] = [];
  /** Moves whenever either list changes, so Undo buttons can refresh. */
  readonly stackVersion = observable(0);

  push(txId: string): void {
    this.undoList.push(txId);
    if (this.undoList.length > LIMIT) this.undoList.shift();
    this.redoList = [];
    this.changed();
  }

  popUndo(): string | undefined {
    const txId = this.undoList.pop();
    if (txId !== undefined) {
      this.redoList.push(txId);
      this.changed();
    }
    return txId;
  }

  popRedo(): string | undefined {
    const txId = this.redoList.pop();
    if (txId !== undefined) {
      this.undoList.push(txId);
      this.changed();
    }
    return txId;
  }

  /**
   * Moves `txId` and every entry above it to the redo list, as if each had
   * been undone in turn (so `txId` is redone first); returns them newest first.
   */
  takeTo(txId: string): string[] {
    const at = this.undoList.lastIndexOf(txId);
    if (at < 0) return [];
    const taken = this.undoList.splice(at).reverse();
    this.redoList.push(...taken);
    this.changed();
    return taken;
  }

  top(): string | undefined {
    return this.undoList.at(-1);
  }

  isTop(txId: string): boolean {
    return this.top() === txId;
  }

  redoTop(): string | undefined {
    return this.redoList.at(-1);
  }

  clear(): void {
    this.undoList = [];
    this.redoList = [];
    this.changed();
  }

  private changed(): void {
    this.stackVersion.update((n) => n + 1);
  }
}
