// Routes one bridge call from the page: capability check, argument reading,
// then the command body, whose result goes to `reply`.
#ifndef NUVRA_HOST_COMMAND_ROUTER_H_
#define NUVRA_HOST_COMMAND_ROUTER_H_

#include <string_view>

#include "core/kernel/json.h"
#include "host/command_result.h"
#include "host/reminders/clock.h"
#include "host/reminders/notifier.h"
#include "host/reminders/reminders.h"
#include "host/window_frame.h"

namespace nuvra::host {

// What the command bodies work on; all of it outlives every call.
struct HostState {
  reminders::Reminders& reminders;
  const reminders::Clock& clock;
  reminders::Notifier& notifier;
};

void RouteCommand(std::string_view command, const Json& args, const Caller& caller,
                  WindowFrame& frame, HostState& host, Reply reply);

}  // namespace nuvra::host

#endif  // NUVRA_HOST_COMMAND_ROUTER_H_
