// Task sets (templates): named lists of task texts with optional notes, tags,
// estimate and checklist, kept in the organisation settings. Their rules, and
// how a set is made from typed lines or from a todo.
#ifndef NUVRA_TODOS_TASK_SETS_H_
#define NUVRA_TODOS_TASK_SETS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

inline constexpr std::size_t kMaxTaskSetIdLength = 80;
inline constexpr std::size_t kMaxTaskSetNameLength = 100;
inline constexpr std::size_t kMaxTaskSetTasks = 100;
inline constexpr std::size_t kMaxTaskTextLength = 2000;
inline constexpr std::size_t kMaxTaskNotesLength = 10000;
inline constexpr std::size_t kMaxChecklistSteps = 100;

// A task set as stored: {id, name, tasks: [{text, notes?, tags?, estimate?,
// checklist?}]}. Checks one and returns it with its name and texts trimmed
// and unknown fields dropped; a broken rule is an `invalid` OpError naming
// `template` ("Name the task set", "Add at least one task to the set", ...).
Json readTaskSet(const Json& value);

// The set of `templates` with `id`, or null.
const Json* findTaskSet(const Json& templates, std::string_view id);

// The compact JSON text of a set: what a review shows and is compared with.
std::string taskSetText(const Json& set);

// A set named `name` with one task per non-empty line of `lines`, both
// trimmed; blank fields give "Finish the task-set name and tasks, or discard
// the draft.".
Json taskSetFromLines(std::string_view id, std::string_view name, std::string_view lines);

// "Save as template": a set whose one task copies the todo's title, note
// text, tags, estimate and checklist (every step not done); the name is the
// title cut to 100 characters. Dates, reminders and the project stay behind.
// A record that is not a todo gives not-found "Task unavailable".
Json taskSetFromTodo(const kernel::State& state, std::string_view todoId, std::string_view id);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TASK_SETS_H_
