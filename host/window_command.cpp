/*
 * Carries out the page's window frame requests. ParseWindowAction turns the "action" string into a
 * WindowAction by its position in a name list, throwing for anything else. RunWindowCommand then
 * refuses any caller other than the main window on the embedded page, handles close directly, and
 * sends every other action through Perform. After a successful action it waits for WhenSettled
 * before replying with the frame's maximised state, so the reply shows the result of the change
 * rather than the state before it.
 */
#include "host/window_command.h"

#include <optional>
#include <string>
#include <utility>

#include "host/command_args.h"
#include "host/identity.h"
#include "host/local_origin.h"

namespace nuvra::host {
namespace {

// The position of each name must match the WindowAction declaration order, because
// ParseWindowAction casts the position straight to the enum.
const std::vector<std::string_view>& ActionNames() {
  static const std::vector<std::string_view> names = {
      "state",         "minimize",      "toggle-maximize",   "close",
      "drag",          "resize-north",  "resize-south",      "resize-east",
      "resize-west",   "resize-north-east", "resize-north-west", "resize-south-east",
      "resize-south-west"};
  return names;
}

// Returns the platform error text, or nullopt on success; kState performs nothing and succeeds.
std::optional<std::string> Perform(WindowFrame& frame, WindowAction action) {
  switch (action) {
    case WindowAction::kState: return std::nullopt;
    case WindowAction::kMinimize: return frame.Minimize();
    case WindowAction::kToggleMaximize: return frame.IsMaximized() ? frame.Restore() : frame.Maximize();
    case WindowAction::kClose: return frame.Destroy();
    case WindowAction::kDrag: return frame.BeginMove();
    case WindowAction::kResizeNorth: return frame.BeginResize(ResizeEdge::kNorth);
    case WindowAction::kResizeSouth: return frame.BeginResize(ResizeEdge::kSouth);
    case WindowAction::kResizeEast: return frame.BeginResize(ResizeEdge::kEast);
    case WindowAction::kResizeWest: return frame.BeginResize(ResizeEdge::kWest);
    case WindowAction::kResizeNorthEast: return frame.BeginResize(ResizeEdge::kNorthEast);
    case WindowAction::kResizeNorthWest: return frame.BeginResize(ResizeEdge::kNorthWest);
    case WindowAction::kResizeSouthEast: return frame.BeginResize(ResizeEdge::kSouthEast);
    case WindowAction::kResizeSouthWest: return frame.BeginResize(ResizeEdge::kSouthWest);
  }
  // Reached only for a value outside the listed enumerators.
  return std::nullopt;
}

}  // namespace

WindowAction ParseWindowAction(const Json& args) {
  return static_cast<WindowAction>(ReadChoice(kWindowCommand, args, "action", ActionNames()));
}

void RunWindowCommand(WindowFrame& frame, const Caller& caller, WindowAction action, Reply reply) {
  // All three must hold: the exact main label, no failure reading the page address, and an
  // embedded page origin.
  const bool allowed = caller.window_label == kMainWindowLabel && caller.url_error.empty() &&
                       IsEmbeddedPageOrigin(caller.page_url);
  if (!allowed) {
    reply(CommandResult::Error(kFrameRefusal));
    return;
  }
  // A destroyed window has nothing left to report; it is no longer maximised.
  if (action == WindowAction::kClose) {
    // Close never reaches WhenSettled, so the frame is not queried again after Destroy.
    const std::optional<std::string> error = frame.Destroy();
    reply(error ? CommandResult::Error(*error) : CommandResult::Value(Json{{"maximized", false}}));
    return;
  }
  if (const std::optional<std::string> error = Perform(frame, action)) {
    reply(CommandResult::Error(*error));
    return;
  }
  // The frame is captured by reference and must outlive the callback; e.g. toggle-maximize on an
  // unmaximised frame replies true once maximising has applied.
  frame.WhenSettled([&frame, reply = std::move(reply)] {
    reply(CommandResult::Value(Json{{"maximized", frame.IsMaximized()}}));
  });
}

}  // namespace nuvra::host
