// The fields of a todo that lists read (days, marks, status, context, rank),
// taken out of its TodoView once per state so that membership, grouping and
// counting over many todos never search JSON objects.
#ifndef NUVRA_TODOS_LIST_FACTS_H_
#define NUVRA_TODOS_LIST_FACTS_H_

#include <functional>
#include <string>
#include <vector>

#include "core/kernel/state.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {

struct TodoInfo;

struct TodoFacts {
  // The view these facts were read from; null when they were read from the
  // record (a todo index entry, whose view is built on first use).
  const TodoView* view = nullptr;
  const TodoInfo* info = nullptr;  // the todo index entry holding them, if any
  std::string id;
  std::string rank;       // stored or default
  std::string day;        // planned day, or the day of the clock time
  std::string time;       // HH:MM when the todo has a clock time
  std::string deadline;
  std::string available;
  std::string evening;
  std::string done;       // completion instant
  std::string doneDay;    // its first ten characters
  std::string status;     // effective status
  std::string project;    // project of the todo
  std::string place;      // place of the todo
  std::string created;
  std::string text;
  bool someday = false;
  bool archived = false;

  bool isDone() const { return status == "done"; }
};

// Reads the facts of a view; `view` must outlive them. Fields that are
// absent, null or not text read as empty.
TodoFacts todoFacts(const TodoView& view);

// The same facts read from a todo record itself, without building its view:
// equal, field for field, to todoFacts(makeTodoView(record)); `view` is null.
TodoFacts todoFactsOfRecord(const Json& record);

// The date lists plan by: the day, else the deadline; a later `available`
// replaces it; an earlier deadline wins over both. Empty when none is set.
std::string effectiveDate(const TodoFacts& todo);

// Todo order: rank, then identifier.
bool factsLess(const TodoFacts& a, const TodoFacts& b);

// Facts of every todo of the state that is not archived, in todo order.
// Computed once per state, patched from the parent state's order when the
// state was derived by a few changes. They live as long as the state.
const std::vector<const TodoFacts*>& orderedTodoFacts(const kernel::State& state);

// Brings `ordered` (facts in todo order, taken from the state `state` was
// derived from, holding those that `keep`) up to date with the state's
// changed records; false, leaving it as it was, when the parent's todo index
// was never computed.
bool patchTodoOrder(const kernel::State& state, std::vector<const TodoFacts*>& ordered,
                    const std::function<bool(const TodoFacts&)>& keep);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_FACTS_H_
