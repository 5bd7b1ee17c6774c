// Checks shared by the `nuvra.` planning operations: which todos they may
// edit and whether a reviewed todo is still as the user saw it.
#ifndef NUVRA_TODOS_PLANNING_OPS_H_
#define NUVRA_TODOS_PLANNING_OPS_H_

#include <string>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

// A record with a task facet ("Choose a task") that is not archived
// ("Restore this task before editing").
kernel::RecordPtr requireEditableTodo(const kernel::State& state, const std::string& id);
// A todo that is not archived ("Choose an active task").
kernel::RecordPtr requireActiveTodo(const kernel::State& state, const std::string& id);
// The record as compact JSON in stored field order: what a reviewed choice
// is compared with.
std::string todoSnapshot(const Json& record);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_PLANNING_OPS_H_
