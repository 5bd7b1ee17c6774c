#include "core/todos/planning_ops.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/kernel/json_text.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/runner.h"
#include "core/ops/tx_context.h"
#include "core/dates/calendar.h"
#include "core/todos/hierarchy.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_ops.h"
#include "core/todos/todo_ops_support.h"
#include "core/todos/todo_rules.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

[[noreturn]] void conflict(const std::string& message) {
  throw ops::OpError(ops::ErrorCode::kConflict, message);
}

// Refuses, naming `key` as the field, when argText yields nothing.
std::string requireString(const Json& args, const char* key, const char* message) {
  const std::optional<std::string> value = argText(args, key);
  if (!value) ops::invalid(message, key);
  return *value;
}

// Rejects non-object args, and any key outside `allowed`, naming that key; it does not require any
// key to be present.
void onlyFields(const Json& args, std::initializer_list<std::string_view> allowed, const char* message) {
  if (!args.is_object()) ops::invalid(message);
  for (const auto& [key, value] : args.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) ops::invalid(message, key);
  }
}

// Returns a copy, so callers edit it freely and write it back whole through writeTask.
Json taskOf(const kernel::RecordPtr& record) { return record->at("task"); }

// Patches only the "task" field by the record's id, then validates the record as written.
void writeTask(ops::TxContext& ctx, const kernel::RecordPtr& record, const Json& task) {
  const kernel::RecordPtr written = ctx.patch(kernel::stringField(*record, "id"), Json{{"task", task}});
  validateTodo(*written);
}

std::string title(const kernel::RecordPtr& record) { return kernel::stringField(*record, "title"); }

bool isDone(const kernel::RecordPtr& record) { return effectiveStatus(record->at("task")) == "done"; }

// Whether the todo may not be worked on yet on `day`.
bool unavailableOn(const kernel::RecordPtr& record, const std::string& day) {
  // String comparison of day texts; an availability day equal to `day` counts as available.
  const std::optional<std::string> available = argText(record->at("task"), "available");
  return available && *available > day;
}

// --- nuvra.task -----------------------------------------------------------

Json taskDetails(ops::TxContext& ctx, const Json& args) {
  // A missing id becomes "", which requireEditableTodo refuses.
  const std::string id = argText(args, "id").value_or("");
  const kernel::RecordPtr record = requireEditableTodo(*ctx.state(), id);
  const Json* patch = argValue(args, "patch");
  if (patch == nullptr || !patch->is_object()) ops::invalid("Choose task details to change", "patch");
  Json task = taskOf(record);
  // Each key is checked, then applied to a local copy; a refusal on a later key leaves nothing
  // written.
  for (const auto& [key, value] : patch->items()) {
    if (key == "inbox") {
      if (!value.is_null() && !value.is_boolean()) ops::invalid("Choose inbox or not", key);
    } else if (key == "available") {
      if (!value.is_null() && !(value.is_string() && isRealDay(value.get<std::string>()))) {
        ops::invalid("Enter a real date", key);
      }
    } else if (key == "estimate") {
      // Estimate must be a whole number of minutes from 1 to 1440: 90 is kept, while 0, 1441 and
      // 2.5 are refused.
      const std::optional<long long> minutes = value.is_null() ? std::nullopt : wholeNumber(value);
      if (!value.is_null() && (!minutes || *minutes < 1 || *minutes > 1440)) {
        ops::invalid("Estimate must be 1 to 1440 minutes", key);
      }
    } else if (key == "priority") {
      if (!value.is_null() && value != "high" && value != "normal" && value != "low") {
        ops::invalid("Choose a priority", key);
      }
    } else {
      ops::invalid("A task detail can't include " + key, key);
    }
    // Null clears a detail instead of storing null.
    if (value.is_null()) {
      task.erase(key);
    } else {
      // Estimate is stored in its whole-number form from wholeNumber, not as the raw JSON value.
      task[key] = key == "estimate" ? Json(*wholeNumber(value)) : value;
    }
  }
  const Json* available = argValue(*patch, "available");
  const Json* inbox = argValue(*patch, "inbox");
  // Any "available" key, even null, or inbox true clears Someday and This Evening.
  if (available != nullptr || (inbox != nullptr && *inbox == true)) {
    task["someday"] = false;
    task.erase("evening");
  }
  // Runs after the loop, so {"available": ..., "inbox": true} still ends with inbox false;
  // {"available": null} clears availability and also takes the task out of the inbox.
  if (available != nullptr) task["inbox"] = false;
  writeTask(ctx, record, task);
  ctx.log("edited", id, "Changed planning details");
  return nullptr;
}

// --- nuvra.check ----------------------------------------------------------

Json checklist(ops::TxContext& ctx, const Json& args) {
  const std::string id = argText(args, "id").value_or("");
  const kernel::RecordPtr record = requireEditableTodo(*ctx.state(), id);
  const std::string key = requireString(args, "key", "Choose a checklist step");
  Json task = taskOf(record);
  // A missing or non-array checklist starts as an empty list.
  Json steps = task.contains("checklist") && task.at("checklist").is_array() ? task.at("checklist") : Json::array();
  // Steps are found by "id" equal to the key; non-object entries are passed over.
  const auto found = std::find_if(steps.begin(), steps.end(), [&key](const Json& step) {
    return step.is_object() && step.value("id", Json()) == key;
  });
  const Json* text = argValue(args, "text");
  if (text != nullptr && !text->is_string()) ops::invalid("Invalid checklist step", "text");
  const Json* done = argValue(args, "done");
  if (done != nullptr && !done->is_boolean()) ops::invalid("Invalid checklist step", "done");
  const Json* remove = argValue(args, "remove");
  // Removing an absent step changes nothing, yet the task is still written and logged.
  if (remove != nullptr && *remove == true) {
    if (found != steps.end()) steps.erase(found);
  } else if (found != steps.end()) {
    // Text is trimmed before storing, on update as on creation.
    if (text != nullptr) (*found)["text"] = trimText(text->get<std::string>());
    if (done != nullptr) (*found)["done"] = *done;
  } else {
    // An unknown key without text cannot make a new step; with text it adds one, "done" defaulting
    // to false.
    if (text == nullptr) ops::invalid("Step not found", "key");
    steps.push_back(Json{{"id", key}, {"text", trimText(text->get<std::string>())},
                         {"done", done != nullptr ? *done : Json(false)}});
  }
  // An emptied list removes the field rather than storing [].
  if (steps.empty()) {
    task.erase("checklist");
  } else {
    task["checklist"] = steps;
  }
  writeTask(ctx, record, task);
  ctx.log("edited", id, "Changed checklist");
  return nullptr;
}

// --- nuvra.bucket ---------------------------------------------------------

Json bucket(ops::TxContext& ctx, const Json& args) {
  const std::string id = argText(args, "id").value_or("");
  const kernel::RecordPtr record = requireActiveTodo(*ctx.state(), id);
  if (isDone(record)) ops::invalid("Reopen this task before changing its planning list");
  const std::string target = argText(args, "target").value_or("");
  if (target != "someday" && target != "anytime" && target != "evening") {
    ops::invalid("Choose a planning list", "target");
  }
  const std::string today = ctx.today();
  // This Evening needs the task available today; Someday and Anytime have no such check.
  if (target == "evening" && unavailableOn(record, today)) {
    ops::invalid("This task is not available today. Change its availability first.");
  }
  if (target == "evening") {
    // Plans for today; both other targets unplan.
    ops::execNested(ctx, "todo.plan", Json{{"id", id}, {"day", today}});
  } else {
    ops::execNested(ctx, "todo.unplan", Json{{"id", id}});
  }
  // Re-read after the nested call, so the task written back keeps whatever that call changed.
  const kernel::RecordPtr current = requireTodo(*ctx.state(), id);
  Json task = taskOf(current);
  task["inbox"] = false;
  // Anytime clears Someday and This Evening; This Evening stores today's day in "evening".
  task["someday"] = target == "someday";
  if (target == "evening") {
    task["evening"] = today;
  } else {
    task.erase("evening");
  }
  writeTask(ctx, current, task);
  ctx.log("edited", id, "Moved to " + target);
  const char* text = target == "someday"  ? "Moved to Someday"
                     : target == "evening" ? "Planned for This Evening"
                                           : "Activated in Anytime";
  return todoToast(text, "");
}

// --- nuvra.dependency -----------------------------------------------------

Json dependency(ops::TxContext& ctx, const Json& args) {
  const std::string id = argText(args, "id").value_or("");
  const kernel::RecordPtr record = requireEditableTodo(*ctx.state(), id);
  const std::string prerequisite = argText(args, "prerequisite").value_or("");
  Json task = taskOf(record);
  // A missing or non-array blockedBy starts as an empty list.
  Json list = task.contains("blockedBy") && task.at("blockedBy").is_array() ? task.at("blockedBy") : Json::array();
  const Json* remove = argValue(args, "remove");
  if (remove != nullptr && *remove == true) {
    // Removal drops every entry equal to the given text, without looking the prerequisite up.
    list.erase(std::remove(list.begin(), list.end(), Json(prerequisite)), list.end());
  } else {
    const kernel::RecordPtr other = requireEditableTodo(*ctx.state(), prerequisite);
    const std::string otherId = kernel::stringField(*other, "id");
    if (otherId == kernel::stringField(*record, "id")) ops::invalid("A task cannot depend on itself", "prerequisite");
    // An existing prerequisite is not added twice.
    if (std::find(list.begin(), list.end(), Json(otherId)) == list.end()) list.push_back(otherId);
  }
  // An emptied list removes the field.
  if (list.empty()) {
    task.erase("blockedBy");
  } else {
    task["blockedBy"] = list;
  }
  writeTask(ctx, record, task);
  checkPrerequisites(*ctx.state());
  ctx.log("edited", id, "Changed task prerequisites");
  return nullptr;
}

// --- reviewed batches -----------------------------------------------------

// Minutes since the epoch of an instant, for comparing blocks.
std::optional<std::int64_t> instantMinutes(const std::string& text) {
  // Takes the first 10 characters of the normalized instant as the day and characters 11 to 15 as
  // the time; for example, day 1 at "01:30" gives 1 × 1440 + 90 = 1530.
  const std::optional<std::string> instant = normalizeInstant(text);
  if (!instant) return std::nullopt;
  const std::optional<CivilDay> day = readDay(instant->substr(0, 10));
  if (!day) return std::nullopt;
  return daysFromCivil(day->year, day->month, day->day) * 1440 + minutesOfTime(instant->substr(11, 5));
}

// Start and end in minutes as given by instantMinutes.
struct Block {
  std::int64_t start;
  std::int64_t end;
};

std::optional<Block> timedBlock(const Json& record) {
  const Json* time = argValue(record, "time");
  // Only an object "time" that passes isTimedFacet and whose start and end both parse yields a
  // block.
  if (time == nullptr || !time->is_object() || !isTimedFacet(*time)) return std::nullopt;
  const auto start = instantMinutes(kernel::stringField(*time, "start"));
  const auto end = instantMinutes(kernel::stringField(*time, "end"));
  if (!start || !end) return std::nullopt;
  return Block{*start, *end};
}

// Refuses when the todo's block overlaps another active timed block.
void checkOverlap(const kernel::State& state, const std::string& id) {
  const kernel::RecordPtr todo = state.record(id);
  const std::optional<Block> mine = todo ? timedBlock(*todo) : std::nullopt;
  if (!mine) return;
  bool overlaps = false;
  // The callback cannot stop the walk, so the flag skips the remaining records once an overlap is
  // found.
  state.recs().forEach([&](const std::string& other, const kernel::RecordPtr& record) {
    if (overlaps || other == id || isArchived(*record)) return;
    const std::optional<Block> block = timedBlock(*record);
    // Blocks that only touch do not overlap: 600–660 and 660–720 give 660 < 660, which is false.
    if (block && block->start < mine->end && mine->start < block->end) overlaps = true;
  });
  if (overlaps) ops::invalid("That time overlaps another block. Choose a free slot.");
}

void checkSnapshot(const kernel::RecordPtr& record, const Json* expected, const std::string& message) {
  // A missing or non-string expected value conflicts, just like one that differs from the current
  // record's text.
  if (expected == nullptr || !expected->is_string() || expected->get<std::string>() != todoSnapshot(*record)) {
    conflict(message);
  }
}

Json bulkPlan(ops::TxContext& ctx, const Json& args) {
  const char* kBadChoice = "Choose valid tasks and a real planning day.";
  const Json* tasks = argValue(args, "tasks");
  // Accepts 1 to 1000 tasks.
  if (tasks == nullptr || !tasks->is_array() || tasks->empty() || tasks->size() > 1000) ops::invalid(kBadChoice);
  const Json* dayArg = argValue(args, "day");
  // With a real day, every task is planned for it; without "day", every task is unplanned.
  if (dayArg != nullptr && !(dayArg->is_string() && isRealDay(dayArg->get<std::string>()))) ops::invalid(kBadChoice);
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const Json& entry : *tasks) {
    const std::optional<std::string> id = entry.is_object() ? argText(entry, "id") : std::nullopt;
    // Each entry must be an object with an id, and ids must be distinct.
    if (!id || !seen.insert(*id).second) ops::invalid(kBadChoice);
    ids.push_back(*id);
  }
  const std::string changed = "A selected task changed. Review the planning change again.";
  // Every task is checked before any nested call, so one stale or unavailable task stops the batch
  // before any planning runs.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const kernel::RecordPtr record = findTodo(*ctx.state(), ids[i]);
    // A vanished or archived task is a conflict, since the caller's review is out of date.
    if (!record || isArchived(*record)) conflict(changed);
    checkSnapshot(record, argValue((*tasks)[i], "expected"), changed);
    if (dayArg != nullptr && unavailableOn(record, dayArg->get<std::string>())) {
      ops::invalid("A selected task is not available on that day.");
    }
  }
  for (const std::string& id : ids) {
    if (dayArg != nullptr) {
      ops::execNested(ctx, "todo.plan", Json{{"id", id}, {"day", *dayArg}});
    } else {
      ops::execNested(ctx, "todo.unplan", Json{{"id", id}});
    }
  }
  return todoToast((dayArg != nullptr ? "Planned " : "Unplanned ") + std::to_string(ids.size()) + " tasks", "");
}

// Zero when "reminders" is missing or not an array.
std::size_t reminderCount(const kernel::RecordPtr& record) {
  const Json* reminders = argValue(*record, "reminders");
  return reminders != nullptr && reminders->is_array() ? reminders->size() : 0;
}

Json schedule(ops::TxContext& ctx, const Json& args) {
  const char* kShape = "Check your planning choices";
  // Extra argument fields are refused before anything else is checked.
  onlyFields(args, {"id", "base", "day", "time", "duration"}, kShape);
  const Json* day = argValue(args, "day");
  if (day == nullptr || !day->is_string() || !isRealDay(day->get<std::string>())) ops::invalid("Choose a real date", "day");
  const Json* time = argValue(args, "time");
  if (time == nullptr || !time->is_string() || !isTime(time->get<std::string>())) ops::invalid("Choose a valid time", "time");
  const Json* duration = argValue(args, "duration");
  // Duration must be a JSON number with a whole value from 1 to 1440.
  if (duration == nullptr || !duration->is_number()) ops::invalid("Enter a duration in minutes", "duration");
  const std::optional<long long> minutes = wholeNumber(*duration);
  if (!minutes) ops::invalid("Use whole minutes", "duration");
  if (*minutes < 1) ops::invalid("Duration must be at least 1 minute", "duration");
  if (*minutes > 1440) ops::invalid("Duration cannot exceed one day", "duration");
  const std::optional<std::string> id = argText(args, "id");
  const Json* base = argValue(args, "base");
  if (!id || base == nullptr || !base->is_string()) ops::invalid(kShape);

  const kernel::RecordPtr record = requireActiveTodo(*ctx.state(), *id);
  // The snapshot is checked before the done and availability checks, so a stale view reports a
  // conflict first.
  checkSnapshot(record, base, "This task changed. Refresh your choices before applying.");
  if (isDone(record)) ops::invalid("Reopen this task before scheduling it");
  if (unavailableOn(record, day->get<std::string>())) ops::invalid("This task is not available on that day");
  // The block must end by midnight: "23:00" is 1380, plus 90 is 1470 and refused; plus 60 is
  // exactly 1440 and allowed.
  if (minutesOfTime(time->get<std::string>()) + *minutes > 1440) {
    ops::invalid("This block extends past midnight. Choose a shorter duration or an earlier time.");
  }
  // Counted before planning, so a smaller count afterwards shows the nested plan removed a
  // reminder.
  const std::size_t reminders = reminderCount(record);
  ops::execNested(ctx, "todo.plan", Json{{"id", *id}, {"day", *day}, {"time", *time}, {"duration", *minutes}});
  // Checked after the plan, once the block exists on the record, using the record's stored id.
  checkOverlap(*ctx.state(), kernel::stringField(*record, "id"));
  const bool removed = reminderCount(requireTodo(*ctx.state(), *id)) < reminders;
  return todoToast(removed ? "Task scheduled \u00b7 past reminder removed" : "Task scheduled", "");
}

// One reviewed choice; day and nextId are present only when the caller sent them.
struct ReplanChoice {
  std::string id;
  std::string action;
  std::optional<std::string> day;
  std::optional<std::string> nextId;
};

Json replan(ops::TxContext& ctx, const Json& args) {
  const char* kShape = "Check your planning choices";
  onlyFields(args, {"choices"}, kShape);
  const Json* choices = argValue(args, "choices");
  // Accepts 1 to 100 choices.
  if (choices == nullptr || !choices->is_array()) ops::invalid(kShape, "choices");
  if (choices->empty()) ops::invalid("Choose at least one task", "choices");
  if (choices->size() > 100) ops::invalid("Review up to 100 tasks at a time", "choices");
  std::vector<ReplanChoice> list;
  std::set<std::string> nextIds;
  std::set<std::string> ids;
  for (const Json& entry : *choices) {
    onlyFields(entry, {"id", "base", "action", "day", "nextId"}, kShape);
    ReplanChoice choice;
    choice.id = argText(entry, "id").value_or("");
    choice.action = argText(entry, "action").value_or("");
    // Base must be a string here; it is compared with the record later.
    if (choice.id.empty() || !argValue(entry, "base") || !argValue(entry, "base")->is_string() ||
        (choice.action != "plan" && choice.action != "inbox" && choice.action != "complete" &&
         choice.action != "trash")) {
      ops::invalid(kShape);
    }
    if (const Json* day = argValue(entry, "day")) {
      if (!day->is_string()) ops::invalid(kShape);
      choice.day = day->get<std::string>();
    }
    if (const Json* next = argValue(entry, "nextId")) {
      const std::string text = next->is_string() ? next->get<std::string>() : "";
      // nextId must be "item:" followed by 1 to 200 characters with no whitespace ("item:" alone
      // is refused), distinct within the batch, and not an existing record.
      const bool shaped = text.rfind("item:", 0) == 0 && text.size() > 5 && text.size() <= 205 &&
                          text.find_first_of(" \t\n\r\f\v", 5) == std::string::npos;
      if (!shaped || !nextIds.insert(text).second || ctx.get(text)) {
        ops::invalid("Recurring tasks need distinct fresh occurrence IDs", "nextId");
      }
      choice.nextId = text;
    }
    list.push_back(std::move(choice));
  }
  // Duplicate task ids are checked only after every entry has been parsed.
  for (const ReplanChoice& choice : list) {
    if (!ids.insert(choice.id).second) ops::invalid("Choose each task once", "choices");
  }
  const std::string today = ctx.today();
  // Every choice is checked before any nested call.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ReplanChoice& choice = list[i];
    const kernel::RecordPtr record = requireActiveTodo(*ctx.state(), choice.id);
    checkSnapshot(record, argValue((*choices)[i], "base"), "This task changed. Refresh your choices before applying.");
    if (isDone(record)) ops::invalid("A reviewed task is already complete");
    const Json view = makeTodoView(*record);
    const std::optional<std::string> day = argText(view, "day");
    const std::optional<std::string> deadline = argText(view, "deadline");
    // Only a task whose planned day or deadline is before today can be replanned; one planned for
    // today with no deadline is refused.
    if (!((day && *day < today) || (deadline && *deadline < today))) {
      ops::invalid("Only unfinished past plans or deadlines can be replanned");
    }
    if (choice.action == "plan") {
      if (!choice.day || !isRealDay(*choice.day)) ops::invalid("Choose the new planning day", "day");
      if (unavailableOn(record, *choice.day)) ops::invalid("A task is not available on its new day", "day");
    }
    // Completing a repeating task needs a fresh occurrence id for the next one.
    if (choice.action == "complete" && argText(view, "repeat") && !choice.nextId) {
      ops::invalid("A recurring completion needs a fresh occurrence ID", "nextId");
    }
  }

  std::vector<std::string> planned;
  std::vector<const ReplanChoice*> completions;
  // Plan, inbox and trash run in list order; completions are held back for the loop below.
  for (const ReplanChoice& choice : list) {
    if (choice.action == "plan") {
      ops::execNested(ctx, "todo.plan", Json{{"id", choice.id}, {"day", *choice.day}});
      planned.push_back(choice.id);
    } else if (choice.action == "inbox") {
      ops::execNested(ctx, "todo.unplan", Json{{"id", choice.id}});
      // The nested task-details call with inbox true also clears Someday and This Evening.
      ops::execNested(ctx, "nuvra.task", Json{{"id", choice.id}, {"patch", {{"inbox", true}}}});
    } else if (choice.action == "trash") {
      ops::execNested(ctx, "item.delete", Json{{"id", choice.id}});
    } else {
      completions.push_back(&choice);
    }
  }
  // Prerequisites inside the batch finish first.
  while (!completions.empty()) {
    const auto ready = std::find_if(completions.begin(), completions.end(), [&ctx](const ReplanChoice* choice) {
      // Prerequisites are read from the current state each round, so earlier completions count.
      return unfinishedPrerequisites(*ctx.state(), *requireTodo(*ctx.state(), choice->id)).empty();
    });
    if (ready == completions.end()) {
      ops::invalid("Complete or remove the prerequisites before finishing these tasks");
    }
    Json call = Json{{"id", (*ready)->id}};
    if ((*ready)->nextId) call["nextId"] = *(*ready)->nextId;
    ops::execNested(ctx, "todo.toggle", call);
    completions.erase(ready);
  }
  // Each planned task is checked against other active timed blocks only after every change has
  // run.
  for (const std::string& id : planned) checkOverlap(*ctx.state(), kernel::stringField(*requireTodo(*ctx.state(), id), "id"));
  const std::size_t count = list.size();
  return todoToast("Replanned " + std::to_string(count) + (count == 1 ? " task" : " tasks"), "");
}

}  // namespace

kernel::RecordPtr requireEditableTodo(const kernel::State& state, const std::string& id) {
  const kernel::RecordPtr record = findTodo(state, id);
  if (!record) ops::invalid("Choose a task", "id");
  if (isArchived(*record)) ops::invalid("Restore this task before editing", "id");
  return record;
}

kernel::RecordPtr requireActiveTodo(const kernel::State& state, const std::string& id) {
  const kernel::RecordPtr record = findTodo(state, id);
  if (!record || isArchived(*record)) ops::invalid("Choose an active task", "id");
  return record;
}

// The JSON text of the whole record; callers send it back as "base" or "expected" to prove what
// they reviewed.
std::string todoSnapshot(const Json& record) { return kernel::toJsonText(record); }

void registerPlanningOps(ops::OpRegistry& registry) {
  // Shared owner list; bulk planning is registered for "web" only.
  const auto owner = {"web", "cli"};
  registry.defineOp(todoOp("nuvra.task", "Task details", true, owner, {}, taskDetails));
  registry.defineOp(todoOp("nuvra.check", "Checklist", false, owner, {}, checklist));
  registry.defineOp(todoOp("nuvra.bucket", "Organize task", true, owner, {}, bucket));
  registry.defineOp(todoOp("nuvra.dependency", "Task prerequisite", false, owner, {}, dependency));
  registry.defineOp(todoOp("nuvra.bulkPlan", "Change planning days", false, {"web"}, {}, bulkPlan));
  registry.defineOp(todoOp("nuvra.schedule", "Schedule task", false, owner, {}, schedule));
  registry.defineOp(todoOp("nuvra.replan", "Replan tasks", false, owner, {}, replan));
}

}  // namespace nuvra::todos
