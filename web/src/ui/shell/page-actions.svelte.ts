// Actions a page publishes for the page navigation bar, under its owner's name.
export interface PageAction {
  readonly id: string;
  readonly label: string;
  readonly icon?: string;
  readonly keyHint?: string;
  readonly kind: 'primary' | 'secondary' | 'menu';
  readonly danger?: boolean;
  readonly checked?: boolean;
  /** False, or the reason the action cannot be used. */
  readonly disabled?: false | string;
  run(): void;
}

class PageActions {
  owner = $state<string | null>(null);
  list = $state<readonly PageAction[]>([]);

  publish(owner: string, actions: readonly PageAction[]): void {
    this.owner = owner;
    this.list = actions.filter((action) => action.id !== 'views');
  }

  /** Clears the list only when `owner` published it. */
  withdraw(owner: string): void {
    if (this.owner !== owner) return;
    this.owner = null;
    this.list = [];
  }
}

export const pageActions = new PageActions();
