#include "core/todos/todo_ops_complete.h"

#include "core/kernel/ids.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/ops/tx_context.h"
#include "core/dates/calendar.h"
#include "core/todos/hierarchy.h"
#include "core/todos/repeat.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_patch.h"
#include "core/todos/todo_rules.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// A key whose value is null counts as absent, and a value that is not an object has no members.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// An empty string counts as absent, just like a missing key or a value that is not a string.
std::optional<std::string> nonEmpty(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return value->get<std::string>();
}

// The successor's `about`: a record the todo is about keeps its place unless
// it merely repeats the todo's title; a todo with notes is otherwise pointed
// back to, so the notes stay reachable.
Json successorAbout(const kernel::State& state, const Json& record, const Json& view) {
  const std::optional<std::string> about = nonEmpty(view, "about");
  if (about) {
    const kernel::RecordPtr target = state.record(*about);
    if (target && kernel::stringField(*target, "title") != kernel::stringField(view, "text")) {
      return Json(*about);
    }
  }
  if (kernel::hasFacet(record, "body")) return record.at("id");
  return about ? Json(*about) : Json(nullptr);
}

void createSuccessor(ops::TxContext& ctx, const Json& record, const Json& view,
                     const std::string& nextId, const NextOccurrence& next) {
  const Json& task = record.at("task");
  const std::optional<std::string> day = nonEmpty(view, "day");
  // shift is the number of days from the old day to next.day; for example, 7 moves "available" and
  // the deadline 7 days later. Without a day there is no shift, and both of those fields are left
  // out.
  const std::int64_t shift = day ? daysBetween(*day, next.day) : 0;

  // The successor starts open, and task fields not named below are not carried over.
  Json successorTask = Json{{"status", "todo"}, {"done", nullptr}};
  if (const Json* parent = member(task, "parentTask")) successorTask["parentTask"] = *parent;
  if (const Json* tags = member(task, "tags")) successorTask["tags"] = *tags;
  if (const Json* area = member(task, "area")) successorTask["area"] = *area;
  if (const Json* heading = member(task, "heading")) successorTask["heading"] = *heading;
  if (const auto available = nonEmpty(task, "available"); available && day) {
    successorTask["available"] = addDays(*available, shift);
  }
  if (const Json* estimate = member(task, "estimate")) successorTask["estimate"] = *estimate;
  if (const Json* priority = member(task, "priority")) successorTask["priority"] = *priority;
  if (const Json* checklist = member(task, "checklist"); checklist && checklist->is_array()) {
    Json steps = Json::array();
    for (Json step : *checklist) {
      if (step.is_object()) step["done"] = false;
      steps.push_back(std::move(step));
    }
    successorTask["checklist"] = std::move(steps);
  }

  Json successor = Json{{"id", nextId},
                        {"type", "item"},
                        {"slug", kernel::idSuffix(nextId)},
                        {"title", kernel::stringField(view, "text")},
                        {"task", successorTask}};
  // Only an offset reminder means the same for the next occurrence; it keeps
  // what it counts from.
  if (const Json* reminders = member(record, "reminders");
      reminders && reminders->is_array() && !reminders->empty()) {
    // Only the first reminder is looked at, and the successor gets at most one reminder, under the
    // key r1.
    const Json& first = reminders->front();
    if (member(first, "offset") != nullptr && member(first, "at") == nullptr) {
      Json entry = Json{{"key", "r1"}, {"offset", first.at("offset")}};
      if (const Json* from = member(first, "from")) entry["from"] = *from;
      successor["reminders"] = Json::array({entry});
    }
  }

  Json change = Json::object();
  change["text"] = view.at("text");
  change["rank"] = viewRank(view);
  change["people"] = view.contains("people") ? view.at("people") : Json::array();
  change["day"] = next.day;
  change["time"] = view.contains("time") ? view.at("time") : Json(nullptr);
  change["duration"] = view.contains("duration") ? view.at("duration") : Json(nullptr);
  const std::optional<std::string> deadline = nonEmpty(view, "deadline");
  change["deadline"] = deadline && day ? Json(addDays(*deadline, shift)) : Json(nullptr);
  change["repeat"] = next.rule;
  change["context"] = view.contains("context") ? view.at("context") : Json(nullptr);
  change["project"] = view.contains("project") ? view.at("project") : Json(nullptr);
  change["about"] = successorAbout(*ctx.state(), record, view);
  Json built = applyRecordPatch(successor, todoPatch(successor, change));
  kernel::dropUndefined(built);
  validateTodo(built);
  ctx.create(built);
}

}  // namespace

void completeTodo(ops::TxContext& ctx, const std::string& id, const std::optional<std::string>& at,
                  const std::optional<std::string>& nextId) {
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  if (nextId && !isTodoId(*nextId)) ops::invalid("Bad todo id", "nextId");
  if (!unfinishedPrerequisites(*ctx.state(), *todo).empty()) {
    ops::invalid(std::string(kUnfinishedPrerequisites));
  }
  const Json view = makeTodoView(*todo);
  Json patch = todoPatch(*todo, Json{{"done", at.value_or(ctx.now())}, {"status", "done"}});

  const std::optional<std::string> rule = nonEmpty(view, "repeat");
  if (rule && nextId) {
    const std::optional<std::string> day = nonEmpty(view, "day");
    const std::optional<NextOccurrence> next =
        nextOccurrence(day ? std::optional<std::string_view>(*day) : std::nullopt, *rule, ctx.today());
    const std::optional<std::string> earlier = nonEmpty(todo->at("task"), "repeatNext");
    const bool earlierExists = earlier && ctx.get(*earlier);
    if (next && !ctx.get(*nextId) && !earlierExists) {
      createSuccessor(ctx, *todo, view, *nextId, *next);
      // The repeatNext link is written only when a successor was actually created.
      patch["task"]["repeatNext"] = *nextId;
    }
  }
  // The successor is created before the done patch, and both are written in the same transaction.
  const kernel::RecordPtr done = ctx.patch(id, patch);
  validateTodo(*done);
  ctx.log("done", id, "Completed " + shortenForActivity(kernel::stringField(view, "text")));
}

void reopenTodo(ops::TxContext& ctx, const std::string& id, const std::optional<std::string>& status) {
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const std::string next = status && *status != "done" ? *status : "todo";
  const kernel::RecordPtr reopened = ctx.patch(id, todoPatch(*todo, Json{{"done", nullptr}, {"status", next}}));
  validateTodo(*reopened);
  ctx.log("reopened", id, "Reopened " + shortenForActivity(kernel::stringField(*todo, "title")));
}

}  // namespace nuvra::todos
