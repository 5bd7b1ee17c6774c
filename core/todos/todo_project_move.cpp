#include "core/todos/todo_project_move.h"

#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/ops/tx_context.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_patch.h"
#include "core/todos/todo_rules.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {

bool moveTodoToProject(ops::TxContext& ctx, std::string_view id, const std::string& project) {
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  if (!project.empty()) {
    const kernel::RecordPtr target = ctx.state()->record(project);
    if (!target || kernel::stringField(*target, "type") != "project") {
      ops::invalid("Pick a project", "project");
    }
  }
  const Json view = makeTodoView(*todo);
  // Nothing to do: returns false without patching or logging.
  if (projectOf(view) == project) return false;
  const Json value = project.empty() ? Json(nullptr) : Json(project);
  Json change = Json::object();
  change["project"] = value;
  const std::string context = kernel::stringField(view, "context");
  bool follows = context.empty();
  if (!follows && idIsType(context, "project")) {
    const kernel::RecordPtr current = ctx.state()->record(context);
    follows = current && kernel::stringField(*current, "type") == "project";
  }
  if (follows) change["context"] = value;
  const kernel::RecordPtr patched = ctx.patch(id, todoPatch(*todo, change));
  validateTodo(*patched);
  ctx.log("moved", kernel::stringField(*todo, "id"), "Changed the project");
  return true;
}

}  // namespace nuvra::todos
