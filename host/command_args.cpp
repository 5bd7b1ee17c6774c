/*
 * Finds one string argument among a fixed list of choices and answers its position, or throws
 * ArgumentError with a message naming the key and the command.
 */
#include "host/command_args.h"

namespace nuvra::host {

size_t ReadChoice(std::string_view command, const Json& args, std::string_view key,
                  const std::vector<std::string_view>& choices) {
  const std::string prefix =
      "invalid argument `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
  if (!args.is_object()) throw ArgumentError("invalid arguments for command `" + std::string(command) + "`: expected an object");
  const auto it = args.find(std::string(key));
  if (it == args.end()) throw ArgumentError(prefix + "missing required value");
  if (!it->is_string()) throw ArgumentError(prefix + "expected a string");
  // When choices repeat, the first match wins.
  const std::string& value = it->get_ref<const std::string&>();
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == value) return i;
  }
  std::string expected;
  // Lists every choice for the message; choices a and b give "`a`, `b`".
  for (size_t i = 0; i < choices.size(); ++i) {
    expected += (i == 0 ? "`" : ", `") + std::string(choices[i]) + "`";
  }
  throw ArgumentError(prefix + "unknown value `" + value + "`, expected one of " + expected);
}

}  // namespace nuvra::host
