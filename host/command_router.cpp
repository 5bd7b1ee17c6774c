/*
 * Checks the caller's capability first, so a refused command never has its arguments read. Then
 * parses the arguments and runs the window or reminders body.
 */
#include "host/command_router.h"

#include <optional>
#include <string>
#include <utility>

#include "host/capabilities.h"
#include "host/command_args.h"
#include "host/reminders/reminders_command.h"
#include "host/window_command.h"

namespace nuvra::host {

void RouteCommand(std::string_view command, const Json& args, const Caller& caller,
                  WindowFrame& frame, HostState& host, Reply reply) {
  if (std::optional<std::string> refusal = CheckCapability(command, caller)) {
    reply(CommandResult::Error(*refusal));
    return;
  }
  try {
    if (command == kWindowCommand) {
      const WindowAction action = ParseWindowAction(args);
      // The window command takes the reply and may answer later; the other branches reply before
      // returning.
      RunWindowCommand(frame, caller, action, std::move(reply));
    } else if (command == reminders::kRemindersCommand) {
      const reminders::RemindersArgs parsed = reminders::ParseRemindersArgs(args);
      reply(reminders::RunRemindersCommand(host.reminders, host.clock, host.notifier, caller, parsed));
    } else {
      // The permission question: the host never asks the system, so it is yes.
      reply(CommandResult::Value(true));
    }
  } catch (const ArgumentError& error) {
    // Argument errors become the rejection message; other exceptions are not caught here.
    reply(CommandResult::Error(error.what()));
  }
}

}  // namespace nuvra::host
