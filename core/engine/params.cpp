/*
 * Reads typed values out of a method's params object and refuses a missing or mistyped one through
 * ops::invalid, with the parameter's name as the field. A null value counts as missing everywhere,
 * so an optional reader returns nullopt for it while a required one refuses it.
 */
#include "core/engine/params.h"

#include "core/kernel/op_error.h"

namespace nuvra::engine {
namespace {

const Json* findParam(const Json& params, std::string_view name) {
  // Params that are not an object have no parameters at all, so every required read of them is
  // refused as missing.
  if (!params.is_object()) return nullptr;
  auto it = params.find(name);
  if (it == params.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string named(std::string_view name) { return std::string(name); }

}  // namespace

const Json& requireParam(const Json& params, std::string_view name) {
  const Json* value = findParam(params, name);
  if (value == nullptr) ops::invalid("Missing parameter " + named(name), named(name));
  return *value;
}

std::string requireString(const Json& params, std::string_view name) {
  const Json& value = requireParam(params, name);
  if (!value.is_string()) ops::invalid("Parameter " + named(name) + " must be a string", named(name));
  return value.get<std::string>();
}

std::int64_t requireInteger(const Json& params, std::string_view name) {
  const Json& value = requireParam(params, name);
  if (value.is_number_integer()) return value.get<std::int64_t>();
  // A float is taken when it holds a whole number within ±(2^53 − 1): 3.0 gives 3, while 1.5 and
  // 1e300 are refused.
  if (value.is_number_float()) {
    // Only whole numbers JavaScript can hold exactly; anything larger would
    // not survive the conversion.
    constexpr double kMaxSafe = 9007199254740991.0;
    double d = value.get<double>();
    if (d >= -kMaxSafe && d <= kMaxSafe) {
      auto i = static_cast<std::int64_t>(d);
      if (static_cast<double>(i) == d) return i;
    }
  }
  ops::invalid("Parameter " + named(name) + " must be an integer", named(name));
}

std::optional<std::string> optionalString(const Json& params, std::string_view name) {
  // A value that is present but of the wrong type is refused, not ignored.
  if (findParam(params, name) == nullptr) return std::nullopt;
  return requireString(params, name);
}

std::optional<std::int64_t> optionalInteger(const Json& params, std::string_view name) {
  if (findParam(params, name) == nullptr) return std::nullopt;
  return requireInteger(params, name);
}

// Like the other optional readers: null or absent gives nullopt, and anything but a JSON boolean
// is refused.
std::optional<bool> optionalBool(const Json& params, std::string_view name) {
  const Json* value = findParam(params, name);
  if (value == nullptr) return std::nullopt;
  if (!value->is_boolean()) ops::invalid("Parameter " + named(name) + " must be true or false", named(name));
  return value->get<bool>();
}

}  // namespace nuvra::engine
