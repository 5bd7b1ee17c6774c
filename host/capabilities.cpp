/*
 * Grants a command when any capability lists it, then allows it only from the main window on a
 * page whose address was read without error and is a local origin.
 */
#include "host/capabilities.h"

#include "host/identity.h"
#include "host/local_origin.h"

namespace nuvra::host {

const std::vector<Capability>& Capabilities() {
  static const std::vector<Capability> table = {
      {"local-reminders", "Only generic local reminder scheduling from the bundled main window",
       {"nuvra_reminders", kPermissionQuery}},
      {"local-window-frame", "Only bounded Yoxa frame actions from the bundled main window",
       {"nuvra_window"}},
  };
  return table;
}

std::optional<std::string> CheckCapability(std::string_view command, const Caller& caller) {
  bool granted = false;
  for (const Capability& capability : Capabilities()) {
    // The scan does not stop at a match; once granted is true it stays true.
    for (std::string_view name : capability.commands) granted = granted || name == command;
  }
  // Both refusals quote the command name, e.g. The command "x" is not available to the page.
  const std::string quoted = "\"" + std::string(command) + "\"";
  if (!granted) return "The command " + quoted + " is not available to the page";
  const bool local = caller.url_error.empty() && is_local_origin(caller.page_url);
  if (caller.window_label != kMainWindowLabel || !local) {
    return "The command " + quoted + " is not permitted for this window or page";
  }
  return std::nullopt;
}

}  // namespace nuvra::host
