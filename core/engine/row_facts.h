// What a todo row shows beyond the todo's own view: its subtasks, parent,
// unfinished prerequisites, context, note, day labels and reminder state.
#ifndef NUVRA_ENGINE_ROW_FACTS_H_
#define NUVRA_ENGINE_ROW_FACTS_H_

#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::engine {

// The facts of the todo `id` on `today` at the instant `now`: an object with
// only the fields that apply (`subtasks` {done, total}, `parent` {id, title},
// `blocked`, `context` {id, kind, name, color?, route}, `note`, `dayLabel`,
// `deadlineLabel`, `reminderTime`, `reminderFired`, `externalTime`); null
// when `id` is no todo.
Json rowFacts(const kernel::State& state, std::string_view id, std::string_view today,
              std::string_view now);

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_ROW_FACTS_H_
