#include "core/todos/list_groups.h"

#include <gtest/gtest.h>

#include "core/kernel/ids.h"
#include "core/todos/list_test_support.h"

namespace nuvra::todos {
namespace {

using testing::contextRecord;
using testing::stateOf;
using testing::todoRecord;

// Every grouping call here judges overdue, tomorrow, yesterday and the evening mark against this
// Day.
constexpr const char* kToday = "2026-03-10";

Json timed(const std::string& start) {
  return {{"time", {{"start", start}, {"end", start}, {"allDay", false}, {"source", "zarn"}}}};
}

std::vector<const TodoFacts*> rowsOf(const kernel::State& state) {
  std::vector<const TodoFacts*> rows;
  for (const TodoFacts* todo : orderedTodoFacts(state)) rows.push_back(todo);
  return rows;
}

// "key=label[a,b]; key=label[c]" with todo identifiers shortened to their suffix.
std::string summary(const std::vector<ListGroup>& groups) {
  std::string out;
  for (const ListGroup& group : groups) {
    if (!out.empty()) out += "; ";
    out += group.key + "=" + group.label + "[";
    for (std::size_t i = 0; i < group.rows.size(); ++i) {
      if (i > 0) out += ",";
      out += kernel::idSuffix(group.rows[i]->id);
    }
    out += "]";
  }
  return out;
}

// The kind defaults to All, where no This Evening group is split off.
std::string grouped(const kernel::StatePtr& state, GroupMode mode, ListKind kind = ListKind::kAll) {
  return summary(groupRows(*state, rowsOf(*state), mode, kind, kToday));
}

TEST(ListGroups, ByDay) {
  const kernel::StatePtr state = stateOf({
      todoRecord("item:late1", "Late one", {{"day", "2026-03-05"}, {"rank", "a0"}}),
      todoRecord("item:late2", "Late two", {{"day", "2026-03-01"}, {"rank", "a5"}}),
      todoRecord("item:nine", "At nine", {{"rank", "a3"}}, timed("2026-03-10T09:00:00")),
      todoRecord("item:half", "At half past eight", {{"rank", "a4"}}, timed("2026-03-10T08:30:00")),
      todoRecord("item:plain", "Untimed today", {{"day", "2026-03-10"}, {"rank", "a1"}}),
      todoRecord("item:tmrw", "Tomorrow", {{"day", "2026-03-11"}, {"rank", "a2"}}),
      todoRecord("item:fortn", "In fourteen days", {{"day", "2026-03-24"}}),
      todoRecord("item:month2", "Late March, later", {{"day", "2026-03-30"}, {"rank", "a0"}}),
      todoRecord("item:month1", "Late March", {{"deadline", "2026-03-28"}, {"rank", "a9"}}),
      todoRecord("item:nextyr", "Next year", {{"deadline", "2027-01-05"}}),
      todoRecord("item:nodate", "Someday maybe", Json::object()),
      todoRecord("item:avail", "Available later", {{"day", "2026-03-09"}, {"available", "2026-03-11"}}),
  });
  EXPECT_EQ(grouped(state, GroupMode::kDay),
            "overdue=Overdue[late2,late1]; today=Today[half,nine,plain]; tomorrow=Tomorrow[avail,tmrw]; "
            "2026-03-24=Tue 24. 3.[fortn]; 2026-03=March[month1,month2]; 2027-01=January 2027[nextyr]; "
            "nodate=No date[nodate]");
  const std::vector<ListGroup> groups = groupRows(*state, rowsOf(*state), GroupMode::kDay, ListKind::kAll, kToday);
  // The Overdue group carries the warning and only reorders (keep:), Today and Tomorrow drops set
  // a day, and the last group drops as nodate.
  EXPECT_TRUE(groups.front().warning);
  EXPECT_EQ(groups.front().drop, "keep:overdue");
  EXPECT_EQ(groups[1].drop, "day:2026-03-10");
  EXPECT_EQ(groups[2].drop, "day:2026-03-11");
  EXPECT_EQ(groups.back().drop, "nodate");
}

TEST(ListGroups, TodayKeepsThisEveningLastWhateverTheMode) {
  const kernel::StatePtr state = stateOf({
      todoRecord("item:eve", "Evening", {{"day", "2026-03-10"}, {"evening", "2026-03-10"}, {"rank", "a0"}}),
      todoRecord("item:day", "Day", {{"day", "2026-03-10"}, {"rank", "a1"}}),
      todoRecord("item:old", "Old mark", {{"day", "2026-03-10"}, {"evening", "2026-03-09"}, {"rank", "a2"}}),
  });
  // eve is marked for this evening, so in Today it moves to This Evening under both modes. old's
  // mark is from the day before, so it stays in the main group. In All the mark splits nothing
  // off.
  EXPECT_EQ(grouped(state, GroupMode::kNone, ListKind::kToday), "all=All[day,old]; evening=This Evening[eve]");
  EXPECT_EQ(grouped(state, GroupMode::kDay, ListKind::kToday), "today=Today[day,old]; evening=This Evening[eve]");
  EXPECT_EQ(grouped(state, GroupMode::kNone, ListKind::kAll), "all=All[eve,day,old]");
}

TEST(ListGroups, ByStatus) {
  const kernel::StatePtr state = stateOf({
      todoRecord("item:w", "Waiting", {{"status", "waiting"}, {"rank", "a0"}}),
      todoRecord("item:d1", "Done first", {{"done", "2026-03-09T10:00:00"}, {"rank", "a1"}}),
      todoRecord("item:t", "To do", {{"rank", "a2"}}),
      todoRecord("item:d2", "Done later", {{"done", "2026-03-10T10:00:00"}, {"rank", "a3"}}),
      todoRecord("item:g", "Doing", {{"status", "doing"}, {"rank", "a4"}}),
  });
  EXPECT_EQ(grouped(state, GroupMode::kStatus),
            "doing=Doing[g]; todo=To do[t]; waiting=Waiting[w]; done=Done[d2,d1]");
  EXPECT_EQ(summary(boardColumns(rowsOf(*state))), "todo=To do[t]; doing=Doing[g]; waiting=Waiting[w]; done=Done[d2,d1]");
}

TEST(ListGroups, BoardShowsEveryColumn) {
  const kernel::StatePtr state = stateOf({todoRecord("item:t", "To do")});
  const std::vector<ListGroup> columns = boardColumns(rowsOf(*state));
  EXPECT_EQ(summary(columns), "todo=To do[t]; doing=Doing[]; waiting=Waiting[]; done=Done[]");
  EXPECT_EQ(columns[0].drop, "status:todo");
  EXPECT_EQ(columns[3].drop, "done");
}

TEST(ListGroups, ByProjectThenPlace) {
  const kernel::StatePtr state = stateOf({
      contextRecord("project", "zeta", "Zeta"),
      contextRecord("project", "alpha", "Alpha", {{"status", "Paused"}}),
      contextRecord("project", "cebela", "Čebela"),
      contextRecord("project", "cesta", "Cesta"),
      contextRecord("project", "beta", "Beta", {{"status", "Done"}}),
      contextRecord("project", "old", "Old", {{"archived", "2026-01-01T00:00:00"}}),
      contextRecord("project", "empty", "Empty"),
      contextRecord("place", "hisa", "Hiša", {{"color", "green"}}),
      todoRecord("item:z", "In Zeta", {}, {{"links", {{"project", "project:zeta"}}}}),
      todoRecord("item:a", "In Alpha", {}, {{"links", {{"project", "project:alpha"}}}}),
      todoRecord("item:c1", "In Čebela", {}, {{"links", {{"project", "project:cebela"}}}}),
      todoRecord("item:c2", "In Cesta", {}, {{"links", {{"project", "project:cesta"}}}}),
      todoRecord("item:b", "In Beta", {}, {{"links", {{"project", "project:beta"}}}}),
      todoRecord("item:h", "At home", {}, {{"links", {{"place", "place:hisa"}}}}),
      todoRecord("item:gone", "Project deleted, place kept", {},
                 {{"links", {{"project", "project:deleted"}, {"place", "place:hisa"}}}}),
      todoRecord("item:arch", "In an archived project", {}, {{"links", {{"project", "project:old"}}}}),
      todoRecord("item:none", "Loose", {}),
  });
  EXPECT_EQ(grouped(state, GroupMode::kProject),
            "p:cesta=Cesta[c2]; p:cebela=Čebela[c1]; p:zeta=Zeta[z]; p:alpha=Alpha[a]; p:beta=Beta[b]; "
            "at:hisa=Hiša[gone,h]; noproject=No project[arch,none]");
  const std::vector<ListGroup> groups = groupRows(*state, rowsOf(*state), GroupMode::kProject, ListKind::kAll, kToday);
  // The drop prefixes the record identifier, the route uses the slug, groups[5] is the place
  // group, and No project drops with an empty identifier.
  EXPECT_EQ(groups.front().drop, "project:project:cesta");
  EXPECT_EQ(groups.front().route, "#/todos/p/cesta");
  EXPECT_EQ(groups[5].color, "green");
  EXPECT_EQ(groups.back().drop, "project:");
}

TEST(ListGroups, ByHeading) {
  const Json settings = {{"id", "settings:main"}, {"type", "settings"}, {"slug", "main"}, {"title", "Settings"},
                         {"nuvraTodo", {{"projects", Json::array({
                             {{"id", "project:q"}, {"tags", Json::array()},
                              {"headings", Json::array({{{"id", "h1"}, {"title", "Plan"}},
                                                        {{"id", "h2"}, {"title", "Build"}}})}},
                         })}}}};
  const kernel::StatePtr state = stateOf({
      settings,
      todoRecord("item:b", "Build it", {{"heading", {{"project", "project:q"}, {"id", "h2"}}}, {"rank", "a0"}},
                 {{"links", {{"project", "project:q"}}}}),
      todoRecord("item:p", "Plan it", {{"heading", {{"project", "project:q"}, {"id", "h1"}}}, {"rank", "a1"}},
                 {{"links", {{"project", "project:q"}}}}),
      todoRecord("item:moved", "Moved away", {{"heading", {{"project", "project:q"}, {"id", "h1"}}}, {"rank", "a2"}},
                 {{"links", {{"project", "project:r"}}}}),
      todoRecord("item:gone", "Heading removed", {{"heading", {{"project", "project:q"}, {"id", "h9"}}}, {"rank", "a3"}},
                 {{"links", {{"project", "project:q"}}}}),
  });
  EXPECT_EQ(grouped(state, GroupMode::kHeading),
            "heading:project:q/h1=Plan[p]; heading:project:q/h2=Build[b]; noheading=No heading[moved,gone]");
}

TEST(ListGroups, ByCompletionDay) {
  const kernel::StatePtr state = stateOf({
      todoRecord("item:m", "Morning", {{"done", "2026-03-10T09:00:00"}, {"rank", "a0"}}),
      todoRecord("item:e", "Evening", {{"done", "2026-03-10T18:00:00"}, {"rank", "a1"}}),
      todoRecord("item:y", "Yesterday", {{"done", "2026-03-09T12:00:00"}}),
      todoRecord("item:s", "Sunday", {{"done", "2026-03-01T10:00:00"}}),
      todoRecord("item:open", "Open"),
  });
  EXPECT_EQ(grouped(state, GroupMode::kCompleted, ListKind::kDone),
            "2026-03-10=Today[e,m]; 2026-03-09=Yesterday[y]; 2026-03-01=Sun 1. 3.[s]");
}

TEST(ListGroups, ChoosingTheMode) {
  const struct {
    ListKind kind;
    std::optional<std::string_view> route;
    std::optional<std::string_view> stored;
    GroupMode mode;
  } cases[] = {
      {ListKind::kAll, std::nullopt, std::nullopt, GroupMode::kProject},
      {ListKind::kInbox, std::nullopt, std::nullopt, GroupMode::kNone},
      {ListKind::kToday, std::nullopt, std::nullopt, GroupMode::kDay},
      {ListKind::kUpcoming, std::nullopt, std::nullopt, GroupMode::kDay},
      {ListKind::kSomeday, std::nullopt, std::nullopt, GroupMode::kProject},
      {ListKind::kPlace, std::nullopt, std::nullopt, GroupMode::kStatus},
      {ListKind::kProject, std::nullopt, std::nullopt, GroupMode::kNone},
      {ListKind::kProject, "heading", std::nullopt, GroupMode::kHeading},
      {ListKind::kProject, std::nullopt, "heading", GroupMode::kNone},
      {ListKind::kToday, std::nullopt, "status", GroupMode::kStatus},
      {ListKind::kToday, "none", "status", GroupMode::kNone},
      {ListKind::kToday, "bogus", "status", GroupMode::kStatus},
      {ListKind::kToday, "completed", "bogus", GroupMode::kDay},
      {ListKind::kDone, "project", "status", GroupMode::kCompleted},
  };
  // A stored heading shows as none; an unknown route name falls through to the stored mode.
  // completed is refused from a route, so Today's default wins over the unknown stored name. Done
  // ignores both.
  for (const auto& c : cases) {
    // The message names the failing case, with - for an absent choice.
    EXPECT_EQ(chooseGroupMode(c.kind, c.route, c.stored), c.mode)
        << kindName(c.kind) << " " << c.route.value_or("-") << " " << c.stored.value_or("-");
  }
}

}  // namespace
}  // namespace nuvra::todos
