// Where the window goes after the user undoes a transaction: back to a record
// the undo brought back, away from a record the undo took away, or to the
// transaction's own destination.
#ifndef NUVRA_OPS_UNDO_LOCATION_H_
#define NUVRA_OPS_UNDO_LOCATION_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/registry.h"
#include "core/kernel/state.h"
#include "core/ops/run_result.h"

namespace nuvra::ops {

// `undone` is the journal entry of the transaction that was undone, `now` the
// state after the undo, `route` the current route without its query.
std::optional<std::string> undoLocation(const RunResult& undone, const kernel::State& now,
                                        const kernel::Registry& types, std::string_view route);

// Where a record lives when it is gone: its folder's route when the folder
// exists, else the section of its kind.
std::string parentLocation(const Json& record, const kernel::State& now, const kernel::Registry& types);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_UNDO_LOCATION_H_
