#include "core/todos/list_route.h"

#include <gtest/gtest.h>

#include "core/todos/list_test_support.h"

namespace nuvra::todos {
namespace {

using testing::contextRecord;
using testing::stateOf;
using testing::todoRecord;

TEST(ListRoute, Resolves) {
  const kernel::StatePtr state = stateOf({
      contextRecord("project", "garden", "Garden"),
      contextRecord("project", "shed", "Old shed", {{"archived", "2026-01-01T00:00:00"}}),
      contextRecord("place", "home", "Home"),
      todoRecord("todo:open1", "Open"),
      todoRecord("item:done1", "Done", {{"done", "2026-03-01T10:00:00"}}),
      todoRecord("item:gone1", "Trashed", {}, {{"archived", "2026-03-01T10:00:00"}}),
  });
  const struct {
    const char* view;
    const char* key;
    std::optional<std::string_view> todo;
    const char* list;
    const char* focus;
    const char* notice;
  } cases[] = {
      {"today", "", std::nullopt, "today", "", ""},
      {"anytime", "", std::nullopt, "inbox", "", ""},
      {"nonsense", "", std::nullopt, "all", "", ""},
      {"project", "garden", std::nullopt, "p:project:garden", "", ""},
      {"project", "project:garden", std::nullopt, "p:project:garden", "", ""},
      {"project", "shed", std::nullopt, "p:project:shed", "", ""},
      {"p:project:garden", "", std::nullopt, "p:project:garden", "", ""},
      {"place", "home", std::nullopt, "at:place:home", "", ""},
      {"project", "home", std::nullopt, "all", "", "There's no project ‘home’. Showing all todos."},
      {"place", "garden", std::nullopt, "all", "", "There's no place ‘garden’. Showing all todos."},
      {"place", "place:garden", std::nullopt, "all", "", "There's no place ‘place:garden’. Showing all todos."},
      {"at:place:nowhere", "", std::nullopt, "all", "", "There's no place ‘place:nowhere’. Showing all todos."},
      {"today", "", "open1", "all", "todo:open1", ""},
      {"today", "", "done1", "done", "item:done1", ""},
      {"today", "", "item:done1", "done", "item:done1", ""},
      {"today", "", "gone1", "all", "", "That todo no longer exists. Showing all todos."},
      {"today", "", "missing", "all", "", "That todo no longer exists. Showing all todos."},
  };
  for (const auto& c : cases) {
    const ResolvedList resolved = resolveList(*state, c.view, c.key, c.todo);
    const std::string what = std::string(c.view) + " " + c.key + " " + std::string(c.todo.value_or(""));
    EXPECT_EQ(listKey(resolved.list), c.list) << what;
    EXPECT_EQ(resolved.focus, c.focus) << what;
    EXPECT_EQ(resolved.notice, c.notice) << what;
  }
}

TEST(ListRoute, Headers) {
  // The garden project has an empty title, so its header label is expected to fall back to the
  // slug.
  const kernel::StatePtr state = stateOf({
      contextRecord("project", "garden", "", {{"color", "teal"}}),
      contextRecord("place", "home", "Home", {{"color", "amber"}}),
  });
  const ListHeader project = describeList(*state, {ListKind::kProject, "project:garden"});
  EXPECT_EQ(project.key, "p:project:garden");
  EXPECT_EQ(project.kind, "project");
  EXPECT_EQ(project.label, "garden");
  EXPECT_EQ(project.color, "teal");
  EXPECT_EQ(project.route, "#/todos/p/garden");
  const ListHeader place = describeList(*state, {ListKind::kPlace, "place:home"});
  EXPECT_EQ(place.label, "Home");
  EXPECT_EQ(place.color, "amber");
  EXPECT_EQ(place.route, "#/todos/at/home");
  // Fixed lists take their label, icon and route from the kind, with no state lookup.
  const ListHeader today = describeList(*state, {ListKind::kToday, {}});
  EXPECT_EQ(today.label, "Today");
  EXPECT_EQ(today.icon, "sun");
  EXPECT_EQ(today.route, "#/todos/today");
}

}  // namespace
}  // namespace nuvra::todos
