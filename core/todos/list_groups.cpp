#include "core/todos/list_groups.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <utility>

#include "core/dates/calendar.h"
#include "core/dates/labels.h"
#include "core/todos/list_contexts.h"
#include "core/todos/list_headings.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

using Rows = std::vector<const TodoFacts*>;

constexpr int kDayGroups = 15;  // today and the fourteen days after it

struct ModeInfo {
  GroupMode mode;
  std::string_view name;
  std::string_view label;
};

// The completed entry has no label, and groupModeNamed never returns it, so only chooseGroupMode
// selects it for the Done list.
constexpr std::array<ModeInfo, 6> kModes = {{
    {GroupMode::kProject, "project", "Project"},
    {GroupMode::kDay, "day", "Day"},
    {GroupMode::kStatus, "status", "Status"},
    {GroupMode::kHeading, "heading", "Heading"},
    {GroupMode::kNone, "none", "None"},
    {GroupMode::kCompleted, "completed", ""},
}};

ListGroup group(std::string key, std::string label, std::string drop, Rows rows = {}) {
  ListGroup out;
  out.key = std::move(key);
  out.label = std::move(label);
  out.drop = std::move(drop);
  out.rows = std::move(rows);
  return out;
}

void keepFilled(std::vector<ListGroup>& groups, ListGroup next) {
  if (!next.rows.empty()) groups.push_back(std::move(next));
}

// Later completion first; ties keep todo order.
void sortDone(Rows& rows) {
  // Compares done strings, so the later ISO-style timestamp comes first and rows with an empty
  // done go last; the stable sort keeps list order among equal values.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TodoFacts* a, const TodoFacts* b) { return a->done > b->done; });
}

// Todos with a clock time first, by time; the others after, in their order.
bool timeLess(const TodoFacts* a, const TodoFacts* b) {
  // Two untimed rows compare equal, so a stable sort leaves them in their incoming order.
  if (a->time.empty() != b->time.empty()) return !a->time.empty();
  return a->time < b->time;
}

std::vector<ListGroup> groupByNone(const Rows& rows) {
  std::vector<ListGroup> groups;
  keepFilled(groups, group("all", "All", "keep:all", rows));
  return groups;
}

std::vector<ListGroup> groupByCompletion(const Rows& rows, std::string_view today) {
  Rows done;
  for (const TodoFacts* row : rows) {
    if (row->isDone()) done.push_back(row);
  }
  sortDone(done);
  const std::string yesterday = addDays(today, -1);
  std::vector<ListGroup> groups;
  for (const TodoFacts* row : done) {
    // A group opens whenever the day differs from the last group's key, so a day's rows must be
    // adjacent after sortDone, or that day would get a second group.
    if (groups.empty() || groups.back().key != row->doneDay) {
      const std::string& day = row->doneDay;
      const std::string label = day == today       ? "Today"
                                : day == yesterday ? "Yesterday"
                                : isRealDay(day)   ? shortDayLabel(day, today)
                                                   : "No date";
      groups.push_back(group(day, label, "keep:" + day));
    }
    groups.back().rows.push_back(row);
  }
  return groups;
}

std::vector<ListGroup> groupByStatus(const Rows& rows) {
  std::vector<ListGroup> groups = {group("doing", "Doing", "status:doing"),
                                   group("todo", "To do", "status:todo"),
                                   group("waiting", "Waiting", "status:waiting"),
                                   group("done", "Done", "done")};
  for (const TodoFacts* row : rows) {
    const std::string& status = row->status;
    const std::size_t at = status == "doing" ? 0 : status == "todo" ? 1 : status == "waiting" ? 2 : 3;
    groups[at].rows.push_back(row);
  }
  sortDone(groups[3].rows);
  std::vector<ListGroup> filled;
  for (ListGroup& next : groups) keepFilled(filled, std::move(next));
  return filled;
}

// Projects come first, then places, then No project. A row's index is its project's position, or
// the project count plus its place's position, or the last group. A project wins over a place.
// Example: with 2 projects and 3 places, place 1 is group 3 and No project is group 5.
std::vector<ListGroup> groupByProject(const kernel::State& state, const Rows& rows) {
  const ListContexts& contexts = listContexts(state);
  const std::size_t projects = contexts.projects.size();
  std::vector<ListGroup> groups;
  groups.reserve(projects + contexts.places.size() + 1);
  for (const ListContext& project : contexts.projects) {
    ListGroup next = group("p:" + project.slug, project.label, "project:" + project.id);
    next.color = project.color;
    next.route = listRoute(ListKind::kProject, project.slug);
    groups.push_back(std::move(next));
  }
  for (const ListContext& place : contexts.places) {
    ListGroup next = group("at:" + place.slug, place.label, "keep:at:" + place.slug);
    next.color = place.color;
    next.route = listRoute(ListKind::kPlace, place.slug);
    groups.push_back(std::move(next));
  }
  groups.push_back(group("noproject", "No project", "project:"));
  for (const TodoFacts* row : rows) {
    std::size_t at = groups.size() - 1;
    if (const auto project = contexts.projectAt.find(row->project); project != contexts.projectAt.end()) {
      at = project->second;
    } else if (const auto place = contexts.placeAt.find(row->place); place != contexts.placeAt.end()) {
      at = projects + place->second;
    }
    groups[at].rows.push_back(row);
  }
  std::vector<ListGroup> filled;
  for (ListGroup& next : groups) keepFilled(filled, std::move(next));
  return filled;
}

std::vector<ListGroup> groupByHeading(const kernel::State& state, const Rows& rows) {
  std::vector<ListGroup> groups;
  std::unordered_map<std::string, std::size_t> at;
  for (const ProjectHeading& heading : configuredHeadings(state)) {
    const std::string headingKey = heading.project + "/" + heading.id;
    // A repeated project/id keeps its first group; a heading with no title shows its id.
    if (at.count(headingKey) != 0) continue;
    at.emplace(headingKey, groups.size());
    const std::string key = "heading:" + headingKey;
    groups.push_back(group(key, heading.title.empty() ? heading.id : heading.title, "keep:" + key));
  }
  groups.push_back(group("noheading", "No heading", "keep:noheading"));
  for (const TodoFacts* row : rows) {
    std::size_t index = groups.size() - 1;
    // A row whose record is missing, or whose headingKeyOf result names no configured heading,
    // falls into No heading.
    const kernel::RecordPtr record = state.record(row->id);
    if (record) {
      const auto found = at.find(headingKeyOf(*record));
      if (found != at.end()) index = found->second;
    }
    groups[index].rows.push_back(row);
  }
  std::vector<ListGroup> filled;
  for (ListGroup& next : groups) keepFilled(filled, std::move(next));
  return filled;
}

// A month written YYYY-MM whose month is 1 to 12; 0 otherwise.
int monthNumber(const std::string& date) {
  if (date.size() < 7 || date[4] != '-') return 0;
  for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
    if (date[i] < '0' || date[i] > '9') return 0;
  }
  // Example: "2026-07-15" gives 7; "2026-13-01" passes the digit checks but gives 0.
  const int month = (date[5] - '0') * 10 + (date[6] - '0');
  return month >= 1 && month <= 12 ? month : 0;
}

// Before today is overdue, today and the next 14 days get one group each, later dates group by
// YYYY-MM, and empty or unreadable dates go to No date. All comparisons are on strings. Example,
// today 2026-03-11: 2026-03-02 is overdue, 2026-03-12 is Tomorrow, 2026-03-25 is the last day
// group and 2026-04-02 goes to 2026-04.
std::vector<ListGroup> groupByDay(const Rows& rows, std::string_view today) {
  std::array<std::string, kDayGroups> days;
  for (int i = 0; i < kDayGroups; ++i) days[i] = addDays(today, i);
  std::vector<std::pair<std::string, const TodoFacts*>> overdue;
  std::array<Rows, kDayGroups> byDay;
  std::map<std::string, std::vector<std::pair<std::string, const TodoFacts*>>> byMonth;
  Rows undated;
  for (const TodoFacts* row : rows) {
    std::string date = effectiveDate(*row);
    if (date.empty()) {
      undated.push_back(row);
    } else if (date < days.front()) {
      overdue.emplace_back(std::move(date), row);
    } else if (date <= days.back()) {
      // days is in ascending order, so lower_bound finds the slot; only the first ten characters
      // are looked up, so extra text after the day is ignored.
      const auto day = std::lower_bound(days.begin(), days.end(), date.substr(0, 10));
      byDay[static_cast<std::size_t>(day - days.begin())].push_back(row);
    } else if (monthNumber(date) != 0) {
      std::string month = date.substr(0, 7);
      byMonth[month].emplace_back(std::move(date), row);
    } else {
      undated.push_back(row);
    }
  }
  // Sorts by the full date string, then by timeLess, and keeps input order on full ties.
  const auto byDate = [](std::vector<std::pair<std::string, const TodoFacts*>>& dated) {
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return timeLess(a.second, b.second);
    });
    Rows out;
    out.reserve(dated.size());
    for (const auto& entry : dated) out.push_back(entry.second);
    return out;
  };

  std::vector<ListGroup> groups;
  // Overdue is the only warning group and comes first when it has rows.
  ListGroup late = group("overdue", "Overdue", "keep:overdue", byDate(overdue));
  late.warning = true;
  keepFilled(groups, std::move(late));
  for (int i = 0; i < kDayGroups; ++i) {
    Rows& dayRows = byDay[i];
    std::stable_sort(dayRows.begin(), dayRows.end(), timeLess);
    const std::string& day = days[i];
    if (i == 0) {
      keepFilled(groups, group("today", "Today", "day:" + day, std::move(dayRows)));
    } else if (i == 1) {
      keepFilled(groups, group("tomorrow", "Tomorrow", "day:" + day, std::move(dayRows)));
    } else {
      keepFilled(groups, group(day, shortDayLabel(day, today), "day:" + day, std::move(dayRows)));
    }
  }
  // std::map visits months in ascending order; a month outside today's year gets its year added,
  // so 2027-01 shows its month name followed by 2027.
  const std::string_view year = today.substr(0, 4);
  for (auto& [month, dated] : byMonth) {
    std::string label(longMonthName(monthNumber(month)));
    if (month.substr(0, 4) != year) label += " " + month.substr(0, 4);
    keepFilled(groups, group(month, label, "keep:" + month, byDate(dated)));
  }
  keepFilled(groups, group("nodate", "No date", "nodate", std::move(undated)));
  return groups;
}

}  // namespace

std::string_view groupModeName(GroupMode mode) {
  for (const ModeInfo& info : kModes) {
    if (info.mode == mode) return info.name;
  }
  return "none";
}

// Every name but completed is accepted, so a route or stored value never selects the completion
// grouping.
std::optional<GroupMode> groupModeNamed(std::string_view name) {
  for (const ModeInfo& info : kModes) {
    if (info.mode != GroupMode::kCompleted && info.name == name) return info.mode;
  }
  return std::nullopt;
}

std::string_view groupModeLabel(GroupMode mode) {
  for (const ModeInfo& info : kModes) {
    if (info.mode == mode) return info.label;
  }
  return "";
}

GroupMode defaultGroupMode(ListKind kind) {
  switch (kind) {
    case ListKind::kAll:
    case ListKind::kSomeday:
    case ListKind::kAnytime:
      return GroupMode::kProject;
    case ListKind::kToday:
    case ListKind::kUpcoming:
    case ListKind::kDone:
      return GroupMode::kDay;
    case ListKind::kProject:
      return GroupMode::kHeading;
    case ListKind::kPlace:
      return GroupMode::kStatus;
    case ListKind::kInbox:
    case ListKind::kEvening:
      return GroupMode::kNone;
  }
  return GroupMode::kNone;
}

// The Done list always groups by completion, and a valid route name comes next, heading included.
// Otherwise the stored name or the default applies, but heading from either becomes none, so a
// Project list shows heading groups only when its route asks for them.
GroupMode chooseGroupMode(ListKind kind, std::optional<std::string_view> fromRoute,
                          std::optional<std::string_view> stored) {
  if (kind == ListKind::kDone) return GroupMode::kCompleted;
  if (fromRoute) {
    if (const std::optional<GroupMode> mode = groupModeNamed(*fromRoute)) return *mode;
  }
  std::optional<GroupMode> mode = stored ? groupModeNamed(*stored) : std::nullopt;
  if (!mode) mode = defaultGroupMode(kind);
  return *mode == GroupMode::kHeading ? GroupMode::kNone : *mode;
}

std::vector<ListGroup> groupRows(const kernel::State& state, const Rows& rows, GroupMode mode,
                                 ListKind kind, std::string_view today) {
  Rows rest;
  Rows evening;
  // Only on the Today list, rows whose evening and day are both today go to the trailing This
  // Evening group; elsewhere evening stays empty and keepFilled adds nothing.
  if (kind == ListKind::kToday) {
    rest.reserve(rows.size());
    for (const TodoFacts* row : rows) {
      (row->evening == today && row->day == today ? evening : rest).push_back(row);
    }
  }
  const Rows& grouped = kind == ListKind::kToday ? rest : rows;
  std::vector<ListGroup> groups;
  switch (mode) {
    case GroupMode::kProject:
      groups = groupByProject(state, grouped);
      break;
    case GroupMode::kDay:
      groups = groupByDay(grouped, today);
      break;
    case GroupMode::kStatus:
      groups = groupByStatus(grouped);
      break;
    case GroupMode::kHeading:
      groups = groupByHeading(state, grouped);
      break;
    case GroupMode::kCompleted:
      groups = groupByCompletion(grouped, today);
      break;
    case GroupMode::kNone:
      groups = groupByNone(grouped);
      break;
  }
  keepFilled(groups, group("evening", "This Evening", "evening", std::move(evening)));
  return groups;
}

// Columns are kept even when empty. A status missing from kStatusOrder makes find return end,
// whose index equals the size, and the modulo turns it into 0, so such rows join the first column.
std::vector<ListGroup> boardColumns(const Rows& rows) {
  std::vector<ListGroup> columns;
  for (std::string_view status : kStatusOrder) {
    const std::string drop = status == "done" ? "done" : "status:" + std::string(status);
    columns.push_back(group(std::string(status), std::string(statusLabel(status)), drop));
  }
  for (const TodoFacts* row : rows) {
    const auto at = std::find(kStatusOrder.begin(), kStatusOrder.end(), row->status);
    columns[static_cast<std::size_t>(at - kStatusOrder.begin()) % kStatusOrder.size()].rows.push_back(row);
  }
  sortDone(columns.back().rows);
  return columns;
}

}  // namespace nuvra::todos
