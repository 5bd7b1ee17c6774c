#include "core/todos/list_facts.h"

#include <algorithm>

#include "core/todos/hierarchy.h"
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

const std::vector<TodoFacts>& orderedTodoFacts(const kernel::State& state) {
  return state.memo<std::vector<TodoFacts>>("todos:listFacts", [&state] {
    std::vector<TodoFacts> facts;
    const std::vector<TodoView>& views = allTodoViews(state);
    facts.reserve(views.size());
    for (const TodoView& view : views) {
      TodoFacts todo = todoFacts(view);
      if (!todo.archived) facts.push_back(std::move(todo));
    }
    std::sort(facts.begin(), facts.end(), factsLess);
    return facts;
  });
}

}  // namespace nuvra::todos
