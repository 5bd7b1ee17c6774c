#include "core/todos/list_sort.h"

#include <gtest/gtest.h>

#include "core/kernel/ids.h"
#include "core/todos/list_test_support.h"

namespace nuvra::todos {
namespace {

using testing::stateOf;
using testing::todoRecord;

// Each case parses a text, then checks the field, the direction and the parameter sortParam writes
// back, so unknown or malformed text must come back as "manual".
TEST(ListSort, ReadsTheRouteParameter) {
  const struct {
    std::optional<std::string_view> text;
    SortField field;
    bool descending;
    const char* param;
  } cases[] = {
      {std::nullopt, SortField::kManual, false, "manual"}, {"manual", SortField::kManual, false, "manual"},
      {"-manual", SortField::kManual, false, "manual"},    {"day", SortField::kDay, false, "day"},
      {"-created", SortField::kCreated, true, "-created"}, {"title", SortField::kTitle, false, "title"},
      {"-title", SortField::kTitle, true, "-title"},       {"Title", SortField::kManual, false, "manual"},
      {"", SortField::kManual, false, "manual"},           {"--day", SortField::kManual, false, "manual"},
  };
  for (const auto& c : cases) {
    const ListSort sort = parseListSort(c.text);
    EXPECT_EQ(sort.field, c.field) << c.text.value_or("(none)");
    EXPECT_EQ(sort.descending, c.descending) << c.text.value_or("(none)");
    EXPECT_EQ(sortParam(sort), c.param) << c.text.value_or("(none)");
  }
}

std::string sortedIds(const kernel::State& state, std::string_view param) {
  std::vector<const TodoFacts*> rows;
  for (const TodoFacts* todo : orderedTodoFacts(state)) rows.push_back(todo);
  sortRows(rows, parseListSort(param));
  std::string out;
  for (const TodoFacts* row : rows) out += (out.empty() ? "" : ",") + kernel::idSuffix(row->id);
  return out;
}

TEST(ListSort, OrdersByTheFieldWithEmptyValuesLast) {
  Json early = todoRecord("item:e", "Čaj", {{"rank", "a4"}, {"day", "2026-03-02"}});
  early["created"] = "2026-01-05T08:00:00";
  Json sameDay = todoRecord("item:s", "cesta", {{"rank", "a1"}, {"day", "2026-03-02"}});
  sameDay["created"] = "2026-01-03T08:00:00";
  Json late = todoRecord("item:l", "Zebra", {{"rank", "a2"}, {"day", "2026-03-09"}});
  late["created"] = "2026-01-04T08:00:00";
  Json untitled = todoRecord("item:u", "", {{"rank", "a0"}});
  untitled.erase("created");
  Json dateless = todoRecord("item:d", "avto", {{"rank", "a3"}});
  dateless["created"] = "2026-01-02T08:00:00";
  // Ranks a0 to a4 give the manual order u,s,l,d,e. u lacks a title, a day and a creation instant,
  // since its record drops "created"; d lacks a day.
  const kernel::StatePtr state = stateOf({early, sameDay, late, untitled, dateless});

  // For "day", s and e share a day and keep s before e, and u and d have no day and follow in
  // manual order. For "created", d (01-02) precedes s, l and e.
  const struct {
    const char* param;
    const char* order;
  } cases[] = {
      {"manual", "u,s,l,d,e"},
      {"title", "d,s,e,l,u"},   // c before č; the untitled todo last
      {"-title", "l,e,s,d,u"},  // reversed, the untitled todo still last
      {"day", "s,e,l,u,d"},     // equal days keep the manual order; no day last, in manual order
      {"-day", "l,s,e,u,d"},
      {"created", "d,s,l,e,u"},
      {"-created", "e,l,s,d,u"},
  };
  for (const auto& c : cases) EXPECT_EQ(sortedIds(*state, c.param), c.order) << c.param;
}

}  // namespace
}  // namespace nuvra::todos
