#include "core/todos/hierarchy.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/kernel/indexes.h"
#include "core/kernel/json_member.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/todos/rank.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

const Json* member(const Json& object, std::string_view key) { return kernel::memberOf(object, key); }

std::string idOf(const Json& record) { return kernel::stringField(record, "id"); }

// The parentTask string of a todo record, empty when it has none.
std::string parentField(const Json& record) {
  const Json* task = member(record, "task");
  const Json* parent = task != nullptr ? member(*task, "parentTask") : nullptr;
  return parent != nullptr && parent->is_string() ? parent->get<std::string>() : std::string();
}

using ChildIndex = std::unordered_map<std::string, std::vector<kernel::RecordPtr>>;

// Every todo (archived ones too) by parent identifier; "" holds top-level
// todos. Each list is in todo order.
const ChildIndex& childIndex(const kernel::State& state) {
  return state.memo<ChildIndex>("todos:children", [&state] {
    ChildIndex index;
    for (const kernel::RecordPtr& record : kernel::recordsWithFacet(state, "task")) {
      if (isTodoRecord(record.get())) index[parentField(*record)].push_back(record);
    }
    for (auto& [parent, list] : index) {
      std::sort(list.begin(), list.end(),
                [](const kernel::RecordPtr& a, const kernel::RecordPtr& b) { return todoLess(*a, *b); });
    }
    return index;
  });
}

std::vector<kernel::RecordPtr> openOf(const ChildIndex& index, const std::string& parent) {
  std::vector<kernel::RecordPtr> out;
  const auto it = index.find(parent);
  if (it == index.end()) return out;
  for (const kernel::RecordPtr& record : it->second) {
    if (!isArchived(*record)) out.push_back(record);
  }
  return out;
}

// Todos of a record set by identifier; the keys view the records' own ids.
using TodosById = std::unordered_map<std::string_view, const Json*>;

std::string_view idView(const Json& record) {
  const Json* id = member(record, "id");
  return id != nullptr && id->is_string() ? std::string_view(id->get_ref<const std::string&>()) : std::string_view();
}

TodosById todosById(const std::vector<const Json*>& records) {
  TodosById out;
  out.reserve(records.size());
  for (const Json* record : records) {
    if (isTodoRecord(record)) out.emplace(idView(*record), record);
  }
  return out;
}

}  // namespace

bool isArchived(const Json& record) {
  const Json* archived = member(record, "archived");
  return archived != nullptr && !archived->is_null() && *archived != false;
}

std::string todoRank(const Json& record) {
  const Json* task = member(record, "task");
  const Json* rank = task != nullptr ? member(*task, "rank") : nullptr;
  if (rank != nullptr && rank->is_string() && isValidRank(rank->get_ref<const std::string&>())) {
    return rank->get<std::string>();
  }
  return defaultRank(idOf(record));
}

std::string viewRank(const Json& view) {
  const Json* rank = member(view, "rank");
  if (rank != nullptr && rank->is_string() && isValidRank(rank->get_ref<const std::string&>())) {
    return rank->get<std::string>();
  }
  return defaultRank(idOf(view));
}

bool todoLess(const Json& a, const Json& b) {
  const std::string ra = todoRank(a);
  const std::string rb = todoRank(b);
  if (ra != rb) return ra < rb;
  return idOf(a) < idOf(b);
}

// The parent state's lowest rank brought up to date with the changed
// records; null when a todo that held that rank changed or went, since the
// next lowest is then unknown without a full pass.
static std::optional<std::optional<std::string>> patchedLowestRank(const kernel::State& state) {
  const auto* before = state.parentMemo<std::optional<std::string>>("todo:minRank");
  if (before == nullptr) return std::nullopt;
  std::optional<std::string> lowest = *before;
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    if (lowest && isTodoRecord(delta.before.get()) && todoRank(*delta.before) == *lowest) return std::nullopt;
    if (!isTodoRecord(delta.after.get())) continue;
    std::string rank = todoRank(*delta.after);
    if (!lowest || rank < *lowest) lowest = std::move(rank);
  }
  return lowest;
}

const std::optional<std::string>& lowestRank(const kernel::State& state) {
  return state.memo<std::optional<std::string>>("todo:minRank", [&state] {
    if (auto patched = patchedLowestRank(state)) return std::move(*patched);
    std::optional<std::string> lowest;
    for (const kernel::RecordPtr& record : kernel::recordsWithFacet(state, "task")) {
      if (!isTodoRecord(record.get())) continue;
      std::string rank = todoRank(*record);
      if (!lowest || rank < *lowest) lowest = std::move(rank);
    }
    return lowest;
  });
}

std::string topRank(const kernel::State& state) {
  const std::optional<std::string>& lowest = lowestRank(state);
  if (!lowest) return rankBetween(std::nullopt, std::nullopt);
  return rankBetween(std::nullopt, std::string_view(*lowest));
}

std::string parentOf(const kernel::State& state, std::string_view id) {
  const kernel::RecordPtr record = findTodo(state, id);
  return record ? parentField(*record) : std::string();
}

std::vector<kernel::RecordPtr> childrenOf(const kernel::State& state, std::string_view id) {
  if (id.empty()) return {};
  return openOf(childIndex(state), std::string(id));
}

std::vector<kernel::RecordPtr> topLevelTodos(const kernel::State& state) {
  return openOf(childIndex(state), std::string());
}

std::vector<std::string> ancestorsOf(const kernel::State& state, std::string_view id) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen{std::string(id)};
  std::string current = parentOf(state, id);
  while (!current.empty() && seen.insert(current).second) {
    out.push_back(current);
    current = parentOf(state, current);
  }
  return out;
}

std::vector<std::string> movedRoots(const kernel::State& state,
                                    const std::vector<std::string>& ids) {
  const std::unordered_set<std::string> chosen(ids.begin(), ids.end());
  std::vector<std::string> roots;
  for (const std::string& id : ids) {
    bool nested = false;
    for (const std::string& ancestor : ancestorsOf(state, id)) {
      if (chosen.count(ancestor) > 0) nested = true;
    }
    if (!nested) roots.push_back(id);
  }
  return roots;
}

std::optional<std::string> moveCheck(const kernel::State& state,
                                     const std::vector<std::string>& ids,
                                     const std::optional<std::string>& parent) {
  const std::unordered_set<std::string> chosen(ids.begin(), ids.end());
  if (ids.empty() || chosen.size() != ids.size()) return "Choose distinct todos to move";
  for (const std::string& id : ids) {
    const kernel::RecordPtr todo = findTodo(state, id);
    if (!todo || isArchived(*todo)) return "Choose an available todo";
    if (hasExternalTime(*todo)) return "This external calendar task is read-only";
  }
  int offset = 0;
  if (parent) {
    const kernel::RecordPtr target = findTodo(state, *parent);
    if (!target || isArchived(*target)) return "Choose an available parent todo";
    const std::vector<std::string> above = ancestorsOf(state, *parent);
    bool inside = chosen.count(*parent) > 0;
    for (const std::string& ancestor : above) {
      if (chosen.count(ancestor) > 0) inside = true;
    }
    if (inside) return "A todo cannot be nested under itself or its descendants";
    offset = static_cast<int>(above.size()) + 1;
  }
  // The deepest todo of each moved subtree ends at offset + its distance
  // from the moved root.
  const ChildIndex& index = childIndex(state);
  for (const std::string& root : movedRoots(state, ids)) {
    if (offset > kMaxSubtaskDepth) return "Use at most 8 levels of subtasks";
    std::unordered_set<std::string> seen{root};
    std::vector<std::pair<std::string, int>> stack{{root, offset}};
    while (!stack.empty()) {
      auto [id, depth] = stack.back();
      stack.pop_back();
      const auto it = index.find(id);
      if (it == index.end()) continue;
      for (const kernel::RecordPtr& child : it->second) {
        const std::string childId = idOf(*child);
        if (!seen.insert(childId).second) continue;
        if (depth + 1 > kMaxSubtaskDepth) return "Use at most 8 levels of subtasks";
        stack.emplace_back(childId, depth + 1);
      }
    }
  }
  return std::nullopt;
}

namespace {

void checkTodoHierarchy(const std::vector<const Json*>& records, const TodosById& todos) {
  // A chain is at most kMaxSubtaskDepth + 1 long before it is refused, so the
  // todos already on it are a short list.
  std::vector<std::string_view> seen;
  for (const Json* record : records) {
    if (!isTodoRecord(record)) continue;
    seen.assign(1, idView(*record));
    const Json* current = record;
    int links = 0;
    while (true) {
      const Json* task = member(*current, "task");
      const Json* parent = member(*task, "parentTask");
      if (parent == nullptr || parent->is_null()) break;
      const auto found =
          parent->is_string() ? todos.find(std::string_view(parent->get_ref<const std::string&>())) : todos.end();
      if (found == todos.end()) ops::invalid("Invalid parent todo");
      if (std::find(seen.begin(), seen.end(), found->first) != seen.end()) ops::invalid("Cyclic subtask hierarchy");
      seen.push_back(found->first);
      if (++links > kMaxSubtaskDepth) ops::invalid("Subtask hierarchy is too deep");
      current = found->second;
    }
  }
}

}  // namespace

void checkTodoHierarchy(const std::vector<const Json*>& records) { checkTodoHierarchy(records, todosById(records)); }

void checkTodoHierarchy(const kernel::State& state) {
  // The same walk as above over the state's todo index; only todos with a
  // parent have a chain.
  const std::vector<TodoEntry>& index = todoIndex(state);
  std::vector<const TodoInfo*> seen;
  for (const TodoEntry& entry : index) {
    const TodoInfo* current = entry.info.get();
    if (!current->hasParent) continue;
    seen.assign(1, current);
    int links = 0;
    while (current->hasParent) {
      const TodoEntry* found = findTodoEntry(index, current->parentTask);
      if (found == nullptr) ops::invalid("Invalid parent todo");
      if (std::find(seen.begin(), seen.end(), found->info.get()) != seen.end()) {
        ops::invalid("Cyclic subtask hierarchy");
      }
      seen.push_back(found->info.get());
      if (++links > kMaxSubtaskDepth) ops::invalid("Subtask hierarchy is too deep");
      current = found->info.get();
    }
  }
}

namespace {

// `records` holds every todo of `todos` (and may hold others); it is walked
// in its own order, which reads the records where they lie in memory, and
// a todo counts once, as the record `todos` keeps under its identifier.
void checkPrerequisites(const std::vector<const Json*>& records, const TodosById& todos) {
  std::unordered_map<std::string, std::vector<std::string>> edges;
  for (const Json* record : records) {
    if (!isTodoRecord(record)) continue;
    const Json* blocked = member(*member(*record, "task"), "blockedBy");
    if (blocked == nullptr || blocked->is_null()) continue;
    const std::string_view id = idView(*record);
    const auto kept = todos.find(id);
    if (kept == todos.end() || kept->second != record) continue;
    if (!blocked->is_array() || blocked->size() > 100) ops::invalid("Invalid prerequisites");
    std::unordered_set<std::string> distinct;
    std::vector<std::string>& out = edges[std::string(id)];
    for (const Json& entry : *blocked) {
      if (!entry.is_string() || !distinct.insert(entry.get<std::string>()).second) {
        ops::invalid("Invalid prerequisites");
      }
      if (todos.count(std::string_view(entry.get_ref<const std::string&>())) > 0) out.push_back(entry.get<std::string>());
    }
  }
  // Depth-first search without recursion: 1 on the path, 2 finished.
  std::unordered_map<std::string, int> mark;
  for (const auto& [start, unused] : edges) {
    if (mark[start] != 0) continue;
    std::vector<std::pair<std::string, std::size_t>> path{{start, 0}};
    mark[start] = 1;
    while (!path.empty()) {
      auto& [id, next] = path.back();
      const auto it = edges.find(id);
      if (it == edges.end() || next >= it->second.size()) {
        mark[id] = 2;
        path.pop_back();
        continue;
      }
      const std::string target = it->second[next++];
      const int state = mark[target];
      if (state == 1) ops::invalid("Task prerequisites cannot form a cycle");
      if (state == 0) {
        mark[target] = 1;
        path.emplace_back(target, 0);
      }
    }
  }
}

}  // namespace

void checkPrerequisites(const std::vector<const Json*>& records) { checkPrerequisites(records, todosById(records)); }

void checkTodoLinks(const std::vector<const Json*>& records) {
  const TodosById todos = todosById(records);
  checkTodoHierarchy(records, todos);
  checkPrerequisites(records, todos);
}

void checkPrerequisites(const kernel::State& state) {
  // Only todos that list prerequisites can be on a cycle or be malformed;
  // an edge to a todo without prerequisites of its own ends every path.
  std::vector<const Json*> blocking;
  for (const TodoEntry& entry : todoIndex(state)) {
    if (entry.info->hasPrerequisites) blocking.push_back(entry.record.get());
  }
  if (!blocking.empty()) checkPrerequisites(blocking);
}

namespace {

// The prerequisites of a todo record; null when absent or null.
const Json* prerequisitesOf(const Json& record) {
  const Json* value = member(*member(record, "task"), "blockedBy");
  return value == nullptr || value->is_null() ? nullptr : value;
}

bool samePrerequisites(const Json& before, const Json& after) {
  const Json* was = prerequisitesOf(before);
  const Json* is = prerequisitesOf(after);
  if (was == nullptr || is == nullptr) return was == is;
  return *was == *is;
}

// The chain above one todo, as checkTodoHierarchy walks it: true when every
// parent is a todo, no todo repeats and it is at most kMaxSubtaskDepth long.
bool chainHolds(const std::vector<TodoEntry>& index, const TodoInfo* current) {
  std::vector<const TodoInfo*> seen{current};
  int links = 0;
  while (current->hasParent) {
    const TodoEntry* found = findTodoEntry(index, current->parentTask);
    if (found == nullptr) return false;
    if (std::find(seen.begin(), seen.end(), found->info.get()) != seen.end()) return false;
    seen.push_back(found->info.get());
    if (++links > kMaxSubtaskDepth) return false;
    current = found->info.get();
  }
  return true;
}

}  // namespace

bool changedTodoLinksHold(const kernel::State& state) {
  // The parent state passed, so a fault needs a changed record: a cycle or a
  // chain too long runs through a todo whose parent link is new, and a
  // todo without a parent record lost it to a change. A new todo has no
  // subtasks yet (a subtask of a missing todo fails the checks), and a todo
  // that kept its parent keeps the chains below it as they were. What each
  // changed record was is read from the parent state's todo index.
  const auto* before = state.parentMemo<std::vector<TodoEntry>>(kTodoIndexKey);
  if (before == nullptr) return false;
  const std::vector<TodoEntry>& index = todoIndex(state);
  bool prerequisites = false;
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    const TodoEntry* was = findTodoEntry(*before, delta.id);
    if (!isTodoRecord(delta.after.get())) {
      if (was != nullptr) return false;
      continue;
    }
    const TodoEntry* entry = findTodoEntry(index, delta.id);
    if (entry == nullptr) return false;
    const TodoInfo& now = *entry->info;
    if (was != nullptr && (was->info->hasParent != now.hasParent || was->info->parentTask != now.parentTask)) {
      return false;
    }
    if (was == nullptr ? prerequisitesOf(*delta.after) != nullptr : !samePrerequisites(*was->record, *delta.after)) {
      prerequisites = true;
    }
    if (!chainHolds(index, &now)) return false;
  }
  if (prerequisites) {
    try {
      checkPrerequisites(state);
    } catch (const ops::OpError&) {
      return false;
    }
  }
  return true;
}

std::vector<UnfinishedPrerequisite> unfinishedPrerequisites(const kernel::State& state,
                                                            const Json& todo) {
  std::vector<UnfinishedPrerequisite> out;
  const Json* task = member(todo, "task");
  const Json* blocked = task != nullptr ? member(*task, "blockedBy") : nullptr;
  if (blocked == nullptr || !blocked->is_array()) return out;
  for (const Json& entry : *blocked) {
    if (!entry.is_string()) continue;
    const std::string id = entry.get<std::string>();
    const kernel::RecordPtr record = state.record(id);
    if (isTodoRecord(record.get()) && !isArchived(*record)) {
      const Json* done = member(*member(*record, "task"), "done");
      if (done != nullptr && !done->is_null()) continue;
    }
    std::string title = record ? kernel::stringField(*record, "title") : std::string();
    out.push_back({id, title.empty() ? std::string(kUnavailableTask) : title});
  }
  return out;
}

}  // namespace nuvra::todos
