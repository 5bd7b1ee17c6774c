// Cutting a list into groups (by project, day, status, heading, completion
// day, or one group), the order of groups and of todos inside them, and the
// four status columns of the board.
#ifndef NUVRA_TODOS_LIST_GROUPS_H_
#define NUVRA_TODOS_LIST_GROUPS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/state.h"
#include "core/todos/list_facts.h"
#include "core/todos/list_kinds.h"

namespace nuvra::todos {

enum class GroupMode { kProject, kDay, kStatus, kHeading, kNone, kCompleted };

// "project", "day", "status", "heading", "none", "completed".
std::string_view groupModeName(GroupMode mode);
// The modes a route or a stored choice may name (all but `completed`).
std::optional<GroupMode> groupModeNamed(std::string_view name);
// "Project", "Day", "Status", "Heading", "None"; empty for `completed`.
std::string_view groupModeLabel(GroupMode mode);
GroupMode defaultGroupMode(ListKind kind);

// The Done list always groups by completion day. Otherwise the route's mode
// wins, then the stored one, then the kind's default; a heading mode that
// does not come from the route is shown as `none`.
GroupMode chooseGroupMode(ListKind kind, std::optional<std::string_view> fromRoute,
                          std::optional<std::string_view> stored);

struct ListGroup {
  std::string key;
  std::string label;
  // What dropping todos on the group does: "project:" + id, "status:" + status,
  // "done", "day:" + Day, "nodate", "evening", or "keep:" + key (reorder only).
  std::string drop;
  std::string color;  // project and place groups
  std::string route;  // project and place groups: the list's route
  bool warning = false;  // the Overdue group
  std::vector<const TodoFacts*> rows;
};

// Groups of `rows` (given in todo order) under `mode` on `today`, in display
// order; empty groups are left out. In the Today list the todos marked for
// this evening form a last group "This Evening" whatever the mode.
std::vector<ListGroup> groupRows(const kernel::State& state, const std::vector<const TodoFacts*>& rows,
                                 GroupMode mode, ListKind kind, std::string_view today);

// The board: "To do", "Doing", "Waiting", "Done", always all four; done todos
// newest first, the others in todo order.
std::vector<ListGroup> boardColumns(const std::vector<const TodoFacts*>& rows);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_GROUPS_H_
