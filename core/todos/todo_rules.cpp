#include "core/todos/todo_rules.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/kernel/indexes.h"
#include "core/kernel/record_memo.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/hierarchy.h"
#include "core/todos/rank.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

const char* const kChecksPassedKey = "todos:checksPassed";

// The value of `key`, or null when it is absent or null.
const Json* present(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Accepts floats with no fractional part, so 90.0 passes while 90.5, NaN and infinities fail.
bool isIntegral(const Json& value) {
  if (value.is_number_integer()) return true;
  if (!value.is_number_float()) return false;
  const double number = value.get<double>();
  return std::isfinite(number) && std::floor(number) == number;
}

// Checks shape only, so a month of 13 still passes; isRealDate is the stricter check used for
// evening, available and deleted.
bool dayShaped(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

// Accepted only when normalizeInstant returns the text unchanged, so parseable but non-normal
// spellings are refused.
bool isInstant(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  const std::optional<std::string> normal = normalizeInstant(text);
  return normal && *normal == text;
}

bool isRealDate(const Json& value) {
  return value.is_string() && isRealDay(value.get_ref<const std::string&>());
}

bool isTodoIdValue(const Json& value) { return value.is_string() && isTodoId(value.get<std::string>()); }

// Length is measured after trimming. Duplicates are compared trimmed and lowercased, so "Home" and
// " home" collide.
void checkTags(const Json& tags) {
  if (!tags.is_array()) ops::invalid("Tags must be a list", "tags");
  if (tags.size() > 30) ops::invalid("Use at most 30 tags", "tags");
  std::unordered_set<std::string> seen;
  for (const Json& tag : tags) {
    if (!tag.is_string()) ops::invalid("A tag has 1 to 40 characters", "tags");
    const std::string trimmed = trimText(tag.get<std::string>());
    const std::size_t length = textLength(trimmed);
    if (length < 1 || length > 40) ops::invalid("A tag has 1 to 40 characters", "tags");
    if (!seen.insert(kernel::toLowerJs(std::string_view(trimmed))).second) {
      ops::invalid("Each tag should appear once", "tags");
    }
  }
}

// Each step must be an object with a string id of 1 to 80 characters (untrimmed), a text of 1 to
// 500 characters after trimming and a boolean done. Ids must be unique, compared exactly.
void checkChecklist(const Json& steps) {
  if (!steps.is_array()) ops::invalid("Invalid checklist step", "checklist");
  if (steps.size() > 100) ops::invalid("Use at most 100 checklist steps", "checklist");
  std::unordered_set<std::string> ids;
  for (const Json& step : steps) {
    const Json* id = step.is_object() ? present(step, "id") : nullptr;
    const Json* text = step.is_object() ? present(step, "text") : nullptr;
    const Json* done = step.is_object() ? present(step, "done") : nullptr;
    const bool ok = id != nullptr && id->is_string() && textLength(id->get<std::string>()) >= 1 &&
                    textLength(id->get<std::string>()) <= 80 && text != nullptr &&
                    text->is_string() && done != nullptr && done->is_boolean();
    if (!ok) ops::invalid("Invalid checklist step", "checklist");
    const std::size_t length = textLength(trimText(text->get<std::string>()));
    if (length < 1 || length > 500) ops::invalid("Invalid checklist step", "checklist");
    if (!ids.insert(id->get<std::string>()).second) ops::invalid("Duplicate checklist step", "checklist");
  }
}

void checkPrerequisiteList(const Json& blocked) {
  if (!blocked.is_array()) ops::invalid("Invalid prerequisites", "blockedBy");
  if (blocked.size() > 100) ops::invalid("Use at most 100 prerequisites", "blockedBy");
  std::unordered_set<std::string> seen;
  for (const Json& entry : blocked) {
    if (!isTodoIdValue(entry)) ops::invalid("Invalid prerequisites", "blockedBy");
    if (!seen.insert(entry.get<std::string>()).second) ops::invalid("Duplicate prerequisite", "blockedBy");
  }
}

}  // namespace

void validateTodo(const Json& record) {
  if (!isTodoRecord(&record)) return;
  const Json* title = present(record, "title");
  if (title == nullptr || !title->is_string() || title->get_ref<const std::string&>().empty()) {
    ops::invalid("A todo can't be empty", "text");
  }
  if (textLength(title->get<std::string>()) > 2000) {
    ops::invalid("A todo can have at most 2000 characters", "text");
  }
  const Json& task = record.at("task");
  const Json* status = present(task, "status");
  if (status == nullptr || !isValidStatus(*status)) ops::invalid("Pick a status", "status");
  const Json* done = present(task, "done");
  if ((*status == "done") != (done != nullptr)) ops::invalid("status done must match done", "done");
  if (done != nullptr && !isInstant(*done)) ops::invalid("Invalid completion time", "done");

  if (const Json* rank = present(task, "rank");
      rank != nullptr && !(rank->is_string() && isValidRank(rank->get<std::string>()))) {
    ops::invalid("Bad position", "rank");
  }
  for (const char* key : {"day", "deadline"}) {
    if (const Json* day = present(task, key); day != nullptr && !dayShaped(*day)) ops::invalid("Bad day", key);
  }
  for (const char* key : {"evening", "available", "deleted"}) {
    if (const Json* day = present(task, key); day != nullptr && !isRealDate(*day)) {
      ops::invalid("Enter a real date", key);
    }
  }
  // Any whole number of at least 1 is accepted, with no upper bound, unlike estimate, which is
  // capped at 1440.
  if (const Json* duration = present(task, "duration");
      duration != nullptr && !(isIntegral(*duration) && duration->get<double>() >= 1)) {
    ops::invalid("Bad duration", "duration");
  }
  // Only the type is checked here.
  if (const Json* repeat = present(task, "repeat"); repeat != nullptr && !repeat->is_string()) {
    ops::invalid("Choose a supported repeat rule", "repeat");
  }
  if (const Json* parent = present(task, "parentTask"); parent != nullptr && !isTodoIdValue(*parent)) {
    ops::invalid("Invalid parent todo", "parentTask");
  }
  if (const Json* next = present(task, "repeatNext"); next != nullptr && !isTodoIdValue(*next)) {
    ops::invalid("Invalid next occurrence", "repeatNext");
  }
  if (const Json* someday = present(task, "someday"); someday != nullptr && !someday->is_boolean()) {
    ops::invalid("Choose a planning list", "someday");
  }
  if (const Json* inbox = present(task, "inbox"); inbox != nullptr && !inbox->is_boolean()) {
    ops::invalid("Invalid inbox mark", "inbox");
  }
  if (const Json* area = present(task, "area");
      area != nullptr && !(area->is_string() && isOrganisationId(area->get<std::string>()))) {
    ops::invalid("Invalid area", "area");
  }
  if (const Json* tags = present(task, "tags"); tags != nullptr) checkTags(*tags);
  if (const Json* heading = present(task, "heading"); heading != nullptr) {
    const Json* project = heading->is_object() ? present(*heading, "project") : nullptr;
    const Json* id = heading->is_object() ? present(*heading, "id") : nullptr;
    const bool ok = project != nullptr && project->is_string() &&
                    isProjectId(project->get<std::string>()) && id != nullptr && id->is_string() &&
                    isOrganisationId(id->get<std::string>());
    if (!ok) ops::invalid("Invalid heading", "heading");
  }
  if (const Json* blocked = present(task, "blockedBy"); blocked != nullptr) checkPrerequisiteList(*blocked);
  if (const Json* estimate = present(task, "estimate");
      estimate != nullptr &&
      !(isIntegral(*estimate) && estimate->get<double>() >= 1 && estimate->get<double>() <= 1440)) {
    ops::invalid("Estimate must be between 1 and 1440 minutes", "estimate");
  }
  // Any value other than these three strings fails, non-strings included.
  if (const Json* priority = present(task, "priority");
      priority != nullptr && *priority != "high" && *priority != "normal" && *priority != "low") {
    ops::invalid("Pick a priority", "priority");
  }
  if (const Json* steps = present(task, "checklist"); steps != nullptr) checkChecklist(*steps);
}

// Every record passes its own rules before the links between them are checked; null entries skip
// only the per-record check.
void checkTodoRecords(const std::vector<const Json*>& records) {
  for (const Json* record : records) {
    if (record != nullptr) validateTodo(*record);
  }
  checkTodoLinks(records);
}

namespace {

// What validateTodo said about one record: nothing, or its refusal.
struct TodoVerdict {
  std::optional<ops::OpError> refusal;
};

// Catching the refusal lets the memo replay the same error later without validating again.
TodoVerdict verdictOf(const Json& record) {
  try {
    validateTodo(record);
    return {};
  } catch (const ops::OpError& refusal) {
    return {refusal};
  }
}

}  // namespace

void checkTodoRecords(const kernel::State& state) {
  // Each record is validated once in its life: states derived from one
  // another share the verdicts of the records they share. A state derived
  // from one that passed needs the verdicts of its changed records only.
  static const std::string passedKey = kChecksPassedKey;
  // Bound once per thread, so threads never share a verdict table.
  thread_local kernel::RecordMemo::Table& verdicts = kernel::recordMemo().table("todos:verdict");
  const auto check = [](const kernel::RecordPtr& record) {
    // A record already seen reuses its stored verdict; a new one is validated once and stored.
    const std::shared_ptr<const TodoVerdict> verdict = verdicts.get<TodoVerdict>(
        record, [&record] { return std::make_shared<const TodoVerdict>(verdictOf(*record)); });
    // Throws a copy of the stored refusal, identical to the first one.
    if (verdict->refusal) throw *verdict->refusal;
  };
  const std::vector<TodoEntry>& index = todoIndex(state);
  // The fast path runs only when the state this one was patched from carries the passed mark.
  if (patchBase<bool>(state, passedKey) != nullptr) {
    // Only the changed records can fail their own rules. A refusal goes
    // through the whole-set checks below, so that it is the one a fresh
    // state of the same records gets; when every record passes, the links
    // are judged from the changes where they can be, else walked whole.
    bool pass = true;
    for (const kernel::RecordDelta& delta : state.recordDeltas()) {
      if (!isTodoRecord(delta.after.get())) continue;
      try {
        check(delta.after);
      } catch (const ops::OpError&) {
        pass = false;
        break;
      }
    }
    if (pass) {
      if (!changedTodoLinksHold(state)) {
        checkTodoHierarchy(state);
        checkPrerequisites(state);
      }
      // Marks this state so that states derived from it take the fast path too.
      state.memo<bool>(passedKey, [] { return true; });
      return;
    }
  }
  for (const TodoEntry& entry : index) check(entry.record);
  verdicts.sweep(state.recs().size());
  checkTodoHierarchy(state);
  checkPrerequisites(state);
  state.memo<bool>(passedKey, [] { return true; });
}

// Sets the passed mark without running any check, so states derived from `state` take the
// incremental path.
void markTodoChecksPassed(const kernel::State& state) {
  state.memo<bool>(kChecksPassedKey, [] { return true; });
}

}  // namespace nuvra::todos
