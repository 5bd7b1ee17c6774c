// The kinds of todo lists (All, Inbox, Today, This Evening, Upcoming, Anytime,
// Someday, Done, one project, one place): keys, labels, icons, routes, what a
// new todo typed into a list receives, and what an empty list says.
#ifndef NUVRA_TODOS_LIST_KINDS_H_
#define NUVRA_TODOS_LIST_KINDS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::todos {

enum class ListKind { kAll, kInbox, kToday, kEvening, kUpcoming, kAnytime, kSomeday, kDone, kProject, kPlace };

// The fixed lists the navigation shows, in display order (Anytime is only a
// planning target and is never shown as a list of its own).
inline constexpr std::array<ListKind, 7> kNavigationLists = {
    ListKind::kAll,      ListKind::kInbox,   ListKind::kToday, ListKind::kEvening,
    ListKind::kUpcoming, ListKind::kSomeday, ListKind::kDone};

// One list: its kind and, for a project or place list, the record's identifier.
struct ListRef {
  ListKind kind = ListKind::kAll;
  std::string record;
};

// "all", "inbox", ..., "project", "place".
std::string_view kindName(ListKind kind);
// The fixed kind named by `name` ("all" ... "done", "anytime"); nothing for
// any other text, "project" and "place" included.
std::optional<ListKind> fixedKindNamed(std::string_view name);

// The list key: the kind name for fixed lists, "p:" + project identifier,
// "at:" + place identifier.
std::string listKey(const ListRef& list);
// The list a key names; nothing for an unknown key.
std::optional<ListRef> listFromKey(std::string_view key);

// "All", "Inbox", "Today", "This Evening", "Upcoming", "Anytime", "Someday",
// "Done"; empty for project and place (they show the record's name).
std::string_view fixedLabel(ListKind kind);
// "list-todo", "inbox", "sun", ...; empty for project and place (they show
// the record's colour).
std::string_view fixedIcon(ListKind kind);

// `#/todos` for All, `#/todos/` + key for the other fixed lists (Anytime
// shows the Inbox), `#/todos/p/` + slug and `#/todos/at/` + slug.
std::string listRoute(ListKind kind, std::string_view slug = {});

// The fields a todo added in the list starts with: someday, day, evening,
// inbox or context. `today` is a Day; `record` the project or place.
Json addDefaults(const ListRef& list, std::string_view today);
// The add field's placeholder; `name` is the project's or place's title.
std::string addPlaceholder(ListKind kind, std::string_view name = {});

// What an empty list says, and the action it offers: a route to follow, or
// none (the action focuses the add field); no action at all when empty.
struct EmptyState {
  std::string text;
  std::string action;
  std::string route;
};
EmptyState emptyState(ListKind kind, std::string_view name = {});

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_KINDS_H_
