// A request, made when a project is created from the todos navigation, that
// the todos page focus its add field once that project's list is shown.
let pendingRoute: string | null = null;

/** Asks the page showing `route` to focus its add field once. */
export function requestAddFocus(route: string): void {
  pendingRoute = route;
}

/** Takes the request when it is for `route`. */
export function takeAddFocus(route: string): boolean {
  if (pendingRoute === null || pendingRoute !== route) return false;
  pendingRoute = null;
  return true;
}
