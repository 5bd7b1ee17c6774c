// What the list and the board need from a selection of todos: whether one
// exists (the selection boxes show then), which todos it holds, and how a
// box press or a modified click changes it.
export interface TodoSelection {
  /** Whether anything is selected. */
  readonly active: boolean;
  has(id: string): boolean;
  /** A press on a row's box: toggles it, or with `range` selects from the anchor to it. */
  press(id: string, range: boolean): void;
  /** A click with Shift (range) or Ctrl/Meta (toggle); answers whether it was taken. */
  click(event: { shiftKey: boolean; ctrlKey: boolean; metaKey: boolean }, id: string): boolean;
}
