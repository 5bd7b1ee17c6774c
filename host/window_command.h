// The nuvra_window command: minimise, maximise, restore, move, resize and
// close the main window on behalf of the page's own title bar.
#ifndef NUVRA_HOST_WINDOW_COMMAND_H_
#define NUVRA_HOST_WINDOW_COMMAND_H_

#include "core/kernel/json.h"
#include "host/command_result.h"
#include "host/window_frame.h"

namespace nuvra::host {

inline constexpr char kWindowCommand[] = "nuvra_window";
inline constexpr char kFrameRefusal[] = "Only the local main window can control its frame";

enum class WindowAction {
  kState,
  kMinimize,
  kToggleMaximize,
  kClose,
  kDrag,
  kResizeNorth,
  kResizeSouth,
  kResizeEast,
  kResizeWest,
  kResizeNorthEast,
  kResizeNorthWest,
  kResizeSouthEast,
  kResizeSouthWest,
};

// Reads {action}; throws ArgumentError for anything but the thirteen actions.
WindowAction ParseWindowAction(const Json& args);

// Checks the caller and performs the action; replies {maximized} read after
// the action, or the refusal / platform error.
void RunWindowCommand(WindowFrame& frame, const Caller& caller, WindowAction action, Reply reply);

}  // namespace nuvra::host

#endif  // NUVRA_HOST_WINDOW_COMMAND_H_
