// What the todo detail panel, the when-popover and the record reminders
// section read: one todo with its subtasks and choices, the when presets,
// calendar pages, the typed-when preview, the consequence line, the calls a
// changed when value needs, and one record's unhandled reminder entries.
#include <algorithm>
#include <tuple>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/dates/calendar.h"
#include "core/dates/labels.h"
#include "core/dates/when.h"
#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/op_error.h"
#include "core/kernel/record.h"
#include "core/kernel/text/collate.h"
#include "core/reminders/reminder_model.h"
#include "core/todos/hierarchy.h"
#include "core/todos/list_contexts.h"
#include "core/todos/quickadd.h"
#include "core/todos/reminder_shift.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_view.h"

namespace nuvra::engine {
namespace {

std::string requireDay(const Json& params, std::string_view name) {
  std::string day = requireString(params, name);
  if (!todos::isRealDay(day)) ops::invalid("Parameter " + std::string(name) + " must be a real Day", std::string(name));
  return day;
}

std::string requireInstant(const Json& params, std::string_view name) {
  const std::string text = requireString(params, name);
  const std::optional<std::string> instant = todos::normalizeInstant(text);
  if (!instant) ops::invalid("Parameter " + std::string(name) + " must be an instant", std::string(name));
  return *instant;
}

// Whether `id`'s chain of parents reaches `ancestor`.
bool descendsFrom(const kernel::State& state, const std::string& id, const std::string& ancestor) {
  // Holds every parent already visited, so a parent chain that loops ends the walk with false
  // instead of running forever.
  std::unordered_set<std::string> seen;
  // The walk starts at the parent, so `id` equal to `ancestor` alone gives false; callers test
  // that case separately.
  std::string at = todos::parentOf(state, id);
  // An empty parent marks the top of the chain, and a failed insert marks a repeat.
  while (!at.empty() && seen.insert(at).second) {
    if (at == ancestor) return true;
    at = todos::parentOf(state, at);
  }
  return false;
}

// A missing record yields an empty title, which callers replace with their own fallback label.
std::string titleOrEmpty(const kernel::RecordPtr& record) {
  return record ? kernel::stringField(*record, "title") : std::string();
}

/** Every todo not archived that could become `id`'s parent, by text, plus its current parent when that is not among them. */
Json parentCandidates(const kernel::State& state, const std::string& id, const std::string& parent) {
  using Candidates = std::vector<std::pair<std::string, std::string>>;
  const Candidates& sorted = state.memo<Candidates>("engine:detailParents", [&state] {
    std::vector<std::tuple<std::string, std::string, std::string>> keyed;
    for (const todos::TodoViewPtr& shared : todos::allTodoViews(state)) {
      if (shared->value("archived", Json()).is_boolean() && (*shared)["archived"].get<bool>()) continue;
      const std::string text = kernel::stringField(*shared, "text");
      keyed.emplace_back(kernel::collationKey(text), text, kernel::stringField(*shared, "id"));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    Candidates out;
    out.reserve(keyed.size());
    for (auto& [key, text, other] : keyed) out.emplace_back(std::move(other), std::move(text));
    return out;
  });
  std::vector<std::pair<std::string, std::string>> candidates;
  // With no parent there is nothing to keep, so it counts as listed and no extra entry is added.
  bool parentListed = parent.empty();
  for (const auto& [other, text] : sorted) {
    // Nesting under itself or a descendant would make a loop, so those are skipped; each candidate
    // walks its own parent chain here. In the tests Buy, Ask and Deep descend from Plan, so Plan's
    // list holds only Solo.
    if (other == id || descendsFrom(state, other, id)) continue;
    if (other == parent) parentListed = true;
    candidates.emplace_back(other, text);
  }
  Json parents = Json::array();
  for (const auto& [other, text] : candidates) parents.push_back({{"id", other}, {"label", text}});
  // The current parent was not among the open candidates, so it is appended last to keep the move
  // control's present value, labelled "Unavailable parent" when its record or title is missing.
  if (!parentListed) {
    const std::string title = titleOrEmpty(state.record(parent));
    parents.push_back({{"id", parent}, {"label", title.empty() ? std::string("Unavailable parent") : title}});
  }
  return parents;
}

Json detailJson(Engine& engine, const Json& params) {
  const std::string requested = requireString(params, "id");
  const kernel::State& state = *engine.session().state();
  const kernel::RecordPtr record = todos::findTodo(state, requested);
  if (!record) return nullptr;
  // Later lookups use the record's own id rather than the requested text.
  const std::string id = kernel::stringField(*record, "id");
  const std::string* body = state.body(id);
  const std::string note = body != nullptr ? *body : std::string();
  Json view = todos::makeTodoView(*record, &note);

  Json out = Json::object();
  const std::optional<std::string> due = todos::todoDue(view);
  // Only the first 16 characters are kept, dropping seconds; in the tests Plan's -15 offset on
  // 2026-03-10 gives "2026-03-10T08:45".
  out["reminderAt"] = due ? Json(due->substr(0, 16)) : Json(nullptr);
  const todos::WhenValue when = todos::whenFromView(view);
  out["when"] = todos::whenToJson(when);
  out["reminderPreset"] = std::string(todos::presetOfReminder(when.reminder));

  // Direct subtasks in rank order, archived ones left out.
  std::vector<Json> subtasks;
  for (const todos::TodoViewPtr& shared : todos::allTodoViews(state)) {
    if (kernel::stringField(*shared, "parentTask") != id) continue;
    if (shared->value("archived", Json()).is_boolean() && (*shared)["archived"].get<bool>()) continue;
    subtasks.push_back(*shared);
  }
  // Ranks compare as strings, so "a5" sorts before "a7" and Buy comes before Ask; equal ranks fall
  // back to id so the order stays fixed.
  std::stable_sort(subtasks.begin(), subtasks.end(), [](const Json& a, const Json& b) {
    const std::string ra = todos::viewRank(a);
    const std::string rb = todos::viewRank(b);
    if (ra != rb) return ra < rb;
    return kernel::stringField(a, "id") < kernel::stringField(b, "id");
  });
  int done = 0;
  for (const Json& subtask : subtasks) {
    // A subtask counts as done when its done field is a non-empty string; with Ask done and Buy
    // open the test gets 1 of 2.
    if (!kernel::stringField(subtask, "done").empty()) ++done;
  }
  out["subtasks"] = subtasks;
  out["progress"] = {{"done", done}, {"total", static_cast<int>(subtasks.size())}};

  const std::string parent = kernel::stringField(view, "parentTask");
  // A parent whose record is gone still appears, with an empty title.
  out["parent"] = parent.empty() ? Json(nullptr)
                                 : Json{{"id", parent}, {"title", titleOrEmpty(state.record(parent))}};

  // Parent candidates: open todos by text (sorted once per state), never this
  // todo nor one of its descendants. They are as many as the vault's todos, so
  // they are read only when asked for (the panel asks while its move control
  // is open).
  if (optionalBool(params, "parents").value_or(false)) out["parents"] = parentCandidates(state, id, parent);

  // Project choices: open projects by title, plus the todo's own when it is not among them.
  std::vector<todos::ListContext> projects = todos::listContexts(state).projects;
  // Project labels are compared with kernel::compareSl; the stable sort keeps the listContexts
  // order for equal labels.
  std::stable_sort(projects.begin(), projects.end(),
                   [](const auto& a, const auto& b) { return kernel::compareSl(a.label, b.label) < 0; });
  const std::string project = kernel::stringField(view, "project");
  Json choices = Json::array();
  // Same rule as the parent choices: a project outside the open list, such as the archived Old in
  // the tests, is appended last, labelled "Saved project" when its record or title is missing.
  bool projectListed = project.empty();
  for (const todos::ListContext& each : projects) {
    if (each.id == project) projectListed = true;
    choices.push_back({{"id", each.id}, {"label", each.label}});
  }
  if (!projectListed) {
    const std::string title = titleOrEmpty(state.record(project));
    choices.push_back({{"id", project}, {"label", title.empty() ? std::string("Saved project") : title}});
  }
  out["project"] = project.empty() ? Json(nullptr) : Json(project);
  out["projects"] = std::move(choices);
  // The view is moved only at the end because the parent and project reads above still use it.
  out["todo"] = std::move(view);
  return out;
}

// Each day preset carries its label, its day or null, and a short label relative to today, with
// "No date" where the preset has no day; needsDay is true for relative reminder presets, which
// need a day to resolve.
Json presetsJson(Engine&, const Json& params) {
  const std::string today = requireDay(params, "today");
  Json days = Json::array();
  for (const todos::DayPreset& preset : todos::dayPresets(today)) {
    Json entry = {{"label", preset.label}, {"day", preset.day ? Json(*preset.day) : Json(nullptr)}};
    entry["dayLabel"] = preset.day ? todos::shortDayLabel(*preset.day, today) : std::string("No date");
    days.push_back(std::move(entry));
  }
  Json reminders = Json::array();
  for (const todos::ReminderPreset& preset : todos::todoReminderPresets()) {
    reminders.push_back({{"key", preset.key}, {"label", preset.label}, {"needsDay", preset.relative}});
  }
  return {{"days", std::move(days)}, {"reminders", std::move(reminders)}};
}

Json calendarJson(Engine&, const Json& params) {
  const std::string day = requireDay(params, "day");
  // Without today, no day is flagged as today.
  const std::optional<std::string> today = optionalString(params, "today");
  const std::string first = todos::firstOfMonth(day);
  Json days = Json::array();
  for (const std::string& each : todos::calendarPageDays(day)) {
    const int weekday = todos::weekdayOf(each);
    // The day number comes from the DD part of the YYYY-MM-DD text.
    Json entry = {{"day", each}, {"number", std::stoi(each.substr(8, 2))}};
    // Days from neighbouring months that fill the page differ on YYYY-MM and get inMonth false.
    entry["inMonth"] = each.substr(0, 7) == first.substr(0, 7);
    // Weekday values 6 and 0 are marked weekend; the test's index 5, 2026-02-28, is one.
    entry["weekend"] = weekday == 6 || weekday == 0;
    entry["today"] = today.has_value() && *today == each;
    entry["label"] = todos::longDayLabel(each);
    days.push_back(std::move(entry));
  }
  // Title, month and neighbours all derive from the first of the month, so previous for any March
  // 2026 day is 2026-02-01.
  return {{"title", std::string(todos::longMonthName(std::stoi(first.substr(5, 2)))) + " " + first.substr(0, 4)},
          {"month", first.substr(0, 7)},
          {"previous", todos::addMonths(first, -1)},
          {"next", todos::addMonths(first, 1)},
          {"days", std::move(days)}};
}

// The day is optional; when the preset cannot resolve, null is returned, as "15m" without a day
// does in the tests, while "evening" for day 2026-03-10 with today 2026-03-09 gives
// 2026-03-09T18:00:00.
Json reminderPresetJson(Engine&, const Json& params) {
  const std::string key = requireString(params, "key");
  const std::string today = requireDay(params, "today");
  const std::optional<std::string> day = optionalString(params, "day");
  const std::optional<todos::Reminder> reminder =
      todos::reminderOfPreset(key, day ? std::optional<std::string_view>(*day) : std::nullopt, today);
  return todos::reminderToJson(reminder);
}

// The line and label of a typed when phrase; null unless the phrase is only a date.
Json parseWhenJson(Engine& engine, const Json& params) {
  const std::string text = requireString(params, "text");
  const std::string today = requireDay(params, "today");
  const std::optional<std::string> mode = optionalString(params, "mode");
  const bool reminderMode = mode && *mode == "reminder";
  // A locked session throws kLocked; then the state stays null and the phrase is parsed without
  // it, while any other error still propagates.
  kernel::StatePtr state;
  try {
    state = engine.session().state();
  } catch (const ops::OpError& e) {
    if (e.code() != ops::ErrorCode::kLocked) throw;
  }
  const todos::QuickAddResult parsed = todos::parseQuickAdd(text, today, state.get());
  std::string rest = parsed.title;
  // Spaces and tabs are removed from the leftover title, so any other leftover character means the
  // phrase held more than a date; "call mum tomorrow" is refused this way.
  rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return c == ' ' || c == '\t'; }), rest.end());
  // A phrase with nothing recognized, such as "nothing", is refused too.
  const bool found = parsed.day || parsed.time || parsed.duration || parsed.reminder || parsed.repeat;
  if (!rest.empty() || !found) return nullptr;
  if (reminderMode) {
    // A reminder needs a day or a time; the missing one defaults to today or 09:00, so "fri 18:00"
    // with today 2026-03-10 gives "Remind Fri 13. 3. 18:00".
    if (!parsed.day && !parsed.time) return nullptr;
    const std::string day = parsed.day ? *parsed.day : today;
    const std::string time = parsed.time ? *parsed.time : std::string("09:00");
    // The reminder instant is day + "T" + time + ":00", adding seconds.
    return {{"label", "Remind " + todos::shortDayLabel(day, today) + " " + time},
            {"reminder", {{"at", day + "T" + time + ":00"}}}};
  }
  // Only found parts enter the label, in a fixed order: day, time, duration, the word "reminder",
  // repeat; the tests show a duration part for a phrase with a time.
  std::vector<std::string> parts;
  if (parsed.day) parts.push_back(todos::shortDayLabel(*parsed.day, today));
  if (parsed.time) parts.push_back(*parsed.time);
  if (parsed.duration) parts.push_back(todos::durationLabel(*parsed.duration));
  if (parsed.reminder) parts.emplace_back("reminder");
  if (parsed.repeat) parts.push_back(*parsed.repeat);
  std::string label;
  // The separator goes only between parts, never before the first.
  for (const std::string& part : parts) label += (label.empty() ? "" : " \xC2\xB7 ") + part;
  // The when object holds just the found keys, so absent parts stay absent rather than null.
  Json when = Json::object();
  if (parsed.day) when["day"] = *parsed.day;
  if (parsed.time) when["time"] = *parsed.time;
  if (parsed.duration) when["duration"] = *parsed.duration;
  if (parsed.reminder) when["reminder"] = todos::reminderToJson(parsed.reminder);
  if (parsed.repeat) when["repeat"] = *parsed.repeat;
  return {{"label", label}, {"when", std::move(when)}};
}

Json consequenceJson(Engine& engine, const Json& params) {
  const std::string id = requireString(params, "id");
  const std::string now = requireInstant(params, "now");
  const kernel::State& state = *engine.session().state();
  const kernel::RecordPtr record = todos::findTodo(state, id);
  if (!record) throw ops::OpError(ops::ErrorCode::kNotFound, "Todo not found");
  todos::NewSchedule next;
  // Absent day and time stay empty; in the tests that gives "Reminder will be removed" for Plan.
  next.day = optionalString(params, "day");
  next.time = optionalString(params, "time");
  const todos::ReminderShift shift = todos::shiftReminder(*record, next, now);
  // An empty line, as for Solo which has no reminder, becomes null.
  return shift.line.empty() ? Json(nullptr) : Json(shift.line);
}

Json whenCallsJson(Engine& engine, const Json& params) {
  const std::string id = requireString(params, "id");
  const kernel::State& state = *engine.session().state();
  const kernel::RecordPtr record = todos::findTodo(state, id);
  if (!record) throw ops::OpError(ops::ErrorCode::kNotFound, "Todo not found");
  Json view = todos::makeTodoView(*record);
  return todos::whenCalls(view, todos::whenFromJson(requireParam(params, "when")));
}

// The list depends on now; in the tests "Today 18:00" appears at 08:00 but not at 17:45.
Json timePresetsJson(Engine&, const Json& params) {
  const std::string now = requireInstant(params, "now");
  Json out = Json::array();
  for (const todos::ReminderTimePreset& preset : todos::reminderTimePresets(now)) {
    out.push_back({{"label", preset.label}, {"at", preset.at}, {"dayLabel", preset.dayLabel}});
  }
  return out;
}

// One record's unhandled entries by effective due moment (none first), with
// each row's state and time text.
Json recordRemindersJson(Engine& engine, const Json& params) {
  const std::string id = requireString(params, "id");
  const std::string now = requireInstant(params, "now");
  // The day part of the normalized now drives the Today and Tomorrow words below.
  const std::string today = now.substr(0, 10);
  const kernel::State& state = *engine.session().state();
  const kernel::RecordPtr record = state.record(id);
  Json out = Json::array();
  if (!record) return out;
  const Json& entries = reminders::entriesOf(*record);
  if (!entries.is_array()) return out;
  std::vector<std::pair<std::string, Json>> rows;
  for (const Json& entry : entries) {
    // Non-object entries and handled ones (k3 in the tests) are skipped.
    if (!entry.is_object() || reminders::isHandled(entry)) continue;
    const std::optional<std::string> due = reminders::effectiveDue(*record, entry);
    Json row = {{"key", kernel::stringField(entry, "key")}};
    const std::string label = kernel::stringField(entry, "label");
    row["label"] = label.empty() ? std::string("Reminder") : label;
    row["due"] = due ? Json(*due) : Json(nullptr);
    // Awaiting acceptance takes precedence over fired; an entry that is neither is upcoming.
    std::string rowState = "upcoming";
    if (reminders::awaitsAcceptance(entry)) {
      rowState = "waiting";
    } else if (reminders::firedWaiting(*record, entry, now)) {
      rowState = "fired";
    }
    row["state"] = rowState;
    std::string timeText;
    const std::string fired = kernel::stringField(entry, "fired");
    // The size checks guard the substr calls; HH:MM starts at position 11, so a fired stamp
    // 2026-03-10T08:00:30 reads "Fired 08:00".
    if (rowState == "fired" && fired.size() >= 16) {
      timeText = "Fired " + fired.substr(11, 5);
    } else if (due && due->size() >= 16) {
      const std::string day = due->substr(0, 10);
      // With today 2026-03-10, a due moment on the 11th reads "Tomorrow 10:00"; later days use the
      // short label.
      const std::string word = day == today                    ? std::string("Today")
                               : day == todos::addDays(today, 1) ? std::string("Tomorrow")
                                                                 : todos::shortDayLabel(day, today);
      timeText = word + " " + due->substr(11, 5);
    }
    row["time"] = timeText;
    // Entries without a due moment get an empty key and so sort first.
    rows.emplace_back(due.value_or(""), std::move(row));
  }
  // Keys compare as strings, which orders same-shaped ISO stamps by time, and ties keep entry
  // order; the tests' k2 (10th), k4 (11th), k1 (12th) come out so.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [due, row] : rows) out.push_back(std::move(row));
  return out;
}

}  // namespace

// Binds each public method name to its handler; each handler gets the engine and the request
// params.
void registerDetailMethods(MethodTable& table) {
  table.add("todos.detail", detailJson);
  table.add("when.presets", presetsJson);
  table.add("when.calendar", calendarJson);
  table.add("when.reminderPreset", reminderPresetJson);
  table.add("when.parse", parseWhenJson);
  table.add("when.consequence", consequenceJson);
  table.add("when.calls", whenCallsJson);
  table.add("reminders.timePresets", timePresetsJson);
  table.add("reminders.record", recordRemindersJson);
}

}  // namespace nuvra::engine
