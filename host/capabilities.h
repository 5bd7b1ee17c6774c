// The per-window command permissions: which bridge commands a window may
// call, granted to the main window on local pages only.
#ifndef NUVRA_HOST_CAPABILITIES_H_
#define NUVRA_HOST_CAPABILITIES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_result.h"

namespace nuvra::host {

inline constexpr char kPermissionQuery[] = "notification_is_permission_granted";

struct Capability {
  std::string_view identifier;
  std::string_view description;
  std::vector<std::string_view> commands;
};

// The whole table; both entries are for the window labelled "main" on local
// pages only.
const std::vector<Capability>& Capabilities();

// Returns the refusal message when `caller` may not call `command`.
std::optional<std::string> CheckCapability(std::string_view command, const Caller& caller);

}  // namespace nuvra::host

#endif  // NUVRA_HOST_CAPABILITIES_H_
