#include "core/todos/views.h"

#include <array>

#include "core/todos/list_membership.h"

namespace nuvra::todos {
namespace {

constexpr std::array<ListKind, 8> kCountedKinds = {
    ListKind::kAll,      ListKind::kInbox,   ListKind::kToday, ListKind::kEvening,
    ListKind::kUpcoming, ListKind::kAnytime, ListKind::kSomeday, ListKind::kDone};

void add(ListCount& count, bool overdue) {
  ++count.count;
  count.overdue = count.overdue || overdue;
}

}  // namespace

const std::vector<const TodoFacts*>& listRows(const kernel::State& state, const ListRef& list,
                                              std::string_view day) {
  const std::string key = "todos:listRows:" + listKey(list) + "|" + std::string(day);
  return state.memo<std::vector<const TodoFacts*>>(key, [&] {
    std::vector<const TodoFacts*> rows;
    for (const TodoFacts* todo : orderedTodoFacts(state)) {
      if (isShownInList(*todo, list, day)) rows.push_back(todo);
    }
    return rows;
  });
}

ListCount ListCounts::of(const ListRef& list) const {
  const auto it = byKey.find(listKey(list));
  return it == byKey.end() ? ListCount{} : it->second;
}

const ListCounts& listCounts(const kernel::State& state, std::string_view day) {
  return state.memo<ListCounts>("todos:listCounts|" + std::string(day), [&] {
    ListCounts counts;
    std::array<ListCount, kCountedKinds.size()> fixed{};
    for (const TodoFacts* fact : orderedTodoFacts(state)) {
      const TodoFacts& todo = *fact;
      if (todo.isDone()) continue;
      const bool overdue = isOverdue(todo, day);
      for (std::size_t i = 0; i < kCountedKinds.size(); ++i) {
        if (countsInList(todo, ListRef{kCountedKinds[i], {}}, day)) add(fixed[i], overdue);
      }
      if (!todo.project.empty()) add(counts.byKey[listKey({ListKind::kProject, todo.project})], overdue);
      if (!todo.place.empty()) add(counts.byKey[listKey({ListKind::kPlace, todo.place})], overdue);
    }
    for (std::size_t i = 0; i < kCountedKinds.size(); ++i) {
      counts.byKey[listKey(ListRef{kCountedKinds[i], {}})] = fixed[i];
    }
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
