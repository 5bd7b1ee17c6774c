#include "core/todos/views.h"

#include <gtest/gtest.h>

#include "core/kernel/ids.h"
#include "core/todos/list_test_support.h"

namespace nuvra::todos {
namespace {

using testing::contextRecord;
using testing::stateOf;
using testing::todoRecord;

constexpr const char* kToday = "2026-03-10";

kernel::StatePtr sampleState() {
  return stateOf({
      contextRecord("project", "garden", "Garden"),
      contextRecord("place", "home", "Home"),
      todoRecord("item:late", "Late", {{"day", "2026-03-01"}, {"rank", "a0"}}, {{"links", {{"project", "project:garden"}}}}),
      todoRecord("item:eve", "Evening", {{"day", "2026-03-10"}, {"evening", "2026-03-10"}, {"rank", "a1"}},
                 {{"links", {{"place", "place:home"}}}}),
      todoRecord("item:next", "Next week", {{"day", "2026-03-17"}, {"rank", "a2"}},
                 {{"links", {{"project", "project:garden"}, {"place", "place:home"}}}}),
      todoRecord("item:loose", "Loose", {{"rank", "a3"}}),
      todoRecord("item:idea", "Idea", {{"someday", true}, {"rank", "a4"}}),
      todoRecord("item:fin", "Finished today", {{"done", "2026-03-10T08:00:00"}, {"day", "2026-03-02"}, {"rank", "a5"}},
                 {{"links", {{"project", "project:garden"}}}}),
      todoRecord("item:old", "Finished long ago", {{"done", "2026-02-01T08:00:00"}, {"rank", "a6"}}),
      todoRecord("item:trash", "Trashed", {{"day", "2026-03-01"}}, {{"archived", "2026-03-05T00:00:00"}}),
  });
}

// Joins the id suffixes with commas, in row order, so a whole list compares as one string.
std::string ids(const std::vector<const TodoFacts*>& rows) {
  std::string out;
  for (const TodoFacts* row : rows) out += (out.empty() ? "" : ",") + kernel::idSuffix(row->id);
  return out;
}

TEST(Views, RowsOfEachList) {
  const kernel::StatePtr state = sampleState();
  const struct {
    const char* key;
    const char* rows;
  } cases[] = {
      {"all", "late,eve,next,loose,idea,fin"}, {"inbox", "loose"},
      {"today", "late,eve,fin"},               {"evening", "eve"},
      {"upcoming", "next"},                    {"someday", "idea"},
      {"done", "fin,old"},                     {"p:project:garden", "late,next,fin"},
      {"at:place:home", "eve,next"},
  };
  for (const auto& c : cases) EXPECT_EQ(ids(listRows(*state, *listFromKey(c.key), kToday)), c.rows) << c.key;
}

TEST(Views, CountsOpenTodosAndOverdue) {
  const kernel::StatePtr state = sampleState();
  const ListCounts& counts = listCounts(*state, kToday);
  const struct {
    const char* key;
    std::size_t count;
    bool overdue;
  } cases[] = {
      {"all", 5, true},      {"inbox", 1, false},   {"anytime", 1, false},
      {"today", 2, true},    {"evening", 1, false}, {"upcoming", 1, false},
      {"someday", 1, false}, {"done", 0, false},    {"p:project:garden", 2, true},
      {"at:place:home", 2, false}, {"p:project:none", 0, false},
  };
  for (const auto& c : cases) {
    const ListCount count = counts.of(*listFromKey(c.key));
    EXPECT_EQ(count.count, c.count) << c.key;
    EXPECT_EQ(count.overdue, c.overdue) << c.key;
  }
  // The same answer on another day is computed for that day.
  EXPECT_EQ(listCounts(*state, "2026-03-17").of({ListKind::kToday, {}}).count, 3U);
}

TEST(Views, ComputedOncePerStateAndQuery) {
  const kernel::StatePtr state = sampleState();
  // The fields in order are list, today, mode, sort and board.
  ListQuery query{{ListKind::kToday, {}}, kToday, GroupMode::kDay, {}, false};
  const ListView& first = listView(*state, query);
  EXPECT_EQ(&listView(*state, query), &first);
  EXPECT_EQ(&listCounts(*state, kToday), &listCounts(*state, kToday));
  // Today grouped by day gives a day group and then an evening group: 3 rows in all.
  ASSERT_EQ(first.groups.size(), 2U);
  EXPECT_EQ(ids(first.groups[0].rows), "late,fin");  // done today, planned last week
  EXPECT_EQ(first.groups[1].key, "evening");
  EXPECT_EQ(first.rows, 3U);

  // A different sort and mode make a new cache entry. Evening still gets its own group, and
  // descending title puts "Late" before "Finished today".
  ListQuery sorted = query;
  sorted.sort = parseListSort("-title");
  sorted.mode = GroupMode::kNone;
  const ListView& byTitle = listView(*state, sorted);
  EXPECT_NE(&byTitle, &first);
  ASSERT_EQ(byTitle.groups.size(), 2U);
  EXPECT_EQ(ids(byTitle.groups[0].rows), "late,fin");

  // The board always has four status columns, whatever the mode.
  ListQuery board = query;
  board.board = true;
  EXPECT_EQ(listView(*state, board).groups.size(), 4U);

  // A new state starts with an empty cache and sees the change.
  const kernel::StatePtr next = kernel::applyChanges(
      state, {kernel::Change{kernel::ChangeKind::kRec, "item:loose", state->record("item:loose"),
                             std::make_shared<const Json>(todoRecord("item:loose", "Loose", {{"day", kToday}}))}});
  // Planning "loose" for kToday adds it to the new state's Today list, while the older state still
  // reads 3.
  EXPECT_EQ(listView(*next, query).rows, 4U);
  EXPECT_EQ(listView(*state, query).rows, 3U);
}

}  // namespace
}  // namespace nuvra::todos
