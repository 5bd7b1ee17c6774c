#include "core/todos/todo_add.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/kernel/ids.h"
#include "core/kernel/indexes.h"
#include "core/kernel/slugs.h"
#include "core/kernel/text/normalize.h"
#include "core/kernel/op_error.h"
#include "core/ops/tx_context.h"
#include "core/dates/calendar.h"
#include "core/dates/labels.h"
#include "core/todos/hierarchy.h"
#include "core/todos/quickadd.h"
#include "core/todos/rank.h"
#include "core/todos/reminder_shift.h"
#include "core/todos/repeat.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_ops_words.h"
#include "core/todos/todo_patch.h"
#include "core/todos/todo_rules.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// A null value counts as not given, so a field set to null in args.fields overwrites a default and
// then reads as absent.
bool given(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it != object.end() && !it->is_null() && !it->is_discarded();
}

// Missing and non-string values both read as empty, so callers treat a wrongly typed value as
// unset.
std::string text(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isProjectRecord(const kernel::State& state, const std::string& id) {
  const kernel::RecordPtr record = state.record(id);
  return record && kernel::stringField(*record, "type") == "project";
}

// The capture line read by the quick-add parser, as its parse result.
Json parseCaptureText(const std::string& line, const ops::TxContext& ctx) {
  return quickAddToJson(parseQuickAdd(line, ctx.today(), ctx.state().get()));
}

// Whether the capture line itself names a duration ("for 45 min"). The 30
// minutes the parser gives a time without one are not a duration the user gave.
bool capturedDuration(const Json& parsed) {
  if (!parsed.contains("chips") || !parsed.at("chips").is_array()) return false;
  for (const Json& chip : parsed.at("chips")) {
    if (chip.is_object() && text(chip, "kind") == "duration") return true;
  }
  return false;
}

// Lays a parsed capture line over the list's defaults.
void mergeCapture(Json& in, const Json& parsed) {
  in["text"] = parsed.contains("title") ? parsed.at("title") : Json("");
  if (given(parsed, "context")) {
    in["context"] = parsed.at("context");
  }
  if (parsed.contains("people") && parsed.at("people").is_array() && !parsed.at("people").empty()) {
    Json people = in.contains("people") && in.at("people").is_array() ? in.at("people") : Json::array();
    for (const Json& person : parsed.at("people")) {
      if (std::find(people.begin(), people.end(), person) == people.end()) people.push_back(person);
    }
    in["people"] = people;
  }
  if (given(parsed, "day") && !given(parsed, "time")) in.erase("time");
  for (const char* key : {"day", "time", "duration", "reminder", "deadline", "repeat"}) {
    if (given(parsed, key)) in[key] = parsed.at(key);
  }
}

}  // namespace

AddedTodo addTodo(ops::TxContext& ctx, const Json& args) {
  const std::string id = text(args, "id");
  const std::size_t colon = id.find(':');
  // The id needs a colon with a non-empty suffix and the item group, so "item:" is refused because
  // colon + 1 equals the size.
  if (colon == std::string::npos || colon + 1 >= id.size() || kernel::idGroup(id) != "item") {
    ops::invalid("Bad todo id", "id");
  }
  Json in = args.contains("defaults") && args.at("defaults").is_object() ? args.at("defaults")
                                                                         : Json::object();
  // A duration the caller gave: in the defaults or fields, or typed in the line.
  bool explicitDuration = given(in, "duration");
  if (given(args, "text")) {
    // Non-string text is refused here, because text() would otherwise read it as empty and drop it
    // silently.
    if (!args.at("text").is_string()) ops::invalid("A todo can't be empty", "text");
    const Json parsed = parseCaptureText(args.at("text").get<std::string>(), ctx);
    mergeCapture(in, parsed);
    explicitDuration = explicitDuration || capturedDuration(parsed);
  }
  if (args.contains("fields") && args.at("fields").is_object()) {
    // Explicit fields overwrite both the defaults and anything parsed from the line.
    for (const auto& [key, value] : args.at("fields").items()) in[key] = value;
    if (given(args.at("fields"), "duration")) explicitDuration = true;
  }

  // The title is trimmed before the empty and length checks, so whitespace-only text counts as
  // empty.
  const std::string title = trimText(in.contains("text") && in.at("text").is_string()
                                         ? in.at("text").get<std::string>()
                                         : std::string());
  if (title.empty()) ops::invalid("A todo can't be empty", "text");
  if (textLength(title) > 2000) ops::invalid("A todo can have at most 2000 characters", "text");
  if (given(in, "day") && !(in.at("day").is_string() && isRealDay(text(in, "day")))) {
    ops::invalid("Bad day", "day");
  }
  if (given(in, "deadline") && !(in.at("deadline").is_string() && isRealDay(text(in, "deadline")))) {
    ops::invalid("Bad day", "deadline");
  }
  if (given(in, "time") && !(in.at("time").is_string() && isTime(text(in, "time")))) {
    ops::invalid("Bad time", "time");
  }
  if (given(in, "repeat") && !text(in, "repeat").empty()) {
    if (!in.at("repeat").is_string()) ops::invalid(std::string(kUnsupportedRepeat), "repeat");
    readRepeatRule(text(in, "repeat"));
    if (!given(in, "day")) in["day"] = ctx.today();
  }
  if (given(in, "status") && !isValidStatus(in.at("status"))) ops::invalid("Bad status", "status");
  const kernel::State& state = *ctx.state();
  // An empty project string skips the check. A non-empty one must name an existing record of type
  // project.
  if (given(in, "project") && !text(in, "project").empty() &&
      !isProjectRecord(state, text(in, "project"))) {
    ops::invalid("Pick a project", "project");
  }

  // These derived values are filled in only after validation, so today's day and the 30-minute
  // duration are never validated here.
  if (given(in, "time") && !given(in, "day")) in["day"] = ctx.today();
  if (given(in, "time") && !given(in, "duration")) in["duration"] = 30;
  if (!text(in, "project").empty() && text(in, "context").empty()) in["context"] = in.at("project");
  const Json* fields = args.contains("fields") && args.at("fields").is_object() ? &args.at("fields")
                                                                                : nullptr;
  if (fields != nullptr && !text(*fields, "project").empty()) {
    const std::string context = text(in, "context");
    if (idIsType(context, "project") && context != text(*fields, "project")) {
      ops::invalid(
          "A todo has one project, and its context names another one. Pick one of them.",
          "project");
    }
  }
  if (given(in, "someday") && !in.at("someday").is_boolean()) ops::invalid("Choose a planning list", "someday");
  if (given(in, "evening") && !(in.at("evening").is_string() && isRealDay(text(in, "evening")))) {
    ops::invalid("Choose a real evening date", "evening");
  }

  // Only inbox, someday and evening go straight into the task skeleton; every other value reaches
  // the record through the patch below.
  const std::string status = given(in, "status") ? text(in, "status") : "todo";
  Json task = Json::object();
  task["status"] = status;
  task["done"] = nullptr;
  for (const char* key : {"inbox", "someday", "evening"}) {
    if (given(in, key)) task[key] = in.at(key);
  }
  Json record = Json::object();
  record["id"] = id;
  record["type"] = "item";
  record["slug"] = kernel::idSuffix(id);
  record["title"] = title;
  record["task"] = task;

  const auto orNull = [&in](const char* key) { return given(in, key) ? in.at(key) : Json(nullptr); };
  Json change = Json::object();
  change["text"] = title;
  change["done"] = status == "done" ? Json(ctx.now()) : Json(nullptr);
  change["status"] = status;
  change["rank"] = given(in, "rank") && in.at("rank").is_string() && isValidRank(text(in, "rank"))
                       ? in.at("rank")
                       : Json(topRank(state));
  change["people"] = given(in, "people") && in.at("people").is_array() ? in.at("people") : Json::array();
  for (const char* key : {"day", "time", "duration", "reminder", "deadline", "repeat", "context"}) {
    change[key] = orNull(key);
  }
  // When no project is given, a context that names a project doubles as the project link.
  std::string project = text(in, "project");
  if (project.empty()) {
    const std::string context = text(in, "context");
    if (idIsType(context, "project")) project = context;
  }
  change["project"] = project.empty() ? Json(nullptr) : Json(project);
  change["about"] = orNull("about");
  // For calls from the actor named on this line, a given reminder is marked with accept set to
  // false.
  if (ctx.call().actor.who == "agent/claude" && given(in, "reminder")) change["accept"] = false;
  record = applyRecordPatch(record, todoPatch(record, change));

  const bool withNotes = given(in, "notes") && in.at("notes").is_string();
  if (withNotes) {
    Json body = Json::object();
    if (const kernel::RecordPtr folder = kernel::folderByRole(state, "inbox")) {
      body["folder"] = kernel::stringField(*folder, "id");
    }
    record["body"] = body;
    record["slug"] = kernel::uniqueSlug(state, "item", kernel::slugify(title), id);
  }
  // Undefined entries are dropped and the record is checked by validateTodo before it is created,
  // so an invalid record throws before anything is written.
  kernel::dropUndefined(record);
  validateTodo(record);
  AddedTodo added;
  added.record = ctx.create(record);
  // The body text is written after the record is created, under the same id.
  if (withNotes) ctx.setBody(id, text(in, "notes"));
  ctx.log("created", id, "Added " + shortenForActivity(title));

  const std::string today = ctx.today();
  const Json view = makeTodoView(*added.record);
  const auto viewText = [&view](const char* key) -> std::optional<std::string> {
    const std::string value = text(view, key);
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
  };
  // The summary starts with the shortened title and adds parts separated by middle dots: the name
  // of a project or place context, a schedule phrase, a due day that differs from the planned day,
  // and a reminder.
  std::string summary = "Added " + shortenForToast(title);
  const std::string context = text(view, "context");
  if (idIsType(context, "project") || idIsType(context, "place")) {
    if (const kernel::RecordPtr target = ctx.state()->record(context)) {
      const std::string name = kernel::stringField(*target, "title");
      if (!name.empty()) summary += " \u00b7 " + name;
    }
  }
  const std::optional<std::string> day = viewText("day");
  const std::optional<std::string> time = viewText("time");
  if (day || context.empty()) {
    std::optional<std::int64_t> minutes;
    if (view.contains("duration") && view.at("duration").is_number()) {
      // A fractional duration is cut to whole minutes by the cast.
      minutes = static_cast<std::int64_t>(view.at("duration").get<double>());
    }
    // The duration counts as chosen only when a time is present as well.
    summary += " \u00b7 " + schedulePhrase(day, time, minutes, explicitDuration && time.has_value(), today);
  }
  if (const std::optional<std::string> deadline = viewText("deadline"); deadline && deadline != day) {
    summary += " \u00b7 due " + relativeDayWord(*deadline, today);
  }
  // The due value holds a date, then a time at offset 11. For example, 2026-03-14T09:45 gives the
  // day 2026-03-14 and the time 09:45, and the day label is left out when it equals the planned
  // day.
  if (const std::optional<std::string> due = todoDue(view)) {
    const std::string dueDay = due->substr(0, 10);
    summary += " \u00b7 reminder " + (day && dueDay == *day ? "" : shortDayLabel(dueDay, today) + " ") +
               due->substr(11, 5);
  }
  added.toast = Json{{"text", summary}, {"undo", true}, {"name", shortenForToast(title)}};
  return added;
}

}  // namespace nuvra::todos
