// Todo order and the subtask tree: ranks as stored or derived, parents,
// children and ancestors, the checks that keep the tree acyclic and at most
// eight levels deep, and the prerequisite graph acyclic.
#ifndef NUVRA_TODOS_HIERARCHY_H_
#define NUVRA_TODOS_HIERARCHY_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

inline constexpr std::string_view kUnavailableTask = "Unavailable task";

// Whether `archived` is set on a record.
bool isArchived(const Json& record);

// The stored rank of a todo record when it is a valid key, else its default.
std::string todoRank(const Json& record);
// The same for a view (`rank` at the top level).
std::string viewRank(const Json& view);
// Todo order: by rank, then by identifier. Works on records.
bool todoLess(const Json& a, const Json& b);

// The smallest rank over all todos of the state, archived and done ones
// included; nothing without todos. Cached per state.
const std::optional<std::string>& lowestRank(const kernel::State& state);
// A key before the lowest rank: new todos get it and so appear first.
std::string topRank(const kernel::State& state);

// The parent identifier of a todo; empty for a top-level todo, a missing
// record or a record that is no todo.
std::string parentOf(const kernel::State& state, std::string_view id);
// Non-archived todos whose parent is `id`, in todo order.
std::vector<kernel::RecordPtr> childrenOf(const kernel::State& state, std::string_view id);
// Non-archived top-level todos, in todo order.
std::vector<kernel::RecordPtr> topLevelTodos(const kernel::State& state);
// The parent, its parent and so on, stopping at the first repeat.
std::vector<std::string> ancestorsOf(const kernel::State& state, std::string_view id);

// Whether moving `ids` under `parent` (nothing: the top level) is allowed:
// nothing when it is, else the refusal message.
std::optional<std::string> moveCheck(const kernel::State& state,
                                     const std::vector<std::string>& ids,
                                     const std::optional<std::string>& parent);

// The ids that have no ancestor among the ids, in the order given.
std::vector<std::string> movedRoots(const kernel::State& state,
                                    const std::vector<std::string>& ids);

// The whole-set checks, run when a vault loads and after moves: throw an
// `invalid` OpError with "Cyclic subtask hierarchy", "Invalid parent todo",
// "Subtask hierarchy is too deep", "Invalid prerequisites" or "Task
// prerequisites cannot form a cycle". Records that are no todos are ignored.
void checkTodoHierarchy(const std::vector<const Json*>& records);
void checkTodoHierarchy(const kernel::State& state);
void checkPrerequisites(const std::vector<const Json*>& records);
void checkPrerequisites(const kernel::State& state);
// Both whole-set checks above, in that order, finding the todos by id once.
void checkTodoLinks(const std::vector<const Json*>& records);
// For a state derived from one that passed both whole-set checks and whose
// todo index is built: true when its changed records alone show that it
// still passes them (new todos and changed ones that kept their parent,
// their chains walked up; the prerequisite check when a list of
// prerequisites changed). False when it fails them or when that is not
// decided by the changes alone (a todo moved to another parent, or one
// removed, changes the chains below it, and without the parent's index what
// a record was is unknown): the whole-set checks then decide, with their own
// refusal.
bool changedTodoLinksHold(const kernel::State& state);

struct UnfinishedPrerequisite {
  std::string id;
  std::string title;  // the record's title, or "Unavailable task"
};

// Prerequisites of the todo that are not a done, non-archived todo.
std::vector<UnfinishedPrerequisite> unfinishedPrerequisites(const kernel::State& state,
                                                            const Json& todo);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_HIERARCHY_H_
