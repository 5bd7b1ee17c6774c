// Every todo record of a state with what is read from it once in its life
// (list facts, parent, prerequisites; the view and its text on first use),
// sorted by identifier. A state
// derived from another by a few changes copies its parent's index and patches
// the changed records in, so lists and save checks on a new state do not walk
// every record again.
#ifndef NUVRA_TODOS_TODO_INDEX_H_
#define NUVRA_TODOS_TODO_INDEX_H_

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/state.h"
#include "core/todos/filter_facts.h"
#include "core/todos/list_facts.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {

// What one todo record yields; shared by every state holding the record.
struct TodoInfo {
  explicit TodoInfo(const kernel::RecordPtr& record);
  TodoInfo(const TodoInfo&) = delete;
  TodoInfo& operator=(const TodoInfo&) = delete;

  // The record read. Not owned: the memo that holds this info must not keep
  // its record alive, and whoever reaches the info through a state holds it.
  const Json* record = nullptr;
  TodoFacts facts;          // read from the record; `facts.view` is null
  bool hasParent = false;   // parentTask present and not null
  std::string parentTask;   // its text; empty when it is not a string
  bool hasPrerequisites = false;  // blockedBy present and not null

  // The view, built on first use: opening a vault and answering its first
  // list reads only the facts of most todos, never their views.
  const TodoView& view() const;
  // The view as JSON text, written on first use: answers that list many
  // todos are assembled from these. The core is single-threaded.
  const std::string& viewText() const;
  // The title folded for search, written on first use.
  const std::string& foldedTitle() const;
  // What the list filter reads, written on first use.
  const FilterFacts& filterFacts() const;

 private:
  mutable TodoViewPtr view_;
  mutable std::string text_;
  mutable bool hasText_ = false;
  mutable std::string folded_;
  mutable bool hasFolded_ = false;
  mutable std::optional<FilterFacts> filter_;
};

struct TodoEntry {
  kernel::RecordPtr record;
  std::shared_ptr<const TodoInfo> info;
};

inline constexpr const char* kTodoIndexKey = "todos:index";

// The todo records of `state` (archived ones too), sorted by identifier.
const std::vector<TodoEntry>& todoIndex(const kernel::State& state);

// The entry of `id` in `index`, or null.
const TodoEntry* findTodoEntry(const std::vector<TodoEntry>& index, std::string_view id);

// A derived state patches a memo from its parent's only for this many
// changed records; a larger change (an import) computes it afresh.
inline constexpr std::size_t kPatchLimit = 256;

// The parent's value of memo `key` when `state` may patch it, else null.
template <typename T>
const T* patchBase(const kernel::State& state, const std::string& key) {
  if (state.recordDeltas().size() > kPatchLimit) return nullptr;
  return state.parentMemo<T>(key);
}

// Whether a record of one of `types` was added, changed or removed since the
// state `state` was derived from: memos over those records alone are the
// parent's when none was.
bool changesType(const kernel::State& state, std::initializer_list<std::string_view> types);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_INDEX_H_
