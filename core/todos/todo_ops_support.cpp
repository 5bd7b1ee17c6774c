#include "core/todos/todo_ops_support.h"

#include <cmath>

#include "core/ops/tx_context.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_patch.h"
#include "core/todos/todo_rules.h"

namespace nuvra::todos {

const Json* argValue(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(key);
  // Null and discarded members count as absent here, unlike argGiven, which reports a present null
  // as given.
  if (it == args.end() || it->is_null() || it->is_discarded()) return nullptr;
  return &*it;
}

std::optional<std::string> argText(const Json& args, std::string_view key) {
  const Json* value = argValue(args, key);
  // An empty string is treated like a missing key, so callers cannot tell "" apart from an absent
  // member.
  if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return value->get<std::string>();
}

bool argGiven(const Json& args, std::string_view key) {
  if (!args.is_object()) return false;
  const auto it = args.find(key);
  return it != args.end() && !it->is_discarded();
}

std::optional<long long> wholeNumber(const Json& value) {
  if (value.is_number_integer()) return value.get<long long>();
  if (!value.is_number_float()) return std::nullopt;
  const double d = value.get<double>();
  // 9007199254740991 is 2^53 - 1, the largest integer a double holds exactly. For example, 3.0
  // gives 3, while 2.5, NaN and 1e300 give nothing.
  if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9007199254740991.0) return std::nullopt;
  return static_cast<long long>(d);
}

kernel::RecordPtr patchTodo(ops::TxContext& ctx, const std::string& id, const Json& change) {
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  // The patch is computed from the record read just above, so the change applies to the current
  // stored value and not to a copy held by the caller.
  const kernel::RecordPtr patched = ctx.patch(id, todoPatch(*todo, change));
  // Validation runs on the record as written, after ctx.patch.
  validateTodo(*patched);
  return patched;
}

Json todoToast(const std::string& text, const std::string& name) {
  Json toast = Json::object();
  toast["text"] = text;
  toast["undo"] = true;
  // undo is set to true for every toast built here. An empty name leaves the name key out rather
  // than storing "".
  if (!name.empty()) toast["name"] = name;
  return Json{{"toast", toast}};
}

ops::OpDef todoOp(std::string name, std::string label, bool bulk,
                  std::initializer_list<const char*> roles, std::initializer_list<const char*> ids,
                  ops::OpExec exec) {
  ops::OpDef def;
  def.name = std::move(name);
  def.label = std::move(label);
  // Every definition built here is offline and undoable. Only bulk, roles, ids and exec vary by
  // caller.
  def.mode = ops::OpMode::kOffline;
  def.undoable = true;
  def.bulk = bulk;
  for (const char* role : roles) def.roles.emplace_back(role);
  for (const char* id : ids) def.ids.emplace_back(id);
  def.exec = std::move(exec);
  return def;
}

}  // namespace nuvra::todos
