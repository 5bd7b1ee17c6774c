// The facts todo rows show beyond each todo's own view, for many rows at once,
// and the reads a drag or a bulk change asks before it runs: whether todos may
// nest under a parent, and the stored text of each todo a batch expects.
#include <optional>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/engine/row_facts.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/hierarchy.h"
#include "core/todos/planning_ops.h"
#include "core/todos/todo_model.h"

namespace nuvra::engine {
namespace {

Json rowFactsJson(Engine& engine, const Json& params) {
  const std::string today = requireString(params, "today");
  if (!todos::isRealDay(today)) ops::invalid("Parameter today must be a real Day", "today");
  const std::string now = requireString(params, "now");
  const Json& ids = requireParam(params, "ids");
  if (!ids.is_array()) ops::invalid("Parameter ids must be a list of identifiers", "ids");
  const kernel::State& state = *engine.session().state();
  Json out = Json::object();
  for (const Json& id : ids) {
    if (!id.is_string()) ops::invalid("Parameter ids must be a list of identifiers", "ids");
    Json facts = rowFacts(state, id.get_ref<const std::string&>(), today, now);
    if (!facts.is_null()) out[id.get<std::string>()] = std::move(facts);
  }
  return out;
}

std::vector<std::string> idList(const Json& params) {
  const Json& ids = requireParam(params, "ids");
  if (!ids.is_array()) ops::invalid("Parameter ids must be a list of identifiers", "ids");
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const Json& id : ids) {
    if (!id.is_string()) ops::invalid("Parameter ids must be a list of identifiers", "ids");
    out.push_back(id.get<std::string>());
  }
  return out;
}

// The refusal `nuvra.subtask` would give for moving `ids` under `parent`
// (null: to the top level), or null when it would accept the move.
Json nestCheckJson(Engine& engine, const Json& params) {
  const std::vector<std::string> ids = idList(params);
  std::optional<std::string> parent;
  const auto it = params.find("parent");
  if (it != params.end() && !it->is_null()) {
    if (!it->is_string()) ops::invalid("Parameter parent must be a todo identifier or null", "parent");
    parent = it->get<std::string>();
  }
  const std::optional<std::string> refusal = todos::moveCheck(*engine.session().state(), ids, parent);
  return refusal ? Json(*refusal) : Json(nullptr);
}

// Each todo's stored record as the exact text `nuvra.bulkPlan` compares
// its `expected` with; ids that are no todo are left out.
Json snapshotsJson(Engine& engine, const Json& params) {
  const std::vector<std::string> ids = idList(params);
  const kernel::State& state = *engine.session().state();
  Json out = Json::object();
  for (const std::string& id : ids) {
    const kernel::RecordPtr record = todos::findTodo(state, id);
    if (record) out[id] = todos::todoSnapshot(*record);
  }
  return out;
}

}  // namespace

void registerRowMethods(MethodTable& table) {
  table.add("todos.rowFacts", rowFactsJson);
  table.add("todos.nestCheck", nestCheckJson);
  table.add("todos.snapshots", snapshotsJson);
}

}  // namespace nuvra::engine
