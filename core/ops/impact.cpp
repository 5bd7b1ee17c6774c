/*
 * Builds the delete-confirmation summary for one record. It resolves the id or alias, then walks
 * the inbound reference index and sorts each referring record into a group by its type or its task
 * facet. It then counts the note children of every folder whose bind field names the record. All
 * six groups are created up front, so each one is present in the result even when it is empty.
 */
#include "core/ops/impact.h"

#include <algorithm>
#include <string>

#include "core/kernel/indexes.h"
#include "core/kernel/record.h"

namespace nuvra::ops {

Json impactOf(const kernel::State& state, std::string_view idOrAlias) {
  Json out = Json{{"invoices", Json::array()}, {"stays", Json::array()},
                  {"todos", Json::array()},    {"bills", Json::array()},
                  {"projects", Json::array()}, {"people", Json::array()}};
  const std::string id = kernel::resolveId(state, idOrAlias);
  std::size_t total = 0;
  const kernel::InboundMap& refs = kernel::inbound(state);
  // An id that does not resolve comes back empty and skips this loop, so the result is all empty
  // groups with total 0.
  if (const auto it = refs.find(id); !id.empty() && it != refs.end()) {
    for (const kernel::InboundRef& ref : it->second) {
      const kernel::RecordPtr from = state.record(ref.from);
      if (!from) continue;
      const std::string type = kernel::stringField(*from, "type");
      // The order of the tests decides the group: invoice and stay win over the task facet, and
      // the task facet wins over bill, project, person and org. So an invoice that also has a task
      // lands in invoices. Any other type is left out and not counted.
      const char* group = type == "invoice"                        ? "invoices"
                          : type == "stay"                         ? "stays"
                          : kernel::hasFacet(*from, "task")        ? "todos"
                          : type == "bill"                         ? "bills"
                          : type == "project"                      ? "projects"
                          : type == "person" || type == "org"      ? "people"
                                                                   : nullptr;
      if (group == nullptr) continue;
      Json& list = out[group];
      // One record can point here through several fields, so it is listed once per group. That
      // makes total count distinct ids, not references.
      if (std::find(list.begin(), list.end(), Json(ref.from)) != list.end()) continue;
      list.push_back(ref.from);
      ++total;
    }
  }
  // Notes are counted apart from total. If the record has several bound folders, each one adds its
  // body-bearing children.
  std::size_t notes = 0;
  if (!id.empty()) {
    for (const kernel::RecordPtr& folder : kernel::recordsOfType(state, "folder")) {
      if (kernel::stringField(*folder, "bind") != id) continue;
      for (const kernel::RecordPtr& child :
           kernel::children(state, kernel::stringField(*folder, "id"))) {
        if (kernel::hasFacet(*child, "body")) ++notes;
      }
    }
  }
  out["notes"] = notes;
  out["total"] = total;
  return out;
}

}  // namespace nuvra::ops
