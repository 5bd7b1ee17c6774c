// Completing and reopening a todo inside an operation. Every path that ends
// a todo (toggle, status, move, replan) goes through these two, so the
// prerequisite check and the repeat successor live in one place.
#ifndef NUVRA_TODOS_TODO_OPS_COMPLETE_H_
#define NUVRA_TODOS_TODO_OPS_COMPLETE_H_

#include <optional>
#include <string>

namespace nuvra::ops {
class TxContext;
}

namespace nuvra::todos {

inline constexpr std::string_view kUnfinishedPrerequisites =
    "Complete or remove the prerequisites before finishing this task";

// Marks the todo done at `at` (an instant; now when absent). A repeating
// todo gets its one successor under `nextId` when the rule has a next
// occurrence, the identifier is free and no earlier successor still exists.
// Refuses a todo with unfinished prerequisites.
void completeTodo(ops::TxContext& ctx, const std::string& id, const std::optional<std::string>& at,
                  const std::optional<std::string>& nextId);

// Reopens a done todo with `status` (`todo` when absent or `done`).
void reopenTodo(ops::TxContext& ctx, const std::string& id,
                const std::optional<std::string>& status = std::nullopt);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_OPS_COMPLETE_H_
