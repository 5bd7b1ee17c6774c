// The facts todo rows show beyond each todo's own view, for many rows at once.
#include <string>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/engine/row_facts.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"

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

}  // namespace

void registerRowMethods(MethodTable& table) { table.add("todos.rowFacts", rowFactsJson); }

}  // namespace nuvra::engine
