// Moving a todo to another project inside an operation: the project follows,
// and so does the context unless the context is a place.
#ifndef NUVRA_TODOS_TODO_PROJECT_MOVE_H_
#define NUVRA_TODOS_TODO_PROJECT_MOVE_H_

#include <string>
#include <string_view>

namespace nuvra::ops {
class TxContext;
}

namespace nuvra::todos {

// Gives the todo `project` (empty: none) when it differs from the todo's
// current project, logging "Changed the project". Refuses a project that does
// not exist ("Pick a project") and a missing todo ("Todo not found").
// Returns whether anything changed.
bool moveTodoToProject(ops::TxContext& ctx, std::string_view id, const std::string& project);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_PROJECT_MOVE_H_
