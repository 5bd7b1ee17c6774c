/*
 * Turns project and place records into ListContext values, and keeps for each state the open ones
 * in display order with a map from identifier to position. Every entry point converts records
 * through contextOf, so the slug and label fallbacks are the same for the memoised lists, for a
 * lookup by identifier and for a search by slug. listContexts reuses the parent state's result
 * when none of the state's changes touch a project or place record; otherwise it rebuilds both
 * lists. The position maps are built only after sorting, because they index into the final
 * vectors.
 */
#include "core/todos/list_contexts.h"

#include <algorithm>
#include <utility>

#include "core/kernel/ids.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/text/collate.h"
#include "core/todos/colors.h"
#include "core/todos/todo_index.h"
#include "core/todos/hierarchy.h"

namespace nuvra::todos {
namespace {

// Fallbacks chain: a record without a slug takes the suffix of its identifier, and one without a
// title takes that slug. Any record whose type is not "project" is read as a place, and its status
// stays empty.
ListContext contextOf(const Json& record) {
  ListContext context;
  context.id = kernel::stringField(record, "id");
  context.slug = kernel::stringField(record, "slug");
  if (context.slug.empty()) context.slug = kernel::idSuffix(context.id);
  context.label = kernel::stringField(record, "title");
  if (context.label.empty()) context.label = context.slug;
  const std::string type = kernel::stringField(record, "type");
  if (type == "project") {
    context.status = kernel::stringField(record, "status");
    context.color = projectColor(record);
  } else {
    context.color = placeColor(record);
  }
  context.archived = isArchived(record);
  return context;
}

// Sort weight for projects: Active is 0, Paused is 1, and any other status, including an empty one
// or "Done", is 2.
int statusRank(const ListContext& project) {
  if (project.status == "Active") return 0;
  if (project.status == "Paused") return 1;
  return 2;
}

// Open contexts of `type` sorted by label; projects also by status first.
std::vector<ListContext> sortedContexts(const kernel::State& state, const std::string& type) {
  // Each collation key is computed once per record and kept beside its context, rather than
  // recomputed inside every comparison.
  std::vector<std::pair<std::string, ListContext>> keyed;
  for (const kernel::RecordPtr& record : kernel::recordsOfType(state, type)) {
    ListContext context = contextOf(*record);
    // Archived records and records without an identifier are left out, so neither can be found
    // through the position maps.
    if (context.archived || context.id.empty()) continue;
    std::string key = kernel::collationKey(context.label);
    keyed.emplace_back(std::move(key), std::move(context));
  }
  const bool byStatus = type == "project";
  // Example: a Paused "Alpha" and an Active "Zeta" sort Zeta first, because rank 0 beats rank 1
  // before labels are compared. stable_sort keeps records with equal rank and equal key in the
  // order recordsOfType gave them.
  std::stable_sort(keyed.begin(), keyed.end(), [byStatus](const auto& a, const auto& b) {
    if (byStatus && statusRank(a.second) != statusRank(b.second)) {
      return statusRank(a.second) < statusRank(b.second);
    }
    return a.first < b.first;
  });
  std::vector<ListContext> out;
  out.reserve(keyed.size());
  for (auto& entry : keyed) out.push_back(std::move(entry.second));
  return out;
}

const ListContext* findIn(const std::vector<ListContext>& contexts,
                          const std::unordered_map<std::string, std::size_t>& at,
                          const std::string& id) {
  const auto it = at.find(id);
  // The returned pointer points into `contexts` and stays valid only while that vector is
  // unchanged.
  return it == at.end() ? nullptr : &contexts[it->second];
}

std::unordered_map<std::string, std::size_t> positions(const std::vector<ListContext>& contexts) {
  std::unordered_map<std::string, std::size_t> at;
  // emplace keeps the first position for a duplicate identifier, so a later context with the same
  // id cannot be reached by lookup.
  for (std::size_t i = 0; i < contexts.size(); ++i) at.emplace(contexts[i].id, i);
  return at;
}

}  // namespace

std::optional<ListContext> listContext(const kernel::State& state, std::string_view id) {
  const kernel::RecordPtr record = state.record(id);
  // Unlike the memoised lists, this returns archived records as well.
  if (!record || !record->is_object()) return std::nullopt;
  const std::string type = kernel::stringField(*record, "type");
  if (type != "project" && type != "place") return std::nullopt;
  return contextOf(*record);
}

const ListContext* ListContexts::project(const std::string& id) const {
  return findIn(projects, projectAt, id);
}

const ListContext* ListContexts::place(const std::string& id) const {
  return findIn(places, placeAt, id);
}

const ListContexts& listContexts(const kernel::State& state) {
  static const std::string key = "todos:listContexts";
  return state.memo<ListContexts>(key, [&state] {
    // Only projects and places make them.
    if (const ListContexts* base = patchBase<ListContexts>(state, key);
        base != nullptr && !changesType(state, {"project", "place"})) {
      return *base;
    }
    ListContexts contexts;
    contexts.projects = sortedContexts(state, "project");
    contexts.places = sortedContexts(state, "place");
    // The maps are filled after sorting so that each position matches the context's final index.
    contexts.projectAt = positions(contexts.projects);
    contexts.placeAt = positions(contexts.places);
    return contexts;
  });
}

std::optional<ListContext> contextBySlug(const kernel::State& state, std::string_view type,
                                         std::string_view slug) {
  // The first archived match is only held as a fallback, and the loop returns on the first open
  // match. An open record therefore wins over any archived one wherever it sits, and among several
  // open records with the slug the first in recordsOfType order wins.
  std::optional<ListContext> archived;
  for (const kernel::RecordPtr& record : kernel::recordsOfType(state, std::string(type))) {
    ListContext context = contextOf(*record);
    if (context.slug != slug || context.id.empty()) continue;
    if (!context.archived) return context;
    if (!archived) archived = std::move(context);
  }
  return archived;
}

}  // namespace nuvra::todos
