// Creating a todo inside an operation: the shared core of adding a todo from
// explicit fields (subtasks, task sets, imports). Text is taken literally;
// reading dates and contexts out of typed text is left to the caller.
#ifndef NUVRA_TODOS_TODO_ADD_H_
#define NUVRA_TODOS_TODO_ADD_H_

#include "core/kernel/json.h"
#include "core/kernel/record.h"

namespace nuvra::ops {
class TxContext;
}

namespace nuvra::todos {

struct AddedTodo {
  kernel::RecordPtr record;
  Json toast;  // {text, undo, name}
};

// Adds a todo. `args` is {id, text?, defaults?, fields?}: `defaults` are the
// list's defaults, `text` replaces their text and `fields` (text, notes,
// about, people, project, context, status, rank, someday, evening, inbox,
// day, time, duration, reminder, deadline, repeat) overwrite everything.
// Refusals are `invalid` OpErrors naming the field ("Bad todo id", "A todo
// can't be empty", "Bad day", "Bad status", "Pick a project", ...).
AddedTodo addTodo(ops::TxContext& ctx, const Json& args);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_ADD_H_
