#include "core/todos/copies.h"

#include <unordered_set>

#include "core/kernel/op_error.h"
#include "core/ops/tx_context.h"
#include "core/todos/todo_add.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_rules.h"

namespace nuvra::todos {

std::vector<std::string> freshCopyIds(const kernel::State& state, const Json& ids, std::size_t count) {
  const std::string message = "Template needs fresh task IDs";
  // Every failure, whether a non-array, a wrong length, a non-string, a bad prefix, a duplicate or
  // an id already in use, raises the same message on field `ids`.
  if (!ids.is_array() || ids.size() != count) ops::invalid(message, "ids");
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const Json& id : ids) {
    if (!id.is_string()) ops::invalid(message, "ids");
    const std::string value = id.get<std::string>();
    // rfind at position 0 tests the "item:" prefix. `seen` catches repeats within the list, and
    // state.record catches ids already taken.
    if (value.rfind("item:", 0) != 0 || !isTodoId(value) || !seen.insert(value).second ||
        state.record(value)) {
      ops::invalid(message, "ids");
    }
    out.push_back(value);
  }
  return out;
}

void addTaskCopies(ops::TxContext& ctx, const Json& set, const std::vector<std::string>& ids,
                   const std::string& project) {
  const Json& tasks = set.at("tasks");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // tasks.at(i) throws when `ids` outnumbers the tasks, so `ids` must match the set's task
    // count.
    const Json& task = tasks.at(i);
    // Only text, notes and project pass through addTodo. Dates and reminders are never copied.
    Json fields = Json{{"text", task.at("text")}};
    if (task.contains("notes")) fields["notes"] = task.at("notes");
    if (!project.empty()) fields["project"] = project;
    const AddedTodo added = addTodo(ctx, Json{{"id", ids[i]}, {"fields", fields}});

    // This is a copy of the created task facet, extended and written back whole through ctx.patch.
    Json facet = added.record->at("task");
    bool copied = false;
    for (const char* key : {"tags", "estimate"}) {
      if (task.contains(key)) {
        facet[key] = task.at(key);
        copied = true;
      }
    }
    if (task.contains("checklist")) {
      Json steps = task.at("checklist");
      // Every copied step starts unticked, whatever its state in the set.
      for (Json& step : steps) step["done"] = false;
      facet["checklist"] = std::move(steps);
      copied = true;
    }
    // A task with no tags, estimate or checklist keeps its record as addTodo made it, with no
    // second patch.
    if (!copied) continue;
    validateTodo(*ctx.patch(ids[i], Json{{"task", facet}}));
  }
}

}  // namespace nuvra::todos
