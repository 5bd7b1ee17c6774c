// The lists of a state on a day, computed once and cached in the state's
// memo: the todos each list shows, its groups under a mode and sort, and the
// open count of every list, project and place.
#ifndef NUVRA_TODOS_VIEWS_H_
#define NUVRA_TODOS_VIEWS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/kernel/state.h"
#include "core/todos/list_facts.h"
#include "core/todos/list_groups.h"
#include "core/todos/list_kinds.h"
#include "core/todos/list_sort.h"

namespace nuvra::todos {

// The todos `list` shows on `day`, in todo order.
const std::vector<const TodoFacts*>& listRows(const kernel::State& state, const ListRef& list,
                                              std::string_view day);

struct ListCount {
  std::size_t count = 0;  // open members
  bool overdue = false;   // one of them has its effective date before the day
  std::size_t overdueCount = 0;  // how many do
};

struct ListCounts {
  std::unordered_map<std::string, ListCount> byKey;  // by list key

  // The count of any list; zero for one without open members.
  ListCount of(const ListRef& list) const;
};

// Counts of every fixed list, project and place on `day`, in one pass.
const ListCounts& listCounts(const kernel::State& state, std::string_view day);

// How many todos `list` shows on `day` each quick filter keeps, in the
// order of kQuickFilters; patched from the parent state's counts.
const std::vector<std::size_t>& quickFilterCounts(const kernel::State& state, const ListRef& list,
                                                  std::string_view day);

struct ListQuery {
  ListRef list;
  std::string today;
  GroupMode mode = GroupMode::kNone;  // ignored by the board
  ListSort sort;                      // the board keeps its own order
  bool board = false;
};

struct ListView {
  std::vector<ListGroup> groups;  // board: the four status columns
  std::size_t rows = 0;           // todos over all groups
};

// The grouped and sorted list; computed once per state and query.
const ListView& listView(const kernel::State& state, const ListQuery& query);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_VIEWS_H_
