#include "core/todos/list_membership.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

#include "core/todos/list_test_support.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// Every case is judged against this single day; words such as yesterday and tomorrow in case names
// are relative to it.
constexpr const char* kDay = "2026-03-10";
// Each list kind appears here once, including one project and one place key, so every membership
// case probes the whole set.
const char* const kLists[] = {"all",     "inbox",   "anytime", "today",         "evening",
                              "upcoming", "someday", "done",    "p:project:q", "at:place:h"};

struct MembershipCase {
  const char* name;
  const char* task;   // task fields
  const char* extra;  // other record fields
  const char* lists;  // the lists it belongs to on kDay
};

// Splits on whitespace into a set, so an empty lists string means no lists at all and repeated
// words collapse.
std::set<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> out;
  for (std::string word; in >> word;) out.insert(word);
  return out;
}

// Writes the view into the caller's object and returns facts derived from it; callers keep that
// view in scope while they use the facts.
TodoFacts factsFor(const MembershipCase& c, TodoView& view) {
  view = makeTodoView(testing::todoRecord("item:t", "Todo", Json::parse(c.task), Json::parse(c.extra)));
  return todoFacts(view);
}

class ListMembership : public ::testing::TestWithParam<MembershipCase> {};

// Checks both directions: membership in each listed key and absence from every other key in
// kLists.
TEST_P(ListMembership, BelongsToExactlyTheseLists) {
  const MembershipCase& c = GetParam();
  TodoView view;
  const TodoFacts todo = factsFor(c, view);
  const std::set<std::string> expected = words(c.lists);
  for (const char* key : kLists) {
    // Dereferenced without a check: every key in kLists is also among the keys KeysReadBack
    // expects to parse.
    const ListRef list = *listFromKey(key);
    EXPECT_EQ(isListMember(todo, list, kDay), expected.count(key) == 1) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListMembership,
    ::testing::Values(
        MembershipCase{"no dates", "{}", "{}", "all inbox anytime"},
        MembershipCase{"planned yesterday", R"({"day":"2026-03-09"})", "{}", "all today"},
        MembershipCase{"planned today", R"({"day":"2026-03-10"})", "{}", "all today"},
        MembershipCase{"planned tomorrow", R"({"day":"2026-03-11"})", "{}", "all upcoming"},
        MembershipCase{"timed today",
                       "{}", R"({"time":{"start":"2026-03-10T09:00:00","end":"2026-03-10T09:30:00","allDay":false,"source":"zarn"}})",
                       "all today"},
        MembershipCase{"today, available tomorrow", R"({"day":"2026-03-10","available":"2026-03-11"})", "{}",
                       "all upcoming"},
        MembershipCase{"today, available tomorrow, due today",
                       R"({"day":"2026-03-10","available":"2026-03-11","deadline":"2026-03-10"})", "{}",
                       "all today upcoming"},
        MembershipCase{"today, available today", R"({"day":"2026-03-10","available":"2026-03-10"})", "{}",
                       "all today"},
        MembershipCase{"available yesterday without a day", R"({"available":"2026-03-09"})", "{}",
                       "all inbox anytime"},
        MembershipCase{"available tomorrow without a day", R"({"available":"2026-03-11"})", "{}",
                       "all inbox anytime upcoming"},
        MembershipCase{"only a deadline next week", R"({"deadline":"2026-03-17"})", "{}",
                       "all inbox anytime upcoming"},
        MembershipCase{"only a deadline today", R"({"deadline":"2026-03-10"})", "{}",
                       "all inbox anytime today"},
        MembershipCase{"deadline passed, planned later", R"({"day":"2026-03-12","deadline":"2026-03-09"})", "{}",
                       "all today upcoming"},
        MembershipCase{"someday", R"({"someday":true})", "{}", "all someday"},
        MembershipCase{"someday due today", R"({"someday":true,"deadline":"2026-03-10"})", "{}",
                       "all someday today"},
        MembershipCase{"someday planned today", R"({"someday":true,"day":"2026-03-10"})", "{}", "all someday"},
        MembershipCase{"someday due next week", R"({"someday":true,"deadline":"2026-03-17"})", "{}",
                       "all someday"},
        MembershipCase{"this evening", R"({"day":"2026-03-10","evening":"2026-03-10"})", "{}",
                       "all today evening"},
        MembershipCase{"evening mark today, planned tomorrow", R"({"day":"2026-03-11","evening":"2026-03-10"})",
                       "{}", "all upcoming"},
        MembershipCase{"evening mark of yesterday", R"({"day":"2026-03-10","evening":"2026-03-09"})", "{}",
                       "all today"},
        MembershipCase{"evening, available tomorrow",
                       R"({"day":"2026-03-10","evening":"2026-03-10","available":"2026-03-11"})", "{}",
                       "all upcoming"},
        MembershipCase{"evening, available tomorrow, due today",
                       R"({"day":"2026-03-10","evening":"2026-03-10","available":"2026-03-11","deadline":"2026-03-10"})",
                       "{}", "all today evening upcoming"},
        MembershipCase{"someday with an evening mark",
                       R"({"someday":true,"day":"2026-03-10","evening":"2026-03-10"})", "{}", "all someday"},
        MembershipCase{"done today without a day", R"({"done":"2026-03-10T09:00:00"})", "{}",
                       "all inbox anytime done"},
        MembershipCase{"done yesterday, planned yesterday",
                       R"({"done":"2026-03-09T18:00:00","day":"2026-03-09"})", "{}", "all today done"},
        MembershipCase{"in a project", "{}", R"({"links":{"project":"project:q"}})", "all inbox anytime p:project:q"},
        MembershipCase{"at a place in a project", "{}",
                       R"({"links":{"project":"project:q","place":"place:h"}})",
                       "all inbox anytime p:project:q at:place:h"},
        MembershipCase{"archived", R"({"day":"2026-03-10"})",
                       R"({"archived":"2026-03-01T10:00:00","links":{"project":"project:q"}})", ""}),
    [](const auto& info) {
      // gtest parameter names may hold only letters, digits and underscores, so every other
      // character of the case name becomes an underscore.
      std::string name = info.param.name;
      for (char& c : name) {
        // The cast keeps isalnum defined for bytes above 127, such as the bytes of non-ASCII
        // characters.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

struct ShownCase {
  const char* name;
  const char* task;
  const char* list;
  bool shown;
  bool counted;
};

TEST(ListMembership, DoneTodosStayOnlyOnTheDayTheyWereDone) {
  const ShownCase cases[] = {
      {"open and overdue", R"({"day":"2026-03-01"})", "today", true, true},
      {"done today, planned last week", R"({"day":"2026-03-01","done":"2026-03-10T07:00:00"})", "today", true,
       false},
      {"done yesterday, planned last week", R"({"day":"2026-03-01","done":"2026-03-09T07:00:00"})", "today",
       false, false},
      {"done long ago without a day", R"({"done":"2025-01-09T07:00:00"})", "inbox", false, false},
      {"done long ago in the Done list", R"({"done":"2025-01-09T07:00:00"})", "done", true, false},
      {"done today in All", R"({"done":"2026-03-10T23:59:00"})", "all", true, false},
      {"waiting counts", R"({"status":"waiting"})", "inbox", true, true},
  };
  for (const ShownCase& c : cases) {
    TodoView view;
    // The extra fields are empty and the lists string is unused here, so only the task JSON
    // varies.
    const TodoFacts todo = factsFor({c.name, c.task, "{}", ""}, view);
    const ListRef list = *listFromKey(c.list);
    EXPECT_EQ(isShownInList(todo, list, kDay), c.shown) << c.name;
    EXPECT_EQ(countsInList(todo, list, kDay), c.counted) << c.name;
  }
}

// The expected dates take the deadline whenever one is set, and take availability over a planned
// day in the rows that have both. Overdue means an effective date strictly before kDay.
TEST(ListMembership, EffectiveDateAndOverdue) {
  const struct {
    const char* task;
    const char* date;
    bool overdue;
  } cases[] = {
      {"{}", "", false},
      {R"({"day":"2026-03-09"})", "2026-03-09", true},
      {R"({"deadline":"2026-03-12"})", "2026-03-12", false},
      {R"({"day":"2026-03-12","deadline":"2026-03-09"})", "2026-03-09", true},
      {R"({"day":"2026-03-01","available":"2026-03-11"})", "2026-03-11", false},
      {R"({"available":"2026-03-11"})", "2026-03-11", false},
      {R"({"day":"2026-03-01","available":"2026-03-20","deadline":"2026-03-15"})", "2026-03-15", false},
      {R"({"available":"2026-03-01","deadline":"2026-03-05"})", "2026-03-05", true},
  };
  for (const auto& c : cases) {
    TodoView view;
    const TodoFacts todo = factsFor({"", c.task, "{}", ""}, view);
    EXPECT_EQ(effectiveDate(todo), c.date) << c.task;
    // An empty effective date, as in the first row, is never overdue.
    EXPECT_EQ(isOverdue(todo, kDay), c.overdue) << c.task;
  }
}

}  // namespace
}  // namespace nuvra::todos
