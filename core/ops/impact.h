// What deleting a record would touch: the records that point at it, grouped
// for the delete confirmation, and the notes in its bound folder.
#ifndef NUVRA_OPS_IMPACT_H_
#define NUVRA_OPS_IMPACT_H_

#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::ops {

// {invoices, stays, todos, bills, projects, people: [ids], notes: count,
// total: the number of ids in the groups}.
Json impactOf(const kernel::State& state, std::string_view id);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_IMPACT_H_
