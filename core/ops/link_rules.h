// The rules of an item's `links` facet: which keys exist, what each may
// point at, and how a patch merges into the current links.
#ifndef NUVRA_OPS_LINK_RULES_H_
#define NUVRA_OPS_LINK_RULES_H_

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::ops {

// The links after merging `patch` into `current` (an object or null): null
// or an empty list removes a key; identifiers are resolved and checked.
// Returns null when nothing remains. Throws OpError invalid with field = key.
Json applyLinks(const kernel::State& state, const Json& current, const Json& patch);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_LINK_RULES_H_
