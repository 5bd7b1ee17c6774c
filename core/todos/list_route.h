// Which list a todos route asks for: a fixed list, a project or place by slug
// or identifier, or a todo to focus; unknown ones fall back to All with the
// notice the page shows. Also the header a list shows.
#ifndef NUVRA_TODOS_LIST_ROUTE_H_
#define NUVRA_TODOS_LIST_ROUTE_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/state.h"
#include "core/todos/list_kinds.h"

namespace nuvra::todos {

inline constexpr std::string_view kMissingTodoNotice = "That todo no longer exists. Showing all todos.";

struct ResolvedList {
  ListRef list;
  std::string notice;  // empty unless the route named something missing
  std::string focus;   // the todo to focus, when the route named one
};

// `view` is a fixed list name, "project" or "place" (with `key` the record's
// slug or identifier), or a list key ("p:" + id, "at:" + id). A `todo`
// (identifier, or a suffix tried as `todo:` then `item:`) opens Done when it
// is done, else All. Anytime opens the Inbox; any other name opens All.
ResolvedList resolveList(const kernel::State& state, std::string_view view, std::string_view key,
                         std::optional<std::string_view> todo = std::nullopt);

struct ListHeader {
  std::string key;    // list key
  std::string kind;   // kind name
  std::string label;  // fixed label, or the record's title (its slug when untitled)
  std::string icon;   // fixed lists
  std::string color;  // projects and places
  std::string route;
};

ListHeader describeList(const kernel::State& state, const ListRef& list);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_ROUTE_H_
