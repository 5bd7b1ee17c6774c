// Reading method parameters with clear refusals: a missing or mistyped
// parameter is an `invalid` OpError naming the parameter.
#ifndef NUVRA_ENGINE_PARAMS_H_
#define NUVRA_ENGINE_PARAMS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::engine {

const Json& requireParam(const Json& params, std::string_view name);
std::string requireString(const Json& params, std::string_view name);
std::int64_t requireInteger(const Json& params, std::string_view name);
std::optional<std::string> optionalString(const Json& params, std::string_view name);
std::optional<std::int64_t> optionalInteger(const Json& params, std::string_view name);
std::optional<bool> optionalBool(const Json& params, std::string_view name);

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_PARAMS_H_
