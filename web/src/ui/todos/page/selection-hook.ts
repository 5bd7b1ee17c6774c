// What the list and the board need from a selection of todos: whether one
// exists (the selection boxes show then), which todos it holds, and how a
// box press changes it. The page passes none until selection is built.
export interface TodoSelection {
  /** Whether anything is selected. */
  readonly active: boolean;
  has(id: string): boolean;
  /** A press on a row's box: toggles it, or with `range` selects from the anchor to it. */
  press(id: string, range: boolean): void;
}
