// What makes an item a todo, and the small facts every todo view shares:
// statuses with their labels and row markers, identifier formats, the
// project and place of a todo and how a new context moves its project.
#ifndef NUVRA_TODOS_TODO_MODEL_H_
#define NUVRA_TODOS_TODO_MODEL_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

inline constexpr int kMaxSubtaskDepth = 8;
inline constexpr std::string_view kTodoNotFound = "Todo not found";
inline constexpr std::string_view kExternalCalendarRefusal =
    "This event comes from Google Calendar. Change it there.";

// The four statuses in the order every status list offers them.
inline constexpr std::array<std::string_view, 4> kStatusOrder = {"todo", "doing", "waiting",
                                                                 "done"};

bool isValidStatus(const Json& value);
// "To do", "Doing", "Waiting", "Done"; empty for anything else.
std::string_view statusLabel(std::string_view status);
// The row marker: "doing" or "waiting", empty for the others.
std::string_view statusMarker(std::string_view status);

// Of a view (or a task facet): `done` when `done` is set, else `doing` or
// `waiting` when `status` says so, else `todo`.
std::string effectiveStatus(const Json& view);

// `item:` or `todo:` followed by 1 to 200 characters that are not white space.
bool isTodoId(std::string_view id);
// `project:` followed by 1 to 200 such characters.
bool isProjectId(std::string_view id);
// 1 to 80 characters of A-Z, a-z, 0-9, `_` and `-`.
bool isOrganisationId(std::string_view id);
// The identifier's prefix names `type` (todo, event, note and item all read as item).
bool idIsType(std::string_view id, std::string_view type);

// An item record whose `task` facet is an object.
bool isTodoRecord(const Json* record);
// The todo under `id`, or null.
kernel::RecordPtr findTodo(const kernel::State& state, std::string_view id);
// The todo under `id`, or OpError not-found "Todo not found".
kernel::RecordPtr requireTodo(const kernel::State& state, std::string_view id);

// A time facet that an outside calendar owns (its `source` is not ours).
bool isExternalTime(const Json& time);
// Whether the record carries such a time facet.
bool hasExternalTime(const Json& record);

// Of a view: its `project`, failing that its `context` when that is a
// project; empty when none.
std::string projectOf(const Json& view);
// Of a view: its `context` when that is a place; empty when none.
std::string placeOf(const Json& view);

// How the project follows when the todo's text names a new context: nothing
// when the todo's project differs from its context; otherwise the new context
// when it is a project, else none. Reported only when it differs.
std::optional<std::string> projectAdjustment(const Json& view, std::string_view newContext);

// Text cut for toasts (32) and activity lines (48), ending in "…" when cut.
std::string shortenForToast(std::string_view text);
std::string shortenForActivity(std::string_view text);

// Length in UTF-16 code units, as the page counts characters.
std::size_t textLength(std::string_view text);
// The text without leading and trailing white space.
std::string trimText(std::string_view text);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_MODEL_H_
