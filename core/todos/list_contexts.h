// The projects and places lists are made for: their names, slugs, statuses
// and colours, sorted by title with the Slovenian collation.
#ifndef NUVRA_TODOS_LIST_CONTEXTS_H_
#define NUVRA_TODOS_LIST_CONTEXTS_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/kernel/state.h"

namespace nuvra::todos {

struct ListContext {
  std::string id;
  std::string slug;
  std::string label;   // the title, or the slug when it has none
  std::string status;  // projects: "Active", "Paused", "Done" as stored
  std::string color;   // display colour (places: stored colour, maybe empty)
  bool archived = false;
};

// The project or place record `id` as a list context, archived or not;
// nothing for a missing record or one of another type.
std::optional<ListContext> listContext(const kernel::State& state, std::string_view id);

struct ListContexts {
  // Projects that are not archived: Active, then Paused, then the rest, each
  // by label.
  std::vector<ListContext> projects;
  // Places that are not archived, by label.
  std::vector<ListContext> places;

  // Position of each project and place above, by identifier.
  std::unordered_map<std::string, std::size_t> projectAt;
  std::unordered_map<std::string, std::size_t> placeAt;

  const ListContext* project(const std::string& id) const;
  const ListContext* place(const std::string& id) const;
};

// Computed once per state.
const ListContexts& listContexts(const kernel::State& state);

// The project (`type` "project") or place with this slug: a non-archived one
// first, else an archived one; nothing when none has it.
std::optional<ListContext> contextBySlug(const kernel::State& state, std::string_view type,
                                         std::string_view slug);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_CONTEXTS_H_
