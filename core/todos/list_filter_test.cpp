#include "core/todos/list_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/todos/list_facts.h"
#include "core/todos/list_test_support.h"
#include "core/todos/todo_index.h"

namespace nuvra::todos {
namespace {

using testing::contextRecord;
using testing::stateOf;
using testing::todoRecord;

// The day, overdue, this-month and created cases below depend on this day, so changing it changes
// their expected results.
constexpr const char* kToday = "2026-03-11";  // a Wednesday

// Each clause as read: "?" + raw for an unknown one, else written back.
std::string readBack(std::string_view text) {
  const Filter filter = parseFilter(text, kToday);
  // A too-long filter carries no clauses, so it gets its own marker rather than the empty string
  // that the empty filter already yields.
  if (filter.tooLong) return "TOO LONG";
  std::string out;
  for (const FilterClause& clause : filter.clauses) {
    if (!out.empty()) out += " | ";
    // Known clauses are rewritten from their parsed parts, which shows normalising such as dropped
    // duplicates and removed quotes; unknown ones keep their raw text behind a '?'.
    out += clause.known ? writeClause(clause) : "?" + clause.raw;
  }
  return out;
}

// Joins n copies of part with separator between them; n of 0 gives an empty string. Builds the
// inputs at and just past the limits.
std::string repeat(const std::string& part, std::size_t n, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += (i > 0 ? separator : "") + part;
  return out;
}

// The last six cases probe the limits. 20 clauses pass and 21 do not. 50 repeated values pass and
// collapse to one while 51 fail, so the value limit is counted before duplicates are dropped. A
// 2047-character filter ("tag:" plus 2043) passes and a 2049-character one fails, against
// kMaxFilterLength of 2048.
TEST(ListFilter, ParsesValidatesAndWritesBack) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"status:waiting;-project:none", "status:waiting | -project:none"},
      {"status:waiting,doing,waiting", "status:waiting,doing"},  // duplicates dropped
      {"tag:\"two words\",plain", "tag:\"two words\",plain"},
      {"tag:\"say \\\"hi\\\" \\\\ now\"", "tag:\"say \\\"hi\\\" \\\\ now\""},
      {"tag:\"plain\"", "tag:plain"},  // quotes only where needed
      {"tag:čaj", "tag:čaj"},
      {"heading:\"project:q/h1\"", "heading:\"project:q/h1\""},
      {"estimate:>30,<5,10..20,15,none", "estimate:>30,<5,10..20,15,none"},
      {"estimate:\">3\"", "estimate:>3"},
      {"estimate:abc", "?estimate:abc"},
      {"estimate:5..", "?estimate:5.."},
      {"reminder:yes", "reminder:yes"},
      {"reminder:maybe", "?reminder:maybe"},
      {"day:today,overdue,none", "day:today,overdue,none"},
      {"day:2026-03-01..2026-03-31", "day:2026-03-01..2026-03-31"},
      {"day:..this-week", "day:..this-week"},
      {"day:2026-03-31..2026-03-01", "?day:2026-03-31..2026-03-01"},  // first after second
      {"day:..", "?day:.."},
      {"day:2026-03-01..2026-03-02..2026-03-03", "?day:2026-03-01..2026-03-02..2026-03-03"},
      {"day:someday", "?day:someday"},
      {"day:2026-02-30", "?day:2026-02-30"},
      {"colour:red", "?colour:red"},   // names no field
      {"Status:todo", "?Status:todo"},  // key must be lower case
      {"status", "?status"},           // no ":"
      {"status:", "?status:"},         // empty value
      {"status:a,,b", "?status:a,,b"},
      {"tag:\"open", "?tag:\"open"},         // unterminated quote
      {"tag:\"a\"b", "?tag:\"a\"b"},         // text after the closing quote
      {"tag:\"a;b\";status:todo", "tag:\"a;b\" | status:todo"},  // ";" inside quotes
      {";;status:todo;", "status:todo"},
      {repeat("status:todo", 20, ";"), repeat("status:todo", 20, " | ")},
      {repeat("status:todo", 21, ";"), "TOO LONG"},
      {"tag:" + repeat("a", 50, ","), "tag:a"},
      {"tag:" + repeat("a", 51, ","), "TOO LONG"},
      {"tag:" + std::string(2043, 'x'), "tag:" + std::string(2043, 'x')},
      {"tag:" + std::string(2045, 'x'), "TOO LONG"},
  };
  for (const auto& c : cases) {
    // Only the first 80 characters are traced, so the long limit inputs do not flood the failure
    // output.
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(readBack(c.text), c.expected);
  }
}

// Unknown clauses, even one with a bad quote, come back byte for byte from writeFilter, so a
// filter keeps the parts it cannot read.
TEST(ListFilter, WritesUnknownClausesAsTheirRawText) {
  const Filter filter = parseFilter("colour:red;-status:done;tag:\"a\"b", kToday);
  EXPECT_EQ(writeFilter(filter.clauses), "colour:red;-status:done;tag:\"a\"b");
}

// ASCII letters, digits, '.', '_', '@', '-' and non-ASCII letters stay plain, and so does ">5"; a
// space, ',', ':', a lone '<' and the non-ASCII dash force quotes. Inside quotes, '"' and '\' are
// escaped with a backslash.
TEST(ListFilter, QuotesValuesThatAreNotPlain) {
  const struct {
    std::string value;
    std::string written;
  } cases[] = {{"a.b_c@d-e", "a.b_c@d-e"}, {">5", ">5"},        {"a b", "\"a b\""}, {"a,b", "\"a,b\""},
               {"a:b", "\"a:b\""},          {"<", "\"<\""},       {"say\"", "\"say\\\"\""},
               {"back\\", "\"back\\\\\""},  {"žaba", "žaba"},     {"a–b", "\"a–b\""}};
  for (const auto& c : cases) EXPECT_EQ(writeFilterValue(c.value), c.written) << c.value;
}

// Areas A (tags home) and B, project Q in area A tagged client with a
// heading, a place, a person and todos that each show one field.
kernel::StatePtr sample() {
  Json settings = {{"id", "settings:main"},
                   {"type", "settings"},
                   {"nuvraTodo",
                    {{"areas", {{{"id", "A"}, {"name", "Alpha"}, {"tags", {"home"}}}, {{"id", "B"}, {"name", "Beta"}}}},
                     {"projects", {{{"id", "project:q"}, {"area", "A"}, {"tags", {"client"}},
                                    {"headings", {{{"id", "h1"}, {"title", "Plan"}}}}}}}}}};
  const Json inQ = {{"links", {{"project", "project:q"}, {"people", Json::array()}}}};
  return stateOf({
      settings,
      contextRecord("project", "q", "Quarry"),
      contextRecord("place", "shop", "Shop"),
      todoRecord("item:inq", "Inherits from Q", {{"rank", "a0"}, {"heading", {{"project", "project:q"}, {"id", "h1"}}}},
                 inQ),
      todoRecord("item:own", "Own tag", {{"rank", "a1"}, {"tags", {"Urgent"}}, {"area", "B"}, {"priority", "high"}}),
      todoRecord("item:day", "Planned", {{"rank", "a2"}, {"day", "2026-03-11"}, {"estimate", 30}, {"someday", false}}),
      todoRecord("item:late", "Late", {{"rank", "a3"}, {"day", "2026-03-02"}, {"deadline", "2026-03-20"}}),
      todoRecord("item:wait", "Waiting", {{"rank", "a4"}, {"status", "waiting"}, {"estimate", 5}, {"someday", true}},
                 {{"links", {{"place", "place:shop"}, {"people", {"person:ana"}}}}}),
      todoRecord("item:blk", "Blocked", {{"rank", "a5"}, {"blockedBy", {"item:wait"}}, {"repeat", "daily"}},
                 {{"reminders", {{{"key", "r1"}, {"at", "2026-03-12T09:00"}}}}, {"created", "2025-12-31T10:00:00"}}),
      todoRecord("item:fin", "Finished", {{"rank", "a6"}, {"done", "2026-03-10T08:00:00"}, {"priority", "low"}}),
  });
}

std::string kept(const kernel::State& state, std::string_view text) {
  const Filter filter = parseFilter(text, kToday);
  const FilterMatcher matcher(state, filter.clauses, kToday);
  std::string out;
  for (const TodoFacts* todo : orderedTodoFacts(state)) {
    if (matcher.matches(*todo)) out += (out.empty() ? "" : " ") + todo->id.substr(5);
  }
  return out;
}

// The same for facts held outside the todo index, which the filter reads
// from the stored record itself.
std::string keptOutsideIndex(const kernel::State& state, std::string_view text) {
  const Filter filter = parseFilter(text, kToday);
  const FilterMatcher matcher(state, filter.clauses, kToday);
  std::string out;
  for (const TodoFacts* todo : orderedTodoFacts(state)) {
    TodoFacts copy = *todo;
    copy.info = nullptr;
    if (matcher.matches(copy)) out += (out.empty() ? "" : " ") + todo->id.substr(5);
  }
  return out;
}

// Inherited values count: area:A and tag:home reach inq only through project q. Number ranges
// include both ends, so estimate:5..30 keeps both 5 and 30. With today 2026-03-11, overdue keeps
// late (day 2026-03-02). A clause with an unterminated quote is unknown and keeps everything.
TEST(ListFilter, MatchesEveryField) {
  const kernel::StatePtr state = sample();
  const struct {
    std::string filter;
    std::string kept;
  } cases[] = {
      {"", "inq own day late wait blk fin"},
      {"area:A", "inq"},  // through its project
      {"area:B", "own"},
      {"area:none", "day late wait blk fin"},
      {"tag:home", "inq"},  // the area's tag, inherited through the project
      {"tag:client,urgent", "inq own"},
      {"-tag:client", "own day late wait blk fin"},
      {"tag:none", "day late wait blk fin"},
      {"heading:\"project:q/h1\"", "inq"},
      {"someday:yes", "wait"},
      {"someday:no", "inq own day late blk fin"},
      {"blocked:yes", "blk"},
      {"priority:normal", "inq day late wait blk"},  // absent reads as normal
      {"priority:high,low", "own fin"},
      {"estimate:>10", "day"},
      {"estimate:<10", "wait"},
      {"estimate:5..30", "day wait"},
      {"estimate:30", "day"},
      {"estimate:none", "inq own late blk fin"},
      {"status:waiting", "wait"},
      {"-status:todo", "wait fin"},
      {"project:q", "inq"},
      {"-project:none", "inq"},
      {"place:shop", "wait"},
      {"person:ana", "wait"},
      {"person:none", "inq own day late blk fin"},
      {"reminder:yes", "blk"},
      {"repeat:yes", "blk"},
      {"day:today", "day"},
      {"day:overdue", "late"},
      {"day:none", "inq own wait blk fin"},
      {"day:today,overdue", "day late"},
      {"day:2026-03-01..2026-03-05", "late"},
      {"day:..2026-03-11", "day late"},
      {"deadline:this-month", "late"},
      {"created:2025-12-31..2025-12-31", "blk"},
      {"created:last-30-days", ""},
      {"created:this-year", "inq own day late wait fin"},
      {"done:2026-03-10..2026-03-10", "fin"},
      {"status:waiting;-project:none", ""},
      {"status:todo;day:none", "inq own blk"},
      {"colour:red;status:waiting", "wait"},  // an unknown clause filters nothing
      {"status:\"waiting", "inq own day late wait blk fin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(kept(*state, c.filter), c.kept);
    // Prerequisites are known only through the index.
    if (c.filter.rfind("blocked:", 0) != 0) EXPECT_EQ(keptOutsideIndex(*state, c.filter), c.kept) << "outside the index";
  }
}

// Only label, op and values are compared, not the tooltip. A negated none reads "is set", and
// -reminder:yes is worded like reminder:no. Dates in today's year omit the year, while 2025-12-30
// shows it, and decimals take a comma, as in 1,5.
TEST(ListFilter, WordsChips) {
  const kernel::StatePtr state = sample();
  const struct {
    std::string clause;
    std::string chip;  // label | op | values
  } cases[] = {
      {"status:waiting", "Status | is | Waiting"},
      {"-project:none", "Project | is set | "},
      {"project:none", "Project | is empty | "},
      {"project:q", "Project | is | Quarry"},
      {"-status:todo,doing,waiting", "Status | is not | To do, Doing +1"},
      {"tag:home,client", "Tag (including inherited) | include any of | home, client"},
      {"-tag:home", "Tag (including inherited) | include none of | home"},
      {"reminder:yes", "Has reminder |  | "},
      {"reminder:no", "Has reminder | : | no"},
      {"-reminder:yes", "Has reminder | : | no"},
      {"day:this-week", "When | is | this week"},
      {"-day:today,overdue", "When | is not | today +1"},
      {"day:2026-10-01..2026-10-31", "When | is | 1. 10.\xE2\x80\x93" "31. 10."},
      {"day:2025-12-30..", "When | is | from 30. 12. 2025"},
      {"day:..2026-01-02", "When | is | until 2. 1."},
      {"estimate:>1.5", "Estimate (minutes) | is | more than 1,5"},
      {"estimate:5..10", "Estimate (minutes) | is | 5\xE2\x80\x93" "10"},
      {"area:A", "Area | is | Alpha"},
      {"heading:\"project:q/h1\"", "Heading | is | Quarry \xC2\xB7 Plan"},
      {"priority:high", "Priority | is | High"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clause);
    const Filter filter = parseFilter(c.clause, kToday);
    // clauseChip words known clauses, so a case stops here unless its text parses as exactly one
    // known clause.
    ASSERT_EQ(filter.clauses.size(), 1u);
    ASSERT_TRUE(filter.clauses[0].known);
    const ClauseChip chip = clauseChip(*state, filter.clauses[0], kToday);
    EXPECT_EQ(chip.label + " | " + chip.op + " | " + chip.values, c.chip);
  }
}

}  // namespace
}  // namespace nuvra::todos
