// Task-set drafts the page turns into `nuvra.template` calls: a set from
// typed lines, a set from a todo ("Save as template") and a set's review text.
#include <string>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/todos/task_sets.h"

namespace nuvra::engine {

void registerTaskSetMethods(MethodTable& table) {
  table.add("tasksets.fromLines", [](Engine&, const Json& params) -> Json {
    return todos::taskSetFromLines(requireString(params, "id"), requireString(params, "name"),
                                   requireString(params, "text"));
  });
  table.add("tasksets.fromTodo", [](Engine& engine, const Json& params) -> Json {
    return todos::taskSetFromTodo(*engine.session().state(), requireString(params, "todo"),
                                  requireString(params, "id"));
  });
  table.add("tasksets.text", [](Engine&, const Json& params) -> Json {
    return todos::taskSetText(requireParam(params, "set"));
  });
}

}  // namespace nuvra::engine
