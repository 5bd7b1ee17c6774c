// Reads the named arguments of a bridge call. A missing or ill-shaped
// argument is refused with a message before any command body runs.
#ifndef NUVRA_HOST_COMMAND_ARGS_H_
#define NUVRA_HOST_COMMAND_ARGS_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::host {

// Thrown by the readers below; its text is the rejection message.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns the index of args[key] within `choices`. Refuses a missing key, a
// value that is not a string, and a string outside the choices.
size_t ReadChoice(std::string_view command, const Json& args, std::string_view key,
                  const std::vector<std::string_view>& choices);

}  // namespace nuvra::host

#endif  // NUVRA_HOST_COMMAND_ARGS_H_
