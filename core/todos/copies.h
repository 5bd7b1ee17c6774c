// Fresh copies of a task set's tasks: new todos with new identities that
// keep the text, notes, tags, estimate and an unticked checklist, and never
// any date or reminder.
#ifndef NUVRA_TODOS_COPIES_H_
#define NUVRA_TODOS_COPIES_H_

#include <string>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::ops {
class TxContext;
}

namespace nuvra::todos {

// The identifiers for the copies of `count` tasks: a list of that length
// without repeats, each `item:` and 1 to 200 non-space characters, naming no
// record yet; else `invalid` "Template needs fresh task IDs" (field `ids`).
std::vector<std::string> freshCopyIds(const kernel::State& state, const Json& ids, std::size_t count);

// Adds one todo per task of `set` (a checked task set) under the matching
// identifier, in the project `project` when it is not empty. The text is
// taken literally.
void addTaskCopies(ops::TxContext& ctx, const Json& set, const std::vector<std::string>& ids,
                   const std::string& project);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_COPIES_H_
