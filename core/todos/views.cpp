#include "core/todos/views.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

#include "core/todos/list_filter.h"
#include "core/todos/list_membership.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

constexpr std::array<ListKind, 8> kCountedKinds = {
    ListKind::kAll,      ListKind::kInbox,   ListKind::kToday, ListKind::kEvening,
    ListKind::kUpcoming, ListKind::kAnytime, ListKind::kSomeday, ListKind::kDone};

void add(ListCount& count, bool overdue, int sign) {
  count.count += sign;
  count.overdueCount += overdue ? sign : 0;
  count.overdue = count.overdueCount > 0;
}

// Adds (sign 1) or takes back (sign -1) what one todo counts towards.
void count(ListCounts& counts, const TodoFacts& todo, std::string_view day, int sign) {
  if (todo.isDone() || todo.archived) return;
  const bool overdue = isOverdue(todo, day);
  for (ListKind kind : kCountedKinds) {
    const ListRef list{kind, {}};
    if (countsInList(todo, list, day)) add(counts.byKey[listKey(list)], overdue, sign);
  }
  if (!todo.project.empty()) add(counts.byKey[listKey({ListKind::kProject, todo.project})], overdue, sign);
  if (!todo.place.empty()) add(counts.byKey[listKey({ListKind::kPlace, todo.place})], overdue, sign);
}

using Rows = std::vector<const TodoFacts*>;

bool shownIn(const TodoFacts& todo, const ListRef& list, std::string_view day) {
  return !todo.archived && isShownInList(todo, list, day);
}

// Whether every record changed since the parent state is a todo. Groups,
// their heads and their order read projects, places and headings; only when
// none of those changed does a list's view depend on each todo alone.
bool onlyTodosChanged(const kernel::State& state) {
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    if (delta.before && !isTodoRecord(delta.before.get())) return false;
    if (delta.after && !isTodoRecord(delta.after.get())) return false;
  }
  return true;
}

// The groups `rows` (in todo order) form under the query, sorted as shown:
// the same cut the whole list gets, so a group rebuilt from its own members
// is the group the whole list would have.
std::vector<ListGroup> groupsOf(const kernel::State& state, const ListQuery& query, const Rows& rows) {
  if (query.board) return boardColumns(rows);
  std::vector<ListGroup> groups = groupRows(state, rows, query.mode, query.list.kind, query.today);
  for (ListGroup& group : groups) sortRows(group.rows, query.sort);
  return groups;
}

// The one group `rows` form, all of which fall into the group `key`; null
// when they do not (the caller then builds the whole list).
// `kept` are rows in the order the group showed them, `added` any others.
std::optional<ListGroup> regroup(const kernel::State& state, const ListQuery& query, Rows kept,
                                 const Rows& added, const std::string& key) {
  const auto less = [](const TodoFacts* a, const TodoFacts* b) { return factsLess(*a, *b); };
  // Most groups show their todos in todo order: the added ones then only
  // need to be placed among them.
  Rows rows = std::move(kept);
  if (std::is_sorted(rows.begin(), rows.end(), less)) {
    for (const TodoFacts* row : added) rows.insert(std::lower_bound(rows.begin(), rows.end(), row, less), row);
  } else {
    rows.insert(rows.end(), added.begin(), added.end());
    std::sort(rows.begin(), rows.end(), less);
  }
  std::vector<ListGroup> groups = groupsOf(state, query, rows);
  std::optional<ListGroup> out;
  for (ListGroup& group : groups) {
    if (group.rows.empty() && query.board && group.key != key) continue;
    if (group.key != key || out) return std::nullopt;
    out = std::move(group);
  }
  return out;
}

// Whether the group `key` shows its todos in todo order: the groups of a
// manual sort that are cut by project, heading, status or not at all (but
// the done todos, newest first), and the Today list's evening.
bool inTodoOrder(const ListQuery& query, const std::string& key) {
  if (query.board) return key != "done";
  if (query.sort.field != SortField::kManual) return false;
  if (query.list.kind == ListKind::kToday && key == "evening") return true;
  switch (query.mode) {
    case GroupMode::kProject:
    case GroupMode::kHeading:
    case GroupMode::kNone:
      return true;
    case GroupMode::kStatus:
      return key != "done";
    case GroupMode::kDay:
    case GroupMode::kCompleted:
      return false;
  }
  return false;
}

// The view of the parent state brought up to date with the changed todos:
// each changed todo leaves the group it was in and joins the one it falls
// into now, and only those groups are cut and sorted again; groups that
// appear are placed where the whole list would place them. Null when the
// view cannot be patched soundly (settings, projects or headings changed,
// or the parent's todo index is gone).
std::optional<ListView> patchView(const kernel::State& state, const ListQuery& query, const ListView& base) {
  const auto* before = state.parentMemo<std::vector<TodoEntry>>(kTodoIndexKey);
  if (before == nullptr || !onlyTodosChanged(state)) return std::nullopt;
  const std::vector<TodoEntry>& after = todoIndex(state);
  Rows gone;  // the parent's facts of changed todos the view held
  Rows come;  // the facts of changed todos the view holds now
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    if (const TodoEntry* old = findTodoEntry(*before, delta.id); old && shownIn(old->info->facts, query.list, query.today)) {
      gone.push_back(&old->info->facts);
    }
    if (const TodoEntry* now = findTodoEntry(after, delta.id); now && shownIn(now->info->facts, query.list, query.today)) {
      come.push_back(&now->info->facts);
    }
  }
  for (Rows* rows : {&gone, &come}) {
    std::sort(rows->begin(), rows->end());
    rows->erase(std::unique(rows->begin(), rows->end()), rows->end());
  }
  ListView view;
  view.groups = base.groups;
  if (gone.empty() && come.empty()) {
    view.rows = base.rows;
    return view;
  }
  std::unordered_map<std::string, std::size_t> at;  // group by key
  std::vector<Rows> members(view.groups.size());    // of the groups touched
  std::vector<bool> touched(view.groups.size(), false);
  std::size_t found = 0;
  for (std::size_t g = 0; g < view.groups.size(); ++g) {
    at.emplace(view.groups[g].key, g);
    for (const TodoFacts* row : view.groups[g].rows) {
      if (found < gone.size() && std::binary_search(gone.begin(), gone.end(), row)) {
        touched[g] = true;
        ++found;
      }
    }
  }
  if (found != gone.size()) return std::nullopt;  // a todo left a group it was not in
  std::vector<std::pair<std::string, Rows>> fresh;  // groups the view did not have
  for (const TodoFacts* row : come) {
    const std::vector<ListGroup> own = groupsOf(state, query, {row});
    const auto into = std::find_if(own.begin(), own.end(), [](const ListGroup& group) { return !group.rows.empty(); });
    if (into == own.end()) return std::nullopt;
    if (const auto known = at.find(into->key); known != at.end()) {
      touched[known->second] = true;
      members[known->second].push_back(row);
      continue;
    }
    const auto placed = std::find_if(fresh.begin(), fresh.end(), [&](const auto& entry) { return entry.first == into->key; });
    if (placed == fresh.end()) {
      fresh.emplace_back(into->key, Rows{row});
    } else {
      placed->second.push_back(row);
    }
  }
  std::vector<ListGroup> groups;
  groups.reserve(view.groups.size() + fresh.size());
  for (std::size_t g = 0; g < view.groups.size(); ++g) {
    ListGroup& group = view.groups[g];
    if (touched[g]) {
      Rows rows;
      rows.reserve(group.rows.size() + members[g].size());
      for (const TodoFacts* row : group.rows) {
        if (!std::binary_search(gone.begin(), gone.end(), row)) rows.push_back(row);
      }
      // An emptied group goes, but the board keeps its four columns.
      if (rows.empty() && members[g].empty() && !query.board) continue;
      if (inTodoOrder(query, group.key)) {
        // Every todo added was cut into this group on its own: it only
        // needs its place in todo order.
        const auto less = [](const TodoFacts* a, const TodoFacts* b) { return factsLess(*a, *b); };
        for (const TodoFacts* row : members[g]) rows.insert(std::lower_bound(rows.begin(), rows.end(), row, less), row);
        group.rows = std::move(rows);
        groups.push_back(std::move(group));
        continue;
      }
      std::optional<ListGroup> rebuilt = regroup(state, query, std::move(rows), members[g], group.key);
      if (!rebuilt) return std::nullopt;
      group = std::move(*rebuilt);
    }
    groups.push_back(std::move(group));
  }
  if (!fresh.empty()) {
    if (query.board) return std::nullopt;  // the board always has its four columns
    for (auto& [key, rows] : fresh) {
      std::optional<ListGroup> rebuilt = regroup(state, query, {}, rows, key);
      if (!rebuilt) return std::nullopt;
      groups.push_back(std::move(*rebuilt));
    }
    // The order of groups follows from their keys and first rows alone: cut
    // one row of each, and lay the groups out in the order those come in.
    Rows firsts;
    firsts.reserve(groups.size());
    for (const ListGroup& group : groups) firsts.push_back(group.rows.front());
    std::sort(firsts.begin(), firsts.end(), [](const TodoFacts* a, const TodoFacts* b) { return factsLess(*a, *b); });
    const std::vector<ListGroup> order = groupsOf(state, query, firsts);
    if (order.size() != groups.size()) return std::nullopt;
    std::unordered_map<std::string_view, std::size_t> place;
    for (std::size_t g = 0; g < order.size(); ++g) place.emplace(order[g].key, g);
    std::vector<ListGroup> laid(groups.size());
    std::vector<bool> filled(groups.size(), false);
    for (ListGroup& group : groups) {
      const auto to = place.find(group.key);
      if (to == place.end() || filled[to->second]) return std::nullopt;
      filled[to->second] = true;
      laid[to->second] = std::move(group);
    }
    groups = std::move(laid);
  }
  view.groups = std::move(groups);
  for (const ListGroup& group : view.groups) view.rows += group.rows.size();
  return view;
}

}  // namespace

const std::vector<const TodoFacts*>& listRows(const kernel::State& state, const ListRef& list,
                                              std::string_view day) {
  const std::string key = "todos:listRows:" + listKey(list) + "|" + std::string(day);
  return state.memo<std::vector<const TodoFacts*>>(key, [&] {
    const auto shown = [&](const TodoFacts& todo) { return !todo.archived && isShownInList(todo, list, day); };
    if (const auto* base = patchBase<std::vector<const TodoFacts*>>(state, key)) {
      Rows rows = *base;
      if (patchTodoOrder(state, rows, shown)) return rows;
    }
    std::vector<const TodoFacts*> rows;
    for (const TodoFacts* todo : orderedTodoFacts(state)) {
      if (shown(*todo)) rows.push_back(todo);
    }
    return rows;
  });
}

const std::vector<std::size_t>& quickFilterCounts(const kernel::State& state, const ListRef& list,
                                                  std::string_view day) {
  const std::string key = "todos:quickCounts:" + listKey(list) + "|" + std::string(day);
  return state.memo<std::vector<std::size_t>>(key, [&] {
    // The quick filters read a todo's own day and status alone, so a todo's
    // share of the counts changes only when its record does.
    std::vector<FilterMatcher> matchers;
    for (const QuickFilter& quick : kQuickFilters) matchers.emplace_back(state, parseFilter(quick.clause, day).clauses, day);
    const auto count = [&](std::vector<std::size_t>& counts, const TodoFacts& todo, bool add) {
      if (!shownIn(todo, list, day)) return;
      for (std::size_t q = 0; q < matchers.size(); ++q) {
        if (matchers[q].matches(todo)) counts[q] = add ? counts[q] + 1 : counts[q] - 1;
      }
    };
    const auto* before = state.parentMemo<std::vector<TodoEntry>>(kTodoIndexKey);
    if (const auto* base = patchBase<std::vector<std::size_t>>(state, key); base != nullptr && before != nullptr) {
      std::vector<std::size_t> counts = *base;
      const std::vector<TodoEntry>& after = todoIndex(state);
      for (const kernel::RecordDelta& delta : state.recordDeltas()) {
        if (const TodoEntry* old = findTodoEntry(*before, delta.id)) count(counts, old->info->facts, false);
        if (const TodoEntry* now = findTodoEntry(after, delta.id)) count(counts, now->info->facts, true);
      }
      return counts;
    }
    std::vector<std::size_t> counts(matchers.size(), 0);
    for (const TodoFacts* row : listRows(state, list, day)) count(counts, *row, true);
    return counts;
  });
}

ListCount ListCounts::of(const ListRef& list) const {
  const auto it = byKey.find(listKey(list));
  return it == byKey.end() ? ListCount{} : it->second;
}

const ListCounts& listCounts(const kernel::State& state, std::string_view day) {
  const std::string key = "todos:listCounts|" + std::string(day);
  return state.memo<ListCounts>(key, [&] {
    const auto* before = state.parentMemo<std::vector<TodoEntry>>(kTodoIndexKey);
    if (const ListCounts* base = patchBase<ListCounts>(state, key); base != nullptr && before != nullptr) {
      ListCounts counts = *base;
      const std::vector<TodoEntry>& after = todoIndex(state);
      for (const kernel::RecordDelta& delta : state.recordDeltas()) {
        if (const TodoEntry* old = findTodoEntry(*before, delta.id)) count(counts, old->info->facts, day, -1);
        if (const TodoEntry* now = findTodoEntry(after, delta.id)) count(counts, now->info->facts, day, 1);
      }
      return counts;
    }
    ListCounts counts;
    for (const ListKind kind : kCountedKinds) counts.byKey[listKey(ListRef{kind, {}})] = ListCount{};
    for (const TodoFacts* fact : orderedTodoFacts(state)) count(counts, *fact, day, 1);
    return counts;
  });
}

const ListView& listView(const kernel::State& state, const ListQuery& query) {
  const std::string key = "todos:listView:" + listKey(query.list) + "|" + query.today + "|" +
                          (query.board ? std::string("board")
                                       : std::string(groupModeName(query.mode)) + "|" + sortParam(query.sort));
  return state.memo<ListView>(key, [&] {
    if (const ListView* base = patchBase<ListView>(state, key)) {
      if (std::optional<ListView> patched = patchView(state, query, *base)) return std::move(*patched);
    }
    ListView view;
    view.groups = groupsOf(state, query, listRows(state, query.list, query.today));
    for (const ListGroup& group : view.groups) view.rows += group.rows.size();
    return view;
  });
}

}  // namespace nuvra::todos
