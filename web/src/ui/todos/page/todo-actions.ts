// What the list and the board do to one todo: status changes, completion,
// moves among siblings, snoozing, planning, the project and deletion. Each
// runs one operation through the dispatcher; refusals show as error toasts.
import { localInstant } from '../../../ops/app-state';
import { whenPopover } from '../../details/when-state.svelte';
import { deleteRecord } from '../../overlays/delete-flow';
import { pickers, type Point } from '../../overlays/overlay-hosts.svelte';
import type { ShellModel } from '../../shell/shell-model.svelte';
import type { TodoItem } from './list-types';
import { moveBounds, type SiblingMove } from './sibling-moves';

export type Anchor = HTMLElement | Point;

function now(): string {
  return localInstant(new Date());
}

function anchorOf(target: Anchor): { anchor?: HTMLElement; point?: Point } {
  return target instanceof HTMLElement ? { anchor: target } : { point: target };
}

export class TodoActions {
  readonly #shell: ShellModel;
  /** Chooses a project for a todo. */
  readonly pickProject: (todo: TodoItem, target: Anchor) => void;

  constructor(shell: ShellModel) {
    this.#shell = shell;
    this.pickProject = (todo, target) => this.#projectPicker(todo, target);
  }

  get #services() {
    return this.#shell.services;
  }

  toggle(id: string): Promise<unknown> {
    return this.#services.dispatcher.dispatch('todo.toggle', { id, at: now() });
  }

  /** A status change; nothing when the status is unchanged. */
  async setStatus(todo: TodoItem, current: string, status: string): Promise<void> {
    if (status === current) return;
    await this.#services.dispatcher.dispatch('todo.move', { id: todo.id, status, at: now() });
  }

  /** Moves a todo among `siblings` (display order); answers whether anything moved. */
  async move(siblings: readonly TodoItem[], id: string, move: SiblingMove): Promise<boolean> {
    const bounds = moveBounds(siblings, id, move);
    if (bounds === null) return false;
    let rank: string;
    try {
      rank = this.#services.engine.call<string>('rank.between', { ...bounds });
    } catch (error) {
      this.#services.toasts.show(error instanceof Error ? error.message : String(error), { tone: 'error' });
      return false;
    }
    return (await this.#services.dispatcher.dispatch('todo.move', { id, rank })) !== undefined;
  }

  async snoozePreset(id: string, preset: 'tomorrow' | 'next-week'): Promise<void> {
    const until = this.#services.engine.call<string>('reminders.snoozeTarget', { preset, now: now() });
    await this.#services.dispatcher.dispatch('todo.snooze', { id, until });
  }

  /** The date picker "Snooze until"; an earlier day than today snoozes until today (or tomorrow) 09:00. */
  snoozePick(id: string, target: Anchor): void {
    pickers.open({
      kind: 'date',
      label: 'Snooze until',
      clear: false,
      ...anchorOf(target),
      onPick: (day) => {
        if (day === null) return;
        const until = this.#services.engine.call<string>('reminders.snoozeToDay', { day, now: now() });
        void this.#services.dispatcher.dispatch('todo.snooze', { id, until });
      },
    });
  }

  /** Opens the when-popover for the todo. */
  when(todo: TodoItem, target: Anchor): void {
    whenPopover.open(todo.id, target, 'when');
  }

  remove(id: string): Promise<boolean> {
    return deleteRecord(
      {
        services: this.#services,
        currentRoute: () => this.#shell.route,
        go: (route, options) => this.#shell.go(route, options),
      },
      id,
    );
  }

  async setProject(todo: TodoItem, project: string | null): Promise<void> {
    const current = typeof todo.project === 'string' ? todo.project : null;
    if (project === current) return;
    await this.#services.dispatcher.dispatch('todo.move', { id: todo.id, project });
  }

  /** The relation picker "Project", limited to projects, the current one selected, clearing allowed. */
  #projectPicker(todo: TodoItem, target: Anchor): void {
    const current = typeof todo.project === 'string' ? todo.project : null;
    pickers.open({
      kind: 'relation',
      label: 'Project',
      kinds: ['project'],
      selected: current === null ? [] : [current],
      clear: true,
      ...anchorOf(target),
      onPick: (value) => void this.setProject(todo, value),
    });
  }

}
