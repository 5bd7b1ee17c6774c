// Turning an edited property value into the stored value of its kind: money
// into cents, text into numbers, days, tags, relations and the rest.
#ifndef NUVRA_OPS_PROP_COERCION_H_
#define NUVRA_OPS_PROP_COERCION_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/registry.h"
#include "core/kernel/state.h"

namespace nuvra::ops {

// Cents of a typed amount such as "1.234,56", "1,234.56" or "-12 €"; nullopt
// when the text is not an amount.
std::optional<std::int64_t> parseMoneyText(std::string_view text);

// The stored value of `value` for the property, or undefined (the key goes
// away). Throws OpError invalid with field = the property key.
Json coerceProp(const kernel::State& state, const kernel::Registry& registry,
                const kernel::PropDef& prop, const Json& value, std::string_view today);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_PROP_COERCION_H_
