#include "core/todos/list_kinds.h"

#include "core/dates/calendar.h"

namespace nuvra::todos {
namespace {

struct KindInfo {
  ListKind kind;
  std::string_view name;
  std::string_view label;
  std::string_view icon;
};

// One row per kind. fixedKindNamed scans the rows in this order, and the project and place rows
// keep an empty label and icon.
constexpr std::array<KindInfo, 10> kKinds = {{
    {ListKind::kAll, "all", "All", "list-todo"},
    {ListKind::kInbox, "inbox", "Inbox", "inbox"},
    {ListKind::kToday, "today", "Today", "sun"},
    {ListKind::kEvening, "evening", "This Evening", "moon"},
    {ListKind::kUpcoming, "upcoming", "Upcoming", "calendar"},
    {ListKind::kAnytime, "anytime", "Anytime", "circle-dashed"},
    {ListKind::kSomeday, "someday", "Someday", "circle-dashed"},
    {ListKind::kDone, "done", "Done", "check"},
    {ListKind::kProject, "project", "", ""},
    {ListKind::kPlace, "place", "", ""},
}};

// A linear scan; a kind without a row falls back to the All row.
const KindInfo& infoOf(ListKind kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  return kKinds.front();
}

constexpr std::string_view kProjectPrefix = "p:";
constexpr std::string_view kPlacePrefix = "at:";

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string_view kindName(ListKind kind) { return infoOf(kind).name; }

std::optional<ListKind> fixedKindNamed(std::string_view name) {
  for (const KindInfo& info : kKinds) {
    if (info.kind != ListKind::kProject && info.kind != ListKind::kPlace && info.name == name) {
      return info.kind;
    }
  }
  return std::nullopt;
}

std::string listKey(const ListRef& list) {
  switch (list.kind) {
    case ListKind::kProject:
      return std::string(kProjectPrefix) + list.record;
    case ListKind::kPlace:
      return std::string(kPlacePrefix) + list.record;
    default:
      return std::string(kindName(list.kind));
  }
}

std::optional<ListRef> listFromKey(std::string_view key) {
  // The length check rejects a bare prefix. "p:" falls through to fixedKindNamed, which finds no
  // kind, so the key names nothing; "p:zeta" gives the project list zeta.
  if (startsWith(key, kProjectPrefix) && key.size() > kProjectPrefix.size()) {
    return ListRef{ListKind::kProject, std::string(key.substr(kProjectPrefix.size()))};
  }
  if (startsWith(key, kPlacePrefix) && key.size() > kPlacePrefix.size()) {
    return ListRef{ListKind::kPlace, std::string(key.substr(kPlacePrefix.size()))};
  }
  // project and place are not fixed names, so a key of just "project" also yields nothing.
  if (const std::optional<ListKind> kind = fixedKindNamed(key)) return ListRef{*kind, {}};
  return std::nullopt;
}

std::string_view fixedLabel(ListKind kind) { return infoOf(kind).label; }

std::string_view fixedIcon(ListKind kind) { return infoOf(kind).icon; }

std::string listRoute(ListKind kind, std::string_view slug) {
  switch (kind) {
    case ListKind::kAll:
      return "#/todos";
    case ListKind::kAnytime:
      // Anytime has no route of its own and opens the Inbox route.
      return "#/todos/inbox";
    case ListKind::kProject:
      return "#/todos/p/" + std::string(slug);
    case ListKind::kPlace:
      return "#/todos/at/" + std::string(slug);
    default:
      return "#/todos/" + std::string(kindName(kind));
  }
}

Json addDefaults(const ListRef& list, std::string_view today) {
  Json defaults = Json::object();
  switch (list.kind) {
    case ListKind::kSomeday:
      defaults["someday"] = true;
      defaults["inbox"] = false;
      break;
    case ListKind::kEvening:
      defaults["day"] = today;
      defaults["evening"] = today;
      break;
    case ListKind::kInbox:
    case ListKind::kAnytime:
      defaults["inbox"] = true;
      break;
    case ListKind::kToday:
      defaults["day"] = today;
      break;
    case ListKind::kUpcoming:
      defaults["day"] = addDays(today, 1);
      break;
    case ListKind::kProject:
    case ListKind::kPlace:
      // The context default is the record identifier from the ListRef, for project and place
      // alike.
      defaults["context"] = list.record;
      break;
    case ListKind::kAll:
    case ListKind::kDone:
      break;
  }
  return defaults;
}

std::string addPlaceholder(ListKind kind, std::string_view name) {
  switch (kind) {
    case ListKind::kSomeday:
      return "Capture an idea for Someday…";
    case ListKind::kEvening:
      return "Add a todo for this evening…";
    case ListKind::kToday:
      return "Add a todo for today…";
    case ListKind::kUpcoming:
      return "Add a todo for tomorrow…";
    case ListKind::kProject:
      return "Add a todo to " + std::string(name) + "…";
    case ListKind::kPlace:
      return "Add a todo for " + std::string(name) + "…";
    default:
      return "Add a todo…";
  }
}

EmptyState emptyState(ListKind kind, std::string_view name) {
  switch (kind) {
    case ListKind::kSomeday:
      return {"No ideas waiting for Someday.", "Add one", ""};
    case ListKind::kEvening:
      return {"Nothing planned for this evening.", "Add one", ""};
    case ListKind::kInbox:
      return {"No unscheduled todos.", "Add one", ""};
    case ListKind::kAll:
      return {"No todos.", "Add one", ""};
    case ListKind::kToday:
      // Only Today, Upcoming and Anytime give a route. The others that have an action focus the
      // add field, and Done offers none.
      return {"Nothing for today.", "Pick something from Inbox ›", "#/todos/inbox"};
    case ListKind::kUpcoming:
      return {"Nothing planned ahead.", "Inbox ›", "#/todos/inbox"};
    case ListKind::kAnytime:
      return {"No available, unplanned todos.", "All todos ›", "#/todos"};
    case ListKind::kDone:
      return {"Nothing done yet.", "", ""};
    case ListKind::kProject:
      return {"No open todos in " + std::string(name) + ".", "Add one", ""};
    case ListKind::kPlace:
      return {"No open todos for " + std::string(name) + ".", "Add one", ""};
  }
  // Reached only for a value outside the enumerators, giving empty text, action and route.
  return {};
}

}  // namespace nuvra::todos
