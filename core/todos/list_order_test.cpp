#include "core/todos/list_order.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvra::todos {
namespace {

Json view(const std::string& id, const char* rank, const char* parent = nullptr) {
  Json out = {{"id", id}, {"rank", rank}};
  if (parent != nullptr) out["parentTask"] = parent;
  return out;
}

std::vector<Json> list() {
  return {view("item:a", "a0"), view("item:b", "a1"), view("item:c", "a2"), view("item:d", "a3")};
}

TEST(ListOrder, FlattenTree) {
  // Display order mixes parents and children; item:q's parent is not shown.
  const std::vector<Json> todos = {
      view("item:c1", "a0", "item:p"), view("item:p", "a1"), view("item:q", "a2", "item:hidden"),
      view("item:g1", "a3", "item:c1"), view("item:c2", "a4", "item:p"), view("item:r", "a5")};
  const struct {
    const char* collapsed;
    std::vector<std::string> expected;  // id:depth:children
  } cases[] = {
      {"", {"item:p:0:2", "item:c1:1:1", "item:g1:2:0", "item:c2:1:0", "item:q:0:0", "item:r:0:0"}},
      {"item:c1", {"item:p:0:2", "item:c1:1:1", "item:c2:1:0", "item:q:0:0", "item:r:0:0"}},
      {"item:p", {"item:p:0:2", "item:q:0:0", "item:r:0:0"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    const auto collapsed = [&c](const Json& todo) { return todo.at("id") == c.collapsed; };
    for (const TreeEntry& entry : flattenTree(todos, collapsed)) {
      got.push_back(entry.todo->at("id").get<std::string>() + ":" + std::to_string(entry.depth) + ":" +
                    std::to_string(entry.childCount));
    }
    EXPECT_EQ(got, c.expected) << c.collapsed;
  }
}

TEST(ListOrder, FlattenKeepsLoopedTodos) {
  const std::vector<Json> todos = {view("item:a", "a0", "item:b"), view("item:b", "a1", "item:a")};
  EXPECT_EQ(flattenTree(todos, nullptr).size(), 2u);
}

TEST(ListOrder, StepMoves) {
  const struct {
    const char* id;
    int step;
    std::optional<std::string> rank;
  } cases[] = {
      {"item:a", -1, std::nullopt},  // first cannot go up
      {"item:d", 1, std::nullopt},   // last cannot go down
      {"item:x", 1, std::nullopt},   // not in the list
      {"item:b", -1, "Zz"},          // before item:a
      {"item:c", -1, "a0V"},         // between item:a and item:b
      {"item:b", 1, "a2V"},          // between item:c and item:d
      {"item:c", 1, "a4"},           // after item:d
  };
  for (const auto& c : cases) EXPECT_EQ(stepRank(list(), c.id, c.step), c.rank) << c.id << c.step;
}

TEST(ListOrder, EdgeMoves) {
  EXPECT_EQ(edgeRank(list(), "item:a", true), std::nullopt);
  EXPECT_EQ(edgeRank(list(), "item:d", false), std::nullopt);
  EXPECT_EQ(edgeRank(list(), "item:x", true), std::nullopt);
  EXPECT_EQ(edgeRank(list(), "item:c", true), "Zz");
  EXPECT_EQ(edgeRank(list(), "item:a", false), "a4");
}

TEST(ListOrder, DropRanks) {
  const auto nowhere = [](const Json&) { return false; };
  const auto everywhere = [](const Json&) { return true; };
  const std::vector<Json> three = {view("item:x", "b00"), view("item:y", "Zz"), view("item:z", "a5")};
  const auto got = dropRanks(three, "a0", "a1", nowhere);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::make_pair(std::string("item:x"), std::string("a0G")));
  EXPECT_EQ(got[1], std::make_pair(std::string("item:y"), std::string("a0V")));
  EXPECT_EQ(got[2], std::make_pair(std::string("item:z"), std::string("a0l")));
  // A single todo of the group already between its neighbours stays.
  EXPECT_TRUE(dropRanks({view("item:m", "a0V")}, "a0", "a1", everywhere).empty());
  // From another group it gets a new key even when its rank fits.
  EXPECT_EQ(dropRanks({view("item:m", "a0V")}, "a0", "a1", nowhere).size(), 1u);
  // Out of place: a new key between the neighbours.
  EXPECT_EQ(dropRanks({view("item:m", "a5")}, "a0", "a1", everywhere).front().second, "a0V");
  EXPECT_EQ(dropRanks({view("item:m", "a5")}, std::nullopt, std::nullopt, everywhere).size(), 0u);
}

}  // namespace
}  // namespace nuvra::todos
