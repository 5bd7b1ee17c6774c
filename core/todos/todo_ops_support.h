// Small pieces the todo and planning operation bodies share: argument
// readers, the patched write of a todo, toasts and operation definitions.
#ifndef NUVRA_TODOS_TODO_OPS_SUPPORT_H_
#define NUVRA_TODOS_TODO_OPS_SUPPORT_H_

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/record.h"
#include "core/ops/op_def.h"

namespace nuvra::todos {

// The member, or null when absent, null or undefined.
const Json* argValue(const Json& args, std::string_view key);
// A string member that is not empty, or nothing.
std::optional<std::string> argText(const Json& args, std::string_view key);
// Whether the key is present at all (null included).
bool argGiven(const Json& args, std::string_view key);
// A whole number (a double without fraction counts), or nothing.
std::optional<long long> wholeNumber(const Json& value);

// Writes the todo patch for `change` and checks the result.
kernel::RecordPtr patchTodo(ops::TxContext& ctx, const std::string& id, const Json& change);

// {toast: {text, undo: true, name}}.
Json todoToast(const std::string& text, const std::string& name);

// An undoable, offline definition.
ops::OpDef todoOp(std::string name, std::string label, bool bulk,
                  std::initializer_list<const char*> roles, std::initializer_list<const char*> ids,
                  ops::OpExec exec);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_OPS_SUPPORT_H_
