// The answer of a host command: a JSON value for the page's promise, or the
// plain message string it is rejected with.
#ifndef NUVRA_HOST_COMMAND_RESULT_H_
#define NUVRA_HOST_COMMAND_RESULT_H_

#include <functional>
#include <string>
#include <utility>

#include "core/kernel/json.h"

namespace nuvra::host {

struct CommandResult {
  bool ok = false;
  Json value;           // when ok
  std::string message;  // when not ok

  static CommandResult Value(Json v) { return {true, std::move(v), {}}; }
  static CommandResult Error(std::string m) { return {false, Json(), std::move(m)}; }
};

// Commands may answer later (a window state change settles asynchronously),
// so every command hands its result to a reply function exactly once.
using Reply = std::function<void(CommandResult)>;

// Who called: the calling window's label and its web view's current address
// (empty with an error text when the address could not be read).
struct Caller {
  std::string window_label;
  std::string page_url;
  std::string url_error;
};

}  // namespace nuvra::host

#endif  // NUVRA_HOST_COMMAND_RESULT_H_
