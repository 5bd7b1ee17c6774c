// Methods the relation picker reads: records found by a typed name, and the
// titles and kinds of records it already knows by identifier (recent ones);
// what the command palette finds by a typed text; and the catalog the
// navigation and tab captions read (projects, places, todo completion).
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/todos/palette_search.h"
#include "core/todos/record_search.h"

namespace nuvra::engine {
namespace {

constexpr std::size_t kMaxLimit = 50;
constexpr std::size_t kMaxIds = 200;

std::vector<std::string> stringList(const Json& params, const char* name, std::size_t most) {
  std::vector<std::string> out;
  const auto found = params.find(name);
  if (found == params.end() || found->is_null()) return out;
  if (!found->is_array() || found->size() > most) {
    ops::invalid("Parameter " + std::string(name) + " must be a list of at most " + std::to_string(most) + " strings",
                 name);
  }
  for (const Json& item : *found) {
    if (!item.is_string()) ops::invalid("Parameter " + std::string(name) + " must hold strings", name);
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::string kindOf(const Json& record) {
  const std::string type = kernel::stringField(record, "type");
  return type == "item" ? kernel::viewType(record) : type;
}

}  // namespace

void registerRecordsMethods(MethodTable& table) {
  // Projects and places as stored, without the rest of the document: the
  // shell reads this on every new state.
  table.add("todos.catalog", [](Engine& engine, const Json&) -> Json {
    Json recs = Json::array();
    engine.session().state()->recs().forEach([&](const std::string&, const kernel::RecordPtr& record) {
      const std::string type = kernel::stringField(*record, "type");
      if (type == "project" || type == "place") recs.push_back(*record);
    });
    return Json{{"recs", std::move(recs)}};
  });
  // Whether the record `id` with a task is done (its `task.done` a non-empty
  // text); null when there is no such record. Asked for the one todo a route
  // names rather than listing every todo's completion on every new state.
  table.add("todos.done", [](Engine& engine, const Json& params) -> Json {
    const std::string id = requireString(params, "id");
    const kernel::RecordPtr record = engine.session().state()->record(id);
    if (!record) return nullptr;
    const auto task = record->find("task");
    if (task == record->end() || !task->is_object()) return nullptr;
    const auto mark = task->find("done");
    return mark != task->end() && mark->is_string() && !mark->get_ref<const std::string&>().empty();
  });
  table.add("records.search", [](Engine& engine, const Json& params) -> Json {
    todos::RecordSearch search;
    search.query = requireString(params, "query");
    search.kinds = stringList(params, "kinds", 20);
    const std::int64_t limit = optionalInteger(params, "limit").value_or(8);
    if (limit < 1 || limit > static_cast<std::int64_t>(kMaxLimit)) {
      ops::invalid("Parameter limit must be between 1 and " + std::to_string(kMaxLimit), "limit");
    }
    search.limit = static_cast<std::size_t>(limit);
    Json hits = Json::array();
    for (const todos::RecordHit& hit : todos::searchRecords(*engine.session().state(), search)) {
      hits.push_back({{"id", hit.id}, {"title", hit.title}, {"kind", hit.kind}});
    }
    return hits;
  });

  table.add("todos.search", [](Engine& engine, const Json& params) -> Json {
    const std::string text = requireString(params, "text");
    Json out = Json::array();
    for (const todos::PaletteEntry& entry : todos::paletteSearch(*engine.session().state(), text)) {
      Json item = {{"kind", entry.kind}, {"key", entry.key}, {"title", entry.title}};
      if (!entry.detail.empty()) item["detail"] = entry.detail;
      if (!entry.route.empty()) item["route"] = entry.route;
      out.push_back(std::move(item));
    }
    return out;
  });

  table.add("records.describe", [](Engine& engine, const Json& params) -> Json {
    const kernel::State& state = *engine.session().state();
    Json out = Json::array();
    for (const std::string& id : stringList(params, "ids", kMaxIds)) {
      const kernel::RecordPtr record = state.record(id);
      if (!record) continue;
      const Json* archived = record->contains("archived") ? &(*record)["archived"] : nullptr;
      out.push_back({{"id", id},
                     {"title", kernel::displayTitle(record.get())},
                     {"kind", kindOf(*record)},
                     {"archived", archived != nullptr && !archived->is_null() && *archived != false}});
    }
    return out;
  });
}

}  // namespace nuvra::engine
