// The "Move to…" menu: every keyboard choice of the given drop targets,
// grouped, with the targets' refusals as disabled reasons.
import type { MenuItem, MenuRequest } from '../../overlays/menu-model';
import { NO_MATCH_TEXT } from '../../overlays/menu-model';
import type { DropAt, DropTarget, TargetEnv } from '../drag/targets';
import { formatCount } from '../nav-items';
import { cut32 } from './selection';

export const NOTHING_TO_MOVE_TO = 'Nothing to move to';

/** "Move " + the todo's text + " to…", or "Move " + count + " todos to…". */
export function moveMenuTitle(ids: readonly string[], textOf: (id: string) => string): string {
  if (ids.length === 1) return `Move ${cut32(textOf(ids[0]!))} to…`;
  return `Move ${formatCount(ids.length)} todos to…`;
}

export function moveMenu(
  ids: readonly string[],
  targets: readonly DropTarget[],
  env: TargetEnv,
  textOf: (id: string) => string,
  run: (target: DropTarget, at: DropAt) => void,
): MenuRequest {
  const items: MenuItem[] = [];
  let group: string | null = null;
  for (const target of targets) {
    for (const choice of target.targets?.(env) ?? []) {
      if (choice.group !== group) {
        group = choice.group;
        items.push({ label: group, header: true });
      }
      const refusal = target.can(ids, choice.at, env);
      items.push({
        id: `${target.id}:${choice.at.key}`,
        label: choice.label,
        ...(refusal !== null && { disabled: refusal }),
        action: () => run(target, choice.at),
      });
    }
  }
  if (items.length === 0) items.push({ id: 'no-match', label: NO_MATCH_TEXT, disabled: NOTHING_TO_MOVE_TO });
  const title = moveMenuTitle(ids, textOf);
  return { label: title, items, searchPlaceholder: title, minWidth: 320 };
}
