#include "core/todos/list_facts.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/kernel/indexes.h"
#include "core/kernel/record_memo.h"

#include "core/todos/hierarchy.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

std::string textOf(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// The facts of one record together with the view they point into.
struct CachedFacts {
  explicit CachedFacts(TodoViewPtr from) : view(std::move(from)), facts(todoFacts(*view)) {}
  CachedFacts(const CachedFacts&) = delete;
  CachedFacts& operator=(const CachedFacts&) = delete;
  TodoViewPtr view;
  TodoFacts facts;
};

struct OrderedFacts {
  std::vector<std::shared_ptr<const CachedFacts>> held;
  std::vector<const TodoFacts*> ordered;
};

}  // namespace

TodoFacts todoFacts(const TodoView& view) {
  TodoFacts facts;
  facts.view = &view;
  facts.id = textOf(view, "id");
  facts.rank = viewRank(view);
  facts.day = textOf(view, "day");
  facts.time = textOf(view, "time");
  facts.deadline = textOf(view, "deadline");
  facts.available = textOf(view, "available");
  facts.evening = textOf(view, "evening");
  facts.done = textOf(view, "done");
  facts.doneDay = facts.done.substr(0, 10);
  facts.status = effectiveStatus(view);
  facts.project = projectOf(view);
  facts.place = placeOf(view);
  facts.created = textOf(view, "created");
  facts.text = textOf(view, "text");
  const auto someday = view.find("someday");
  facts.someday = someday != view.end() && someday->is_boolean() && someday->get<bool>();
  facts.archived = isArchived(view);
  return facts;
}

std::string effectiveDate(const TodoFacts& todo) {
  std::string date = todo.day.empty() ? todo.deadline : todo.day;
  if (!todo.available.empty() && (date.empty() || todo.available > date)) date = todo.available;
  if (!todo.deadline.empty() && (date.empty() || todo.deadline < date)) date = todo.deadline;
  return date;
}

bool factsLess(const TodoFacts& a, const TodoFacts& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  return a.id < b.id;
}

const std::vector<const TodoFacts*>& orderedTodoFacts(const kernel::State& state) {
  return state.memo<OrderedFacts>("todos:listFacts", [&state] {
    OrderedFacts out;
    kernel::RecordMemo::Table& table = kernel::recordMemo().table("todos:facts");
    const kernel::RecordList& records = kernel::recordsWithFacet(state, "task");
    out.held.reserve(records.size());
    out.ordered.reserve(records.size());
    for (const kernel::RecordPtr& record : records) {
      if (!isTodoRecord(record.get())) continue;
      std::shared_ptr<const CachedFacts> cached = table.get<CachedFacts>(
          record, [&] { return std::make_shared<const CachedFacts>(cachedTodoView(record)); });
      if (!cached->facts.archived) out.ordered.push_back(&cached->facts);
      out.held.push_back(std::move(cached));
    }
    table.sweep(state.recs().size());
    std::sort(out.ordered.begin(), out.ordered.end(),
              [](const TodoFacts* a, const TodoFacts* b) { return factsLess(*a, *b); });
    return out;
  }).ordered;
}

}  // namespace nuvra::todos
