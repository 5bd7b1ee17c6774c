// Small builders for list tests: todo, project, place and settings records
// written compactly, and a state made of them.
#ifndef NUVRA_TODOS_LIST_TEST_SUPPORT_H_
#define NUVRA_TODOS_LIST_TEST_SUPPORT_H_

#include <string>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos::testing {

// An item record with a task facet. `task` holds task fields (status and done
// are filled in when absent); `extra` holds other record fields or facets.
inline Json todoRecord(const std::string& id, const std::string& title, Json task = Json::object(),
                       const Json& extra = Json::object()) {
  if (!task.contains("done")) task["done"] = nullptr;
  if (!task.contains("status")) task["status"] = task["done"].is_null() ? "todo" : "done";
  Json record = {{"id", id},           {"type", "item"},     {"slug", id.substr(id.find(':') + 1)},
                 {"title", title},     {"aliases", Json::array()}, {"archived", nullptr},
                 {"created", "2026-01-01T08:00:00"}, {"updated", "2026-01-01T08:00:00"}};
  record["task"] = std::move(task);
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

inline Json contextRecord(const std::string& type, const std::string& slug, const std::string& title,
                          const Json& extra = Json::object()) {
  Json record = {{"id", type + ":" + slug}, {"type", type}, {"slug", slug}, {"title", title},
                 {"tag", slug},              {"aliases", Json::array()},      {"archived", nullptr}};
  if (type == "project") record["status"] = "Active";
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

inline kernel::StatePtr stateOf(const std::vector<Json>& records) {
  Json list = Json::array();
  for (const Json& record : records) list.push_back(record);
  return kernel::makeStateFromJson(list);
}

}  // namespace nuvra::todos::testing

#endif  // NUVRA_TODOS_LIST_TEST_SUPPORT_H_
