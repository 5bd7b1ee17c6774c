// Methods of the todo model that need no open vault. Methods reading todos
// (todos.view and friends) join once the engine holds a vault's state.
#include <string>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/todos/colors.h"

namespace nuvra::engine {

void registerTodosMethods(MethodTable& table) {
  table.add("todos.color", [](Engine&, const Json& params) -> Json {
    return std::string(todos::hashedColor(requireString(params, "key")));
  });
}

}  // namespace nuvra::engine
