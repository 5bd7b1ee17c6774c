/*
 * Tests the list-kind helpers against fixed tables. Keys must parse back to themselves. Each fixed
 * kind maps to one label, icon and route. Each list must give the expected add defaults,
 * placeholder and empty-state text for a given day and record title. Failures stream the key or
 * kind name, so a broken row can be found in the output.
 */
#include "core/todos/list_kinds.h"

#include <gtest/gtest.h>

namespace nuvra::todos {
namespace {

TEST(ListKinds, KeysReadBack) {
  // Round trip: each accepted key must parse and then format to the same string, so listKey and
  // listFromKey stay inverse over the fixed names and the p: and at: prefixed record keys.
  for (const char* key : {"all", "inbox", "today", "evening", "upcoming", "anytime", "someday", "done",
                          "p:project:q", "at:place:h"}) {
    const std::optional<ListRef> list = listFromKey(key);
    ASSERT_TRUE(list.has_value()) << key;
    EXPECT_EQ(listKey(*list), key);
  }
  // Parsing is exact: empty text, bare type names, prefixes with no record, different case and
  // trailing space all yield nothing rather than a fallback list.
  for (const char* key : {"", "project", "place", "p:", "at:", "Today", "anytime "}) {
    EXPECT_FALSE(listFromKey(key).has_value()) << key;
  }
}

TEST(ListKinds, LabelsIconsAndRoutes) {
  // In this table Anytime shares the Inbox route and Someday's icon, so two kinds can map to the
  // same value.
  const struct {
    ListKind kind;
    const char* label;
    const char* icon;
    const char* route;
  } cases[] = {
      {ListKind::kAll, "All", "list-todo", "#/todos"},
      {ListKind::kInbox, "Inbox", "inbox", "#/todos/inbox"},
      {ListKind::kToday, "Today", "sun", "#/todos/today"},
      {ListKind::kEvening, "This Evening", "moon", "#/todos/evening"},
      {ListKind::kUpcoming, "Upcoming", "calendar", "#/todos/upcoming"},
      {ListKind::kAnytime, "Anytime", "circle-dashed", "#/todos/inbox"},
      {ListKind::kSomeday, "Someday", "circle-dashed", "#/todos/someday"},
      {ListKind::kDone, "Done", "check", "#/todos/done"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixedLabel(c.kind), c.label);
    EXPECT_EQ(fixedIcon(c.kind), c.icon);
    EXPECT_EQ(listRoute(c.kind), c.route);
  }
  // Project and place routes take the slug as a second argument and nest it under p/ and at/.
  EXPECT_EQ(listRoute(ListKind::kProject, "garden"), "#/todos/p/garden");
  EXPECT_EQ(listRoute(ListKind::kPlace, "home"), "#/todos/at/home");
}

TEST(ListKinds, AddDefaultsPlaceholdersAndEmptyStates) {
  // Upcoming's expected default day is the day after the day passed in, while Today and Evening
  // use that day itself; project and place defaults carry the record id as context.
  const struct {
    ListRef list;
    const char* defaults;
    const char* placeholder;
    const char* empty;
    const char* action;
    const char* route;
  } cases[] = {
      {{ListKind::kSomeday, {}}, R"({"someday":true,"inbox":false})", "Capture an idea for Someday…",
       "No ideas waiting for Someday.", "Add one", ""},
      {{ListKind::kEvening, {}}, R"({"day":"2026-03-31","evening":"2026-03-31"})", "Add a todo for this evening…",
       "Nothing planned for this evening.", "Add one", ""},
      {{ListKind::kInbox, {}}, R"({"inbox":true})", "Add a todo…", "No unscheduled todos.", "Add one", ""},
      {{ListKind::kAnytime, {}}, R"({"inbox":true})", "Add a todo…", "No available, unplanned todos.",
       "All todos ›", "#/todos"},
      {{ListKind::kToday, {}}, R"({"day":"2026-03-31"})", "Add a todo for today…", "Nothing for today.",
       "Pick something from Inbox ›", "#/todos/inbox"},
      {{ListKind::kUpcoming, {}}, R"({"day":"2026-04-01"})", "Add a todo for tomorrow…", "Nothing planned ahead.",
       "Inbox ›", "#/todos/inbox"},
      {{ListKind::kProject, "project:g"}, R"({"context":"project:g"})", "Add a todo to Garden…",
       "No open todos in Garden.", "Add one", ""},
      {{ListKind::kPlace, "place:h"}, R"({"context":"place:h"})", "Add a todo for Garden…",
       "No open todos for Garden.", "Add one", ""},
      {{ListKind::kAll, {}}, "{}", "Add a todo…", "No todos.", "Add one", ""},
      {{ListKind::kDone, {}}, "{}", "Add a todo…", "Nothing done yet.", "", ""},
  };
  for (const auto& c : cases) {
    const std::string_view kind = kindName(c.list.kind);
    // Comparing against a parsed Json makes key order in the expected text irrelevant.
    EXPECT_EQ(addDefaults(c.list, "2026-03-31"), Json::parse(c.defaults)) << kind;
    // Every kind gets the same title; only the project and place rows expect it in their text, and
    // with different prepositions.
    EXPECT_EQ(addPlaceholder(c.list.kind, "Garden"), c.placeholder) << kind;
    // Done expects an empty action, and every row whose action is Add one expects an empty route.
    const EmptyState empty = emptyState(c.list.kind, "Garden");
    EXPECT_EQ(empty.text, c.empty) << kind;
    EXPECT_EQ(empty.action, c.action) << kind;
    EXPECT_EQ(empty.route, c.route) << kind;
  }
}

}  // namespace
}  // namespace nuvra::todos
