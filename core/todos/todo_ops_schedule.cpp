// The todo operations that plan, unplan and remind a todo, make an item a
// todo or take it out of Todos, and archive, restore or purge a todo.
#include <optional>
#include <string>

#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/tx_context.h"
#include "core/dates/calendar.h"
#include "core/dates/labels.h"
#include "core/todos/hierarchy.h"
#include "core/todos/rank.h"
#include "core/todos/reminder_shift.h"
#include "core/todos/repeat.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_ops.h"
#include "core/todos/todo_ops_support.h"
#include "core/todos/todo_ops_words.h"
#include "core/todos/todo_patch.h"
#include "core/todos/todo_rules.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

std::string requireId(const Json& args) {
  const std::optional<std::string> id = argText(args, "id");
  if (!id) throw ops::OpError(ops::ErrorCode::kNotFound, std::string(kTodoNotFound));
  return *id;
}

std::optional<std::string> viewText(const Json& view, const char* key) { return argText(view, key); }

// A duration stored as anything other than a whole number reads as none.
std::optional<std::int64_t> viewDuration(const Json& view) {
  const Json* value = argValue(view, "duration");
  return value != nullptr ? wholeNumber(*value) : std::nullopt;
}

// A positive whole number of minutes, or the refusal "Bad duration".
std::int64_t requireDuration(const Json& value) {
  const std::optional<long long> minutes = wholeNumber(value);
  if (!minutes || *minutes < 1) ops::invalid("Bad duration", "duration");
  return *minutes;
}

// Whether the todo's block belongs to a named calendar and is timed.
bool isCalendarBlock(const Json& record) {
  const Json* time = argValue(record, "time");
  return time != nullptr && time->is_object() && !kernel::stringField(*time, "calendar").empty() &&
         isTimedFacet(*time);
}

// day is required and must be a real day, time is optional but must be a valid time, and duration,
// if given, must be a positive number of minutes.
Json plan(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const std::optional<std::string> day = argText(args, "day");
  if (!day || !isRealDay(*day)) ops::invalid("Pick a day", "day");
  const Json* timeArg = argValue(args, "time");
  if (timeArg != nullptr && !(timeArg->is_string() && isTime(timeArg->get<std::string>()))) {
    ops::invalid("Bad time", "time");
  }
  const Json* durationArg = argValue(args, "duration");
  std::optional<std::int64_t> duration;
  if (durationArg != nullptr) duration = requireDuration(*durationArg);

  const Json view = makeTodoView(*todo);
  const std::optional<std::int64_t> before = viewDuration(view);
  std::optional<std::string> time;
  // A time string replaces the old time, a time key sent as null clears it, and an absent key
  // keeps the view's time.
  if (timeArg != nullptr) {
    time = timeArg->get<std::string>();
  } else if (!argGiven(args, "time")) {
    time = viewText(view, "time");
  }
  if (!duration) {
    duration = viewDuration(view);
    if (time && !isCalendarBlock(*todo) && !duration) duration = 30;
  }
  // The reminder shift is worked out from the old record and the new schedule. Its change is the
  // base, so day, time and duration written next override any of the same keys, and its suffix
  // ends the toast.
  const ReminderShift shift = shiftReminder(*todo, NewSchedule{day, time}, ctx.now());
  Json change = shift.change;
  change["day"] = *day;
  change["time"] = time ? Json(*time) : Json(nullptr);
  change["duration"] = duration ? Json(*duration) : Json(nullptr);
  patchTodo(ctx, id, change);

  const std::string today = ctx.today();
  ctx.log("planned", id, "Planned for " + shortDayLabel(*day, today) + (time ? " " + *time : ""));
  const std::string name = shortenForToast(kernel::stringField(view, "text"));
  // The range shows only a duration the caller chose: re-sending the todo's
  // own duration with a new day or time (as a field edit does) is not one.
  const bool range = durationArg != nullptr && time.has_value() && duration != before;
  return todoToast("Planned " + name + " \u00b7 " + schedulePhrase(day, time, duration, range, today) +
                       shift.suffix,
                   name);
}

Json unplan(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const Json view = makeTodoView(*todo);
  if (!viewText(view, "day") && !viewText(view, "time")) return nullptr;
  const ReminderShift shift = shiftReminder(*todo, NewSchedule{}, ctx.now());
  Json change = shift.change;
  change["day"] = nullptr;
  change["time"] = nullptr;
  patchTodo(ctx, id, change);
  ctx.log("unplanned", id, "Removed the date");
  const std::string name = shortenForToast(kernel::stringField(view, "text"));
  return todoToast("Unplanned " + name + shift.suffix, name);
}

// The reminder key must be present, and null removes the reminder. An object needs either "at", a
// valid instant that takes precedence, or "offset", a whole number of minutes from -525600 to
// 525600.
Json remind(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  if (!argGiven(args, "reminder")) ops::invalid("Bad reminder", "reminder");
  const Json* value = argValue(args, "reminder");
  Json reminder = nullptr;
  if (value != nullptr) {
    if (!value->is_object()) ops::invalid("Bad reminder", "reminder");
    const Json* at = argValue(*value, "at");
    const Json* offset = argValue(*value, "offset");
    if (at != nullptr) {
      const std::optional<std::string> instant = at->is_string() ? normalizeInstant(at->get<std::string>()) : std::nullopt;
      if (!instant) ops::invalid("Bad reminder", "reminder");
      reminder = Json{{"at", *instant}};
    } else if (offset != nullptr) {
      const std::optional<long long> minutes = wholeNumber(*offset);
      if (!minutes || *minutes < -525600 || *minutes > 525600) ops::invalid("Bad reminder", "reminder");
      reminder = Json{{"offset", *minutes}};
    } else {
      ops::invalid("Bad reminder", "reminder");
    }
  }
  const Json view = makeTodoView(*todo);
  if (reminder.is_null() && !view.contains("reminder")) return nullptr;
  // Setting or removing a reminder also clears fired and snoozed, so a new reminder starts fresh.
  Json change = Json{{"reminder", reminder}, {"fired", nullptr}, {"snoozed", nullptr}};
  if (ctx.call().actor.who == "agent/claude" && !reminder.is_null()) change["accept"] = false;
  patchTodo(ctx, id, change);
  ctx.log("reminder", id, reminder.is_null() ? "Removed the reminder" : "Set a reminder");
  return nullptr;
}

Json snooze(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const std::optional<std::string> untilArg = argText(args, "until");
  const bool shaped = untilArg && untilArg->size() >= 16 && (*untilArg)[10] == 'T' &&
                      isRealDay(untilArg->substr(0, 10)) && isTime(untilArg->substr(11, 5));
  if (!shaped) ops::invalid("Pick when", "until");
  std::string until = *untilArg;
  if (until.size() == 16) until += ":00";
  if (!normalizeInstant(until)) ops::invalid("Pick when", "until");
  until = *normalizeInstant(until);
  const Json view = makeTodoView(*todo);
  Json change = Json{{"snoozed", until}};
  if (!view.contains("reminder")) change["reminder"] = Json{{"at", until}};
  patchTodo(ctx, id, change);
  const std::string word = instantWord(until, ctx.today());
  ctx.log("snoozed", id, "Snoozed until " + word);
  return todoToast("Snoozed until " + word, "");
}

// Only an accept that is exactly false is cleared; when it is missing or has any other value,
// nothing is written.
Json accept(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const Json view = makeTodoView(*todo);
  const auto it = view.find("accept");
  if (it == view.end() || *it != false) return nullptr;
  patchTodo(ctx, id, Json{{"accept", nullptr}});
  ctx.log("accepted", id, "Accepted the reminder");
  return nullptr;
}

// A missing or null value passes; otherwise it must be a string that is a real day.
void checkDay(const Json& args, const char* key) {
  const Json* value = argValue(args, key);
  if (value != nullptr && !(value->is_string() && isRealDay(value->get<std::string>()))) {
    ops::invalid("Bad day", key);
  }
}

Json taskSet(ops::TxContext& ctx, const Json& args) {
  const std::string id = argText(args, "id").value_or("");
  const kernel::RecordPtr record = ctx.must(id);
  if (kernel::stringField(*record, "type") != "item") ops::invalid("Only items can be todos");
  checkDay(args, "day");
  checkDay(args, "deadline");
  const Json* durationArg = argValue(args, "duration");
  if (durationArg != nullptr) requireDuration(*durationArg);
  const Json* repeatArg = argValue(args, "repeat");
  if (repeatArg != nullptr && !repeatArg->is_string()) ops::invalid(std::string(kUnsupportedRepeat), "repeat");
  const std::optional<std::string> repeat = argText(args, "repeat");
  if (repeat) readRepeatRule(*repeat);

  const std::string realId = kernel::stringField(*record, "id");
  const bool becameTodo = !kernel::hasFacet(*record, "task");
  if (becameTodo) {
    ctx.patch(realId, Json{{"task", Json{{"status", "todo"}, {"done", nullptr}, {"rank", topRank(*ctx.state())}}}});
  }
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), realId);
  Json change = Json::object();
  const bool timed = kernel::hasFacet(*todo, "time");
  // A day is ignored for an item with a time facet, but a null day still clears the stored day.
  if (argGiven(args, "day") && (!timed || argValue(args, "day") == nullptr)) {
    change["day"] = argValue(args, "day") ? args.at("day") : Json(nullptr);
  }
  if (argGiven(args, "deadline")) change["deadline"] = argValue(args, "deadline") ? args.at("deadline") : Json(nullptr);
  // durationArg has already passed requireDuration, so wholeNumber has a value here.
  if (argGiven(args, "duration")) change["duration"] = durationArg ? Json(*wholeNumber(*durationArg)) : Json(nullptr);
  if (argGiven(args, "repeat")) change["repeat"] = repeat ? Json(*repeat) : Json(nullptr);
  // A repeat needs a day: when neither the change nor the view gives one, today is used.
  if (repeat) {
    const Json view = makeTodoView(*todo);
    const bool hasDay = change.contains("day") ? !change.at("day").is_null() : viewText(view, "day").has_value();
    if (!hasDay) change["day"] = ctx.today();
  }
  if (!change.empty()) patchTodo(ctx, realId, change);
  const std::string title = kernel::stringField(*todo, "title");
  if (becameTodo) {
    ctx.log("created", realId, "Added to Todos");
    const std::string name = shortenForToast(title);
    return todoToast("Made " + name + " a todo", name);
  }
  if (!change.empty()) ctx.log("edited", realId, "Changed the todo");
  return nullptr;
}

// Scans every record with a task facet for one whose parentTask is this id.
bool hasSubtask(const kernel::State& state, const std::string& id) {
  for (const kernel::RecordPtr& record : kernel::recordsWithFacet(state, "task")) {
    if (kernel::stringField(record->at("task"), "parentTask") == id) return true;
  }
  return false;
}

// Scans every task's blockedBy array for this id.
bool isPrerequisite(const kernel::State& state, const std::string& id) {
  for (const kernel::RecordPtr& record : kernel::recordsWithFacet(state, "task")) {
    const Json* blocked = argValue(record->at("task"), "blockedBy");
    if (blocked == nullptr || !blocked->is_array()) continue;
    for (const Json& entry : *blocked) {
      if (entry == id) return true;
    }
  }
  return false;
}

Json taskClear(ops::TxContext& ctx, const Json& args) {
  const std::string id = requireId(args);
  const kernel::RecordPtr todo = requireTodo(*ctx.state(), id);
  const std::string realId = kernel::stringField(*todo, "id");
  if (hasSubtask(*ctx.state(), realId)) ops::invalid("Move subtasks out before removing this task");
  if (isPrerequisite(*ctx.state(), realId)) ops::invalid("Remove links from dependent tasks first");
  const bool hasTime = kernel::hasFacet(*todo, "time");
  if (!hasTime && !kernel::hasFacet(*todo, "body")) {
    ops::invalid("The todo is all this item has. Delete it instead.");
  }
  // The undefined marker removes the task facet. A time facet without a calendar is put on
  // Personal, so the item stays as an event.
  Json fields = Json{{"task", kernel::undefinedJson()}};
  std::string where = "still in Notes";
  if (hasTime) {
    Json time = todo->at("time");
    if (kernel::stringField(time, "calendar").empty()) {
      time["calendar"] = "Personal";
      where = "now an event on Personal";
    } else {
      where = "still on the calendar";
    }
    fields["time"] = time;
  }
  ctx.patch(realId, fields);
  ctx.log("edited", realId, "Removed from Todos");
  return todoToast("Removed from Todos \u00b7 " + where, "");
}

// archive and restore both drop the task's deleted marker; archive sets archived to now and
// restore sets it to null. purge needs no subtasks, no dependents, a deleted marker and an
// archived record, and any other action is refused.
Json recover(ops::TxContext& ctx, const Json& args) {
  const std::string id = argText(args, "id").value_or("");
  const kernel::RecordPtr record = ctx.must(id);
  if (!kernel::hasFacet(*record, "task")) ops::invalid("Choose a task");
  const std::string realId = kernel::stringField(*record, "id");
  const std::string title = kernel::stringField(*record, "title");
  const std::string action = argText(args, "action").value_or("");
  Json task = record->at("task");
  task.erase("deleted");
  if (action == "archive" || action == "restore") {
    const bool archive = action == "archive";
    ctx.patch(realId, Json{{"archived", archive ? Json(ctx.now()) : Json(nullptr)}, {"task", task}});
    ctx.log(action, realId, (archive ? "Archived " : "Restored ") + title);
    return todoToast(archive ? "Task archived" : "Task restored", "");
  }
  if (action != "purge") ops::invalid("Unknown recovery action", "action");
  if (hasSubtask(*ctx.state(), realId)) ops::invalid("Move subtasks out before permanently deleting this parent");
  if (isPrerequisite(*ctx.state(), realId)) {
    ops::invalid("Remove links from dependent tasks before permanently deleting");
  }
  if (argValue(record->at("task"), "deleted") == nullptr || !isArchived(*record)) {
    ops::invalid("Only a trashed task can be permanently deleted");
  }
  ctx.remove(realId);
  ctx.log(action, realId, "Permanently deleted " + title);
  return todoToast("Task permanently deleted", "");
}

}  // namespace

// The owner list limits an operation to web and cli, while the agents list also adds agent-intake.
void registerTodoScheduleOps(ops::OpRegistry& registry) {
  const auto agents = {"web", "cli", "agent-intake"};
  const auto owner = {"web", "cli"};
  registry.defineOp(todoOp("task.set", "Todo", false, agents, {}, taskSet));
  registry.defineOp(todoOp("task.clear", "Remove from Todos", false, owner, {}, taskClear));
  registry.defineOp(todoOp("todo.plan", "Plan", true, agents, {}, plan));
  registry.defineOp(todoOp("todo.unplan", "Unplan", true, owner, {}, unplan));
  registry.defineOp(todoOp("todo.remind", "Remind", false, agents, {}, remind));
  registry.defineOp(todoOp("todo.snooze", "Snooze", false, owner, {}, snooze));
  registry.defineOp(todoOp("todo.accept", "Accept", false, owner, {}, accept));
  registry.defineOp(todoOp("nuvra.recover", "Recover task", false, owner, {}, recover));
}

}  // namespace nuvra::todos
