#include "core/todos/todo_index.h"

#include <algorithm>

#include "core/kernel/json_text.h"
#include "core/kernel/record_memo.h"
#include "core/kernel/text/fold.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

// Gives null both when the key is absent and when it holds JSON null, so a null field reads as
// unset.
const Json* present(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Comparator for lower_bound over an index sorted by id, as both buildIndex and patchIndex keep
// it.
bool entryLess(const TodoEntry& entry, std::string_view id) { return entry.info->facts.id < id; }

kernel::RecordMemo::Table& infoTable() {
  thread_local kernel::RecordMemo::Table& table = kernel::recordMemo().table("todos:info");
  return table;
}

// Returns the table's info for this record and builds a new one only when the table has none, so
// every state holding the record gets the same info.
std::shared_ptr<const TodoInfo> infoOf(const kernel::RecordPtr& record) {
  return infoTable().get<TodoInfo>(record, [&record] { return std::make_shared<const TodoInfo>(record); });
}

std::vector<TodoEntry> buildIndex(const kernel::State& state) {
  std::vector<TodoEntry> index;
  state.recs().forEach([&index](const std::string&, const kernel::RecordPtr& record) {
    if (isTodoRecord(record.get())) index.push_back({record, infoOf(record)});
  });
  std::sort(index.begin(), index.end(),
            [](const TodoEntry& a, const TodoEntry& b) { return a.info->facts.id < b.info->facts.id; });
  infoTable().sweep(state.recs().size());
  return index;
}

std::vector<TodoEntry> patchIndex(const std::vector<TodoEntry>& base, const kernel::State& state) {
  std::vector<TodoEntry> index = base;
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    auto at = std::lower_bound(index.begin(), index.end(), delta.id, entryLess);
    const bool listed = at != index.end() && at->info->facts.id == delta.id;
    const bool todo = isTodoRecord(delta.after.get());
    if (todo && listed) {
      *at = {delta.after, infoOf(delta.after)};
    } else if (todo) {
      index.insert(at, {delta.after, infoOf(delta.after)});
    } else if (listed) {
      index.erase(at);
    }
  }
  return index;
}

}  // namespace

// Reads only the facts; the view waits for view(). `record->at("task")` throws if there is no task
// facet, so callers build infos only for records that pass isTodoRecord.
TodoInfo::TodoInfo(const kernel::RecordPtr& record)
    : record(record.get()), facts(todoFactsOfRecord(*record)) {
  // The view's id is the record's; an index sorted by it finds records by id.
  const Json& task = record->at("task");
  // A parentTask that is present but not a string still sets hasParent and leaves parentTask
  // empty.
  if (const Json* parent = present(task, "parentTask")) {
    hasParent = true;
    if (parent->is_string()) parentTask = parent->get<std::string>();
  }
  hasPrerequisites = present(task, "blockedBy") != nullptr;
  // Set last, so the facts point back at this info. Copying is deleted, which keeps that pointer
  // valid.
  facts.info = this;
}

const TodoView& TodoInfo::view() const {
  // Built on the first call; later calls return the same object.
  if (!view_) view_ = std::make_shared<const TodoView>(makeTodoView(*record));
  return *view_;
}

const std::string& TodoInfo::viewText() const {
  if (!hasText_) {
    text_ = kernel::toJsonText(view());
    hasText_ = true;
  }
  return text_;
}

const std::string& TodoInfo::foldedTitle() const {
  if (!hasFolded_) {
    folded_ = kernel::foldText(facts.text);
    hasFolded_ = true;
  }
  return folded_;
}

const FilterFacts& TodoInfo::filterFacts() const {
  if (!filter_) filter_ = readFilterFacts(*record, facts);
  return *filter_;
}

// Computed once per state under kTodoIndexKey. The parent's index is patched when patchBase allows
// it (no more than kPatchLimit deltas); otherwise every record is walked.
const std::vector<TodoEntry>& todoIndex(const kernel::State& state) {
  return state.memo<std::vector<TodoEntry>>(kTodoIndexKey, [&state] {
    if (const auto* base = patchBase<std::vector<TodoEntry>>(state, kTodoIndexKey)) return patchIndex(*base, state);
    return buildIndex(state);
  });
}

// Looks at both sides of each delta: a removal shows only in `before`, an addition only in
// `after`, and a change of type in either.
bool changesType(const kernel::State& state, std::initializer_list<std::string_view> types) {
  const auto typed = [&types](const kernel::RecordPtr& record) {
    if (!record) return false;
    const std::string type = kernel::stringField(*record, "type");
    return std::find(types.begin(), types.end(), type) != types.end();
  };
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    if (typed(delta.before) || typed(delta.after)) return true;
  }
  return false;
}

const TodoEntry* findTodoEntry(const std::vector<TodoEntry>& index, std::string_view id) {
  const auto at = std::lower_bound(index.begin(), index.end(), id, entryLess);
  return at != index.end() && at->info->facts.id == id ? &*at : nullptr;
}

}  // namespace nuvra::todos
