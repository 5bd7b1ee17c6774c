/*
 * Validates and normalises task sets (templates) stored as JSON. `readTaskSet` is the single entry
 * point: it checks the id, name and task list, passes each task to `readTask`, which passes any
 * checklist to `readChecklist`, and rebuilds every object from known keys only. Every failure goes
 * through `ops::invalid` naming the `template` field, and the first broken rule stops the check.
 * `taskSetFromLines` and `taskSetFromTodo` assemble raw sets and then run them through
 * `readTaskSet`, so both obey the same rules.
 */
#include "core/todos/task_sets.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/kernel/json_text.h"
#include "core/kernel/record.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/todos/organisation.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

// Every error raised here names this argument as the field at fault.
constexpr const char* kField = "template";

// A non-object, a missing key, null and a discarded value all read as absent. Wrongly shaped
// entries therefore fail the "missing" checks that follow.
const Json* given(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() || it->is_discarded() ? nullptr : &*it;
}

// Trimmed text of 1 to `max` characters, else `message`.
std::string boundedText(const Json* value, std::size_t max, const std::string& empty,
                        const std::string& tooLong) {
  // A non-string value counts as empty and gets the `empty` message. The length is measured with
  // `textLength` after trimming.
  const std::string text = value != nullptr && value->is_string() ? trimText(value->get<std::string>()) : "";
  if (text.empty()) ops::invalid(empty, kField);
  if (textLength(text) > max) ops::invalid(tooLong, kField);
  return text;
}

// Steps keep their input order. `done` defaults to false, and step ids must be unique within one
// checklist.
Json readChecklist(const Json& value) {
  if (!value.is_array()) ops::invalid("A checklist is a list of steps", kField);
  if (value.size() > kMaxChecklistSteps) ops::invalid("A checklist holds at most 100 steps", kField);
  const std::string badStep = "Each checklist step needs an ID and 1 to 500 characters of text";
  std::unordered_set<std::string> ids;
  Json steps = Json::array();
  for (const Json& entry : value) {
    const Json* id = given(entry, "id");
    // An id must be a non-empty string of at most 80 characters by `textLength`. Ids are not
    // trimmed.
    if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty() ||
        textLength(id->get_ref<const std::string&>()) > 80) {
      ops::invalid(badStep, kField);
    }
    const std::string text = boundedText(given(entry, "text"), 500, badStep, badStep);
    const Json* done = given(entry, "done");
    if (done != nullptr && !done->is_boolean()) ops::invalid(badStep, kField);
    // The duplicate check runs after the other step checks, so a repeated id on a step with bad
    // text reports `badStep`. `insert(...).second` is false only when the id was seen before.
    if (!ids.insert(id->get<std::string>()).second) ops::invalid("Duplicate checklist step", kField);
    // The step is rebuilt from id, text and done only, so any other keys on the entry are dropped.
    steps.push_back({{"id", *id}, {"text", text}, {"done", done != nullptr && done->get<bool>()}});
  }
  return steps;
}

// Optional fields are stored only when they carry something. An empty notes string, an empty tag
// list or an empty checklist leaves its key out.
Json readTask(const Json& value) {
  const std::string needsText = "Each task in the set needs text";
  if (!value.is_object()) ops::invalid(needsText, kField);
  Json task = Json::object();
  task["text"] = boundedText(given(value, "text"), kMaxTaskTextLength, needsText,
                             "A task can have at most 2000 characters");
  if (const Json* notes = given(value, "notes")) {
    if (!notes->is_string() || textLength(notes->get_ref<const std::string&>()) > kMaxTaskNotesLength) {
      ops::invalid("Task notes can have at most 10000 characters", kField);
    }
    if (!notes->get_ref<const std::string&>().empty()) task["notes"] = *notes;
  }
  if (const Json* tags = given(value, "tags")) {
    const std::vector<std::string> list = readTagList(*tags, false);
    if (!list.empty()) task["tags"] = list;
  }
  if (const Json* estimate = given(value, "estimate")) {
    // A non-number becomes 0 and fails the range check. For example, 30.5 fails the whole-number
    // test, 30 is stored as the integer 30, and 1441 is refused.
    const double minutes = estimate->is_number() ? estimate->get<double>() : 0;
    if (std::floor(minutes) != minutes || minutes < 1 || minutes > 1440) {
      ops::invalid("Estimate must be a whole number of minutes from 1 to 1440", kField);
    }
    task["estimate"] = static_cast<long long>(minutes);
  }
  if (const Json* checklist = given(value, "checklist")) {
    Json steps = readChecklist(*checklist);
    if (!steps.empty()) task["checklist"] = std::move(steps);
  }
  return task;
}

// Gives an empty string when the key is absent or not a string.
std::string text(const Json& object, std::string_view key) {
  const Json* value = given(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

// The id is stored exactly as given, while the name is trimmed. Tasks must form a non-empty array
// of at most 100 entries and keep their order.
Json readTaskSet(const Json& value) {
  if (!value.is_object()) ops::invalid("Choose a task set", kField);
  const Json* id = given(value, "id");
  if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty() ||
      textLength(id->get_ref<const std::string&>()) > kMaxTaskSetIdLength) {
    ops::invalid("A task set needs an ID of 1 to 80 characters", kField);
  }
  Json set = Json::object();
  set["id"] = *id;
  set["name"] = boundedText(given(value, "name"), kMaxTaskSetNameLength, "Name the task set",
                            "A task set name can have at most 100 characters");
  const Json* tasks = given(value, "tasks");
  if (tasks == nullptr || !tasks->is_array() || tasks->empty()) {
    ops::invalid("Add at least one task to the set", kField);
  }
  if (tasks->size() > kMaxTaskSetTasks) ops::invalid("A task set holds at most 100 tasks", kField);
  set["tasks"] = Json::array();
  for (const Json& task : *tasks) set["tasks"].push_back(readTask(task));
  return set;
}

// Returns the first object whose id matches. Non-object entries are skipped, and a non-array
// `templates` gives null.
const Json* findTaskSet(const Json& templates, std::string_view id) {
  if (!templates.is_array()) return nullptr;
  for (const Json& set : templates) {
    if (set.is_object() && text(set, "id") == id) return &set;
  }
  return nullptr;
}

std::string taskSetText(const Json& set) { return kernel::toJsonText(set); }

// The loop runs while `start <= size`, so a last line without a trailing newline is still read.
// When no newline is found, `std::min` turns the `npos` from `find` into `size`. For example,
// "a\n\n b" yields the tasks "a" and "b". An empty `lines` yields one blank line, which is
// skipped.
Json taskSetFromLines(std::string_view id, std::string_view name, std::string_view lines) {
  const std::string trimmedName = trimText(name);
  Json tasks = Json::array();
  std::size_t start = 0;
  while (start <= lines.size()) {
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    const std::string line = trimText(lines.substr(start, end - start));
    if (!line.empty()) tasks.push_back({{"text", line}});
    start = end + 1;
  }
  // Checked before `readTaskSet`, so a blank draft gets this one combined message instead of "Name
  // the task set".
  if (trimmedName.empty() || tasks.empty()) {
    ops::invalid("Finish the task-set name and tasks, or discard the draft.", kField);
  }
  return readTaskSet(Json{{"id", id}, {"name", trimmedName}, {"tasks", tasks}});
}

// A blank title falls back to "Task". Tags and estimate are copied as stored and then validated by
// `readTaskSet`, so stored values that break the set rules make this call throw `invalid`.
Json taskSetFromTodo(const kernel::State& state, std::string_view todoId, std::string_view id) {
  const kernel::RecordPtr todo = findTodo(state, todoId);
  if (!todo) throw ops::OpError(ops::ErrorCode::kNotFound, "Task unavailable", "id");
  std::string title = trimText(text(*todo, "title"));
  if (title.empty()) title = "Task";
  Json task = Json::object();
  task["text"] = title;
  if (const std::string* notes = state.body(todoId); notes != nullptr && !notes->empty()) {
    task["notes"] = *notes;
  }
  const Json& facet = todo->at("task");
  for (const char* key : {"tags", "estimate"}) {
    if (const Json* value = given(facet, key)) task[key] = *value;
  }
  if (const Json* checklist = given(facet, "checklist"); checklist != nullptr && checklist->is_array()) {
    Json steps = *checklist;
    for (Json& step : steps) {
      if (step.is_object()) step["done"] = false;
    }
    task["checklist"] = std::move(steps);
  }
  // The name is cut before trimming, so a cut that ends in a space still yields a trimmed name.
  const std::string name = trimText(ops::cutText(title, kMaxTaskSetNameLength));
  return readTaskSet(Json{{"id", id}, {"name", name}, {"tasks", Json::array({task})}});
}

}  // namespace nuvra::todos
