#include "core/engine/row_facts.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "core/kernel/record.h"
#include "core/reminders/reminder_model.h"
#include "core/dates/labels.h"
#include "core/todos/hierarchy.h"
#include "core/todos/list_contexts.h"
#include "core/todos/list_kinds.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_view.h"

namespace nuvra::engine {
namespace {

// Direct subtasks of one parent: the total, and how many of them carry a non-empty done.
struct SubtaskCount {
  int done = 0;
  int total = 0;
};

using SubtaskCounts = std::unordered_map<std::string, SubtaskCount>;

// Adds `sign` times the todo `record`'s part to the count of its parent, as
// its view reads: not archived, its parentTask, done or not.
void countSubtask(SubtaskCounts& counts, const Json& record, int sign) {
  if (const auto archived = record.find("archived");
      archived != record.end() && archived->is_boolean() && archived->get<bool>()) {
    return;
  }
  const Json* parentField = todos::todoViewCopy(record, "parentTask");
  if (parentField == nullptr || !parentField->is_string() || parentField->get_ref<const std::string&>().empty()) return;
  SubtaskCount& count = counts[parentField->get<std::string>()];
  count.total += sign;
  const Json* done = todos::todoViewCopy(record, "done");
  if (done != nullptr && done->is_string() && !done->get_ref<const std::string&>().empty()) count.done += sign;
  // A parent whose total falls to zero is dropped, so rowFacts never reports a subtask total of
  // zero.
  if (count.total == 0) counts.erase(parentField->get<std::string>());
}

void countRecord(SubtaskCounts& counts, const kernel::RecordPtr& record, int sign) {
  if (record && todos::isTodoRecord(record.get())) countSubtask(counts, *record, sign);
}

// Direct subtasks of every parent that are not archived, counted once per
// state; after a change, the counts of the state before are corrected for
// the records that changed instead of counting every todo again.
const SubtaskCounts& subtaskCounts(const kernel::State& state) {
  static const std::string key = "engine:rowSubtasks";
  return state.memo<SubtaskCounts>(key, [&state] {
    if (const SubtaskCounts* before = state.parentMemo<SubtaskCounts>(key)) {
      SubtaskCounts counts = *before;
      // Marking a subtask done subtracts total 1, done 0 and adds total 1, done 1, a net of one
      // more done. Moving a subtask shifts one from the old parent to the new.
      for (const kernel::RecordDelta& delta : state.recordDeltas()) {
        countRecord(counts, delta.before, -1);
        countRecord(counts, delta.after, 1);
      }
      return counts;
    }
    SubtaskCounts counts;
    for (const todos::TodoEntry& entry : todos::todoIndex(state)) countSubtask(counts, *entry.record, 1);
    return counts;
  });
}

// The body says something beyond a first "# " heading line.
bool noteHasText(const std::string& body) {
  // "# Title" alone, or followed only by blank lines, counts as no text. "#Title" or any other
  // non-blank character counts as text.
  std::string_view rest = body;
  if (rest.substr(0, 2) == "# ") {
    const std::size_t end = rest.find('\n');
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  for (const char c : rest) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return true;
  }
  return false;
}

// Null when the id names no known context. Color is included only when set, and the route is built
// from the context's kind and slug.
Json contextFacts(const kernel::State& state, const std::string& id) {
  const std::optional<todos::ListContext> context = todos::listContext(state, id);
  if (!context) return nullptr;
  const bool project = todos::isProjectId(id);
  Json out = {{"id", id}, {"kind", project ? "project" : "place"}, {"name", context->label}};
  if (!context->color.empty()) out["color"] = context->color;
  out["route"] = todos::listRoute(project ? todos::ListKind::kProject : todos::ListKind::kPlace, context->slug);
  return out;
}

}  // namespace

Json rowFacts(const kernel::State& state, std::string_view id, std::string_view today,
              std::string_view now) {
  // The todo's view is its index entry's, built once per record.
  const todos::TodoEntry* entry = todos::findTodoEntry(todos::todoIndex(state), id);
  if (entry == nullptr) return nullptr;
  const kernel::RecordPtr& record = entry->record;
  const todos::TodoView& view = entry->info->view();
  const std::string todoId = kernel::stringField(view, "id");
  const bool done = !kernel::stringField(view, "done").empty();
  Json out = Json::object();

  const SubtaskCounts& counts = subtaskCounts(state);
  if (const auto it = counts.find(todoId); it != counts.end()) {
    out["subtasks"] = {{"done", it->second.done}, {"total", it->second.total}};
  }
  const std::string parent = kernel::stringField(view, "parentTask");
  if (!parent.empty()) {
    const kernel::RecordPtr parentRecord = state.record(parent);
    // The parent's title is empty when its record is not found.
    out["parent"] = {{"id", parent}, {"title", parentRecord ? kernel::stringField(*parentRecord, "title") : std::string()}};
  }
  if (!done) {
    const std::size_t blocked = todos::unfinishedPrerequisites(state, *record).size();
    if (blocked > 0) out["blocked"] = blocked;
  }
  const std::string context = kernel::stringField(view, "context");
  if (!context.empty()) {
    Json facts = contextFacts(state, context);
    if (!facts.is_null()) out["context"] = std::move(facts);
  }
  if (const std::string* body = state.body(todoId); body != nullptr && noteHasText(*body)) out["note"] = true;

  const std::string day = kernel::stringField(view, "day");
  const std::string time = kernel::stringField(view, "time");
  if (!day.empty()) {
    out["dayLabel"] = todos::dayTimeWord(std::string_view(day),
                                         time.empty() ? std::nullopt : std::optional<std::string_view>(time), today);
  }
  const std::string deadline = kernel::stringField(view, "deadline");
  if (!deadline.empty()) out["deadlineLabel"] = todos::dayTimeWord(std::string_view(deadline), std::nullopt, today);

  const Json& entries = reminders::entriesOf(*record);
  if (entries.is_array() && !entries.empty() && entries.front().is_object()) {
    const reminders::ReminderEntry& entry = entries.front();
    const std::optional<std::string> due = reminders::effectiveDue(*record, entry);
    // Only the first reminder entry is read. A due value laid out as date, "T", hours and minutes
    // gives its hh:mm from offsets 11 to 15; a shorter one gives no time.
    if (due && due->size() >= 16) out["reminderTime"] = due->substr(11, 5);
    if (reminders::firedWaiting(*record, entry, now)) out["reminderFired"] = true;
  }
  if (todos::hasExternalTime(*record)) out["externalTime"] = true;
  return out;
}

}  // namespace nuvra::engine
