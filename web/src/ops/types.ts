// Shapes the write path exchanges with the engine.
export interface Actor {
  who: string;
  device?: string;
}

export interface Call {
  opId: string;
  op: string;
  args: Record<string, unknown>;
  at: string;
  actor: Actor;
}

export interface Change {
  kind: 'rec' | 'body';
  id: string;
  before: unknown;
  after: unknown;
}

export interface ActivityLine {
  verb: string;
  subject: string;
  text: string;
  tx: string;
  at: string;
  actor: string;
}

export interface ResultToast {
  text: string;
  undo: boolean;
  name?: string;
}

export interface RunResult {
  txId: string;
  op: string;
  actor: Actor;
  at: string;
  changes: Change[];
  undoable: boolean;
  activity: ActivityLine[];
  toast?: ResultToast;
  nav?: string;
}

/** Names one kernel state held by the engine; a new serial means a new state object. */
export interface StateHandle {
  serial: number;
  rev: number;
}

export interface OpDefinition {
  name: string;
  label: string;
  mode: 'offline' | 'online';
  undoable: boolean;
  bulk?: boolean;
  protected?: boolean;
  ids?: string[];
}

export type Prefs = Record<string, unknown>;
