#include "core/todos/list_facts.h"

#include <algorithm>
#include <memory>
#include <utility>


#include "core/todos/hierarchy.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

std::string textOf(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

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

namespace {

using Ordered = std::vector<const TodoFacts*>;

bool pointerLess(const TodoFacts* a, const TodoFacts* b) { return factsLess(*a, *b); }

void removeFacts(Ordered& ordered, const TodoFacts* facts) {
  auto at = std::lower_bound(ordered.begin(), ordered.end(), facts, pointerLess);
  if (at != ordered.end() && *at == facts) ordered.erase(at);
}

void insertFacts(Ordered& ordered, const TodoFacts* facts) {
  ordered.insert(std::lower_bound(ordered.begin(), ordered.end(), facts, pointerLess), facts);
}

}  // namespace

bool patchTodoOrder(const kernel::State& state, Ordered& ordered,
                    const std::function<bool(const TodoFacts&)>& keep) {
  const auto* before = state.parentMemo<std::vector<TodoEntry>>(kTodoIndexKey);
  if (before == nullptr) return false;
  const std::vector<TodoEntry>& after = todoIndex(state);
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    if (const TodoEntry* old = findTodoEntry(*before, delta.id); old != nullptr && keep(old->info->facts)) {
      removeFacts(ordered, &old->info->facts);
    }
    if (const TodoEntry* now = findTodoEntry(after, delta.id); now != nullptr && keep(now->info->facts)) {
      insertFacts(ordered, &now->info->facts);
    }
  }
  return true;
}

const std::vector<const TodoFacts*>& orderedTodoFacts(const kernel::State& state) {
  static const std::string key = "todos:listFacts";
  return state.memo<Ordered>(key, [&state] {
    const auto keep = [](const TodoFacts& facts) { return !facts.archived; };
    if (const Ordered* base = patchBase<Ordered>(state, key)) {
      Ordered ordered = *base;
      if (patchTodoOrder(state, ordered, keep)) return ordered;
    }
    Ordered ordered;
    const std::vector<TodoEntry>& index = todoIndex(state);
    ordered.reserve(index.size());
    for (const TodoEntry& entry : index) {
      if (keep(entry.info->facts)) ordered.push_back(&entry.info->facts);
    }
    std::sort(ordered.begin(), ordered.end(), pointerLess);
    return ordered;
  });
}

}  // namespace nuvra::todos
