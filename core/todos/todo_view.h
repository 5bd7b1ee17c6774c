// TodoView: the flat projection of an item that carries a task facet. Lists,
// rows, sheets and todo operations read todos through it; it is a JSON object
// so the page receives exactly what the core computed.
#ifndef NUVRA_TODOS_TODO_VIEW_H_
#define NUVRA_TODOS_TODO_VIEW_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

// A view is a JSON object; fields without a value are left out.
using TodoView = Json;
using TodoViewPtr = std::shared_ptr<const TodoView>;

// The view of a todo record (no check that it is one). `notes`, when given,
// becomes the `notes` field (the detail sheet asks for it).
TodoView makeTodoView(const Json& record, const std::string* notes = nullptr);

// What the view of `record` holds under `key` where the view copies it: the
// task's field when the task has it (done, status, rank, parentTask, someday,
// evening, area, inbox, available, deadline, repeat), else the record's own
// field of that name. Null when the view has no such field. Not for the
// fields the view derives (type, slug, title, text, day, time, duration,
// project, context, people, about, reminder, fired, snoozed, accept): lists
// read a todo's facts through this without building its whole view.
const Json* todoViewCopy(const Json& record, std::string_view key);

// Views of every todo of the state, archived ones included, in state order;
// computed once per state. A record that an earlier state held already keeps
// the view made for it then.
const std::vector<TodoViewPtr>& allTodoViews(const kernel::State& state);

// The view of one todo record, shared by every state that holds the record.
TodoViewPtr cachedTodoView(const kernel::RecordPtr& record);

// The view of one todo; nothing unless the record exists and is a todo.
std::optional<TodoView> todoView(const kernel::State& state, std::string_view id);

// Whether a time facet is timed: not all-day and `start` carries a clock time.
bool isTimedFacet(const Json& time);

// Minutes from `start` to `end`, two instants; nothing when either is not one.
std::optional<long long> minutesBetween(std::string_view start, std::string_view end);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_VIEW_H_
