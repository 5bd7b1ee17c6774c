#include "core/todos/views.h"

#include <array>

#include "core/todos/list_membership.h"
#include "core/todos/todo_index.h"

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

}  // namespace

const std::vector<const TodoFacts*>& listRows(const kernel::State& state, const ListRef& list,
                                              std::string_view day) {
  const std::string key = "todos:listRows:" + listKey(list) + "|" + std::string(day);
  return state.memo<std::vector<const TodoFacts*>>(key, [&] {
    const auto shown = [&](const TodoFacts& todo) { return !todo.archived && isShownInList(todo, list, day); };
    if (const auto* base = patchBase<std::vector<const TodoFacts*>>(state, key)) {
      std::vector<const TodoFacts*> rows = *base;
      if (patchTodoOrder(state, rows, shown)) return rows;
    }
    std::vector<const TodoFacts*> rows;
    for (const TodoFacts* todo : orderedTodoFacts(state)) {
      if (shown(*todo)) rows.push_back(todo);
    }
    return rows;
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
    const std::vector<const TodoFacts*>& rows = listRows(state, query.list, query.today);
    ListView view;
    if (query.board) {
      view.groups = boardColumns(rows);
    } else {
      view.groups = groupRows(state, rows, query.mode, query.list.kind, query.today);
      for (ListGroup& group : view.groups) sortRows(group.rows, query.sort);
    }
    for (const ListGroup& group : view.groups) view.rows += group.rows.size();
    return view;
  });
}

}  // namespace nuvra::todos
