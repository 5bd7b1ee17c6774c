// System notifications for announced reminders. Inside the host the page only
// tells the host that one is due (the host shows its fixed, content-free
// text); in a browser it uses the platform's notifications when allowed.
import type { HandOffAction } from './native-handoff';

export interface NotifyOptions {
  body?: string;
  tag?: string;
  onClick?: () => void;
}

export type Notify = (title: string, options?: NotifyOptions) => boolean;

/** The platform's notification constructor, as far as this module uses it. */
export interface NotificationPlatform {
  readonly permission: string;
  new (title: string, options?: { body?: string; tag?: string }): { onclick: ((event: Event) => void) | null; close(): void };
}

export interface NotifyDeps {
  /** Whether the page runs inside the desktop host. */
  inHost: boolean;
  notificationsOn(): boolean;
  /** Whether the page has taken the schedule back from the host. */
  handOffDisabled(): boolean;
  handoff(action: HandOffAction): Promise<unknown>;
  platform(): NotificationPlatform | undefined;
  focusWindow(): void;
}

/** Shows or hands on a notification; true when something was shown or handed on. Never throws. */
export function createNotify(deps: NotifyDeps): Notify {
  return (title, options = {}) => {
    try {
      if (deps.inHost) {
        if (!deps.notificationsOn() || !deps.handOffDisabled()) return false;
        deps.handoff('due').catch(() => undefined);
        return true;
      }
      const Platform = deps.platform();
      if (Platform === undefined || Platform.permission !== 'granted') return false;
      const shown = new Platform(title, {
        ...(options.body !== undefined && { body: options.body }),
        ...(options.tag !== undefined && { tag: options.tag }),
      });
      const onClick = options.onClick;
      if (onClick !== undefined) {
        shown.onclick = () => {
          try {
            deps.focusWindow();
          } catch {
            // Focusing is a courtesy; opening the owner still happens.
          }
          onClick();
          shown.close();
        };
      }
      return true;
    } catch {
      return false;
    }
  };
}

export function browserNotifications(): NotificationPlatform | undefined {
  return typeof Notification === 'undefined' ? undefined : (Notification as unknown as NotificationPlatform);
}
