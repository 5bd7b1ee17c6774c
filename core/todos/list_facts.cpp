#include "core/todos/list_facts.h"

#include <algorithm>
#include <memory>
#include <utility>


#include "core/todos/hierarchy.h"
#include "core/todos/rank.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

// Missing keys and values that are not strings, including null and numbers, read as empty text.
std::string textOf(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

std::string copiedText(const Json& record, std::string_view key) {
  const Json* value = todoViewCopy(record, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

const Json* objectMember(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  // Only an object member counts; a key holding an array or a string is treated as absent.
  return it == object.end() || !it->is_object() ? nullptr : &*it;
}

}  // namespace

TodoFacts todoFactsOfRecord(const Json& record) {
  // Each field as makeTodoView would write it: copied from the task or the
  // record, or derived from the time facet, the links and the title.
  TodoFacts facts;
  facts.id = textOf(record, "id");
  const Json* rank = todoViewCopy(record, "rank");
  facts.rank = rank != nullptr && rank->is_string() && isValidRank(rank->get_ref<const std::string&>())
                   ? rank->get<std::string>()
                   : defaultRank(facts.id);
  if (const Json* time = objectMember(record, "time")) {
    std::string start = textOf(*time, "start");
    // The first ten characters of the start are its day; a shorter start falls back to the
    // record's own day. For a timed facet, a start of at least 16 characters gives the five
    // characters from offset 11 as the clock time.
    facts.day = start.size() >= 10 ? start.substr(0, 10) : textOf(record, "day");
    if (isTimedFacet(*time) && start.size() >= 16) facts.time = start.substr(11, 5);
  } else if (const Json* task = objectMember(record, "task"); task != nullptr && task->contains("day")) {
    facts.day = textOf(*task, "day");
  } else {
    facts.day = textOf(record, "day");
  }
  facts.deadline = copiedText(record, "deadline");
  facts.available = copiedText(record, "available");
  facts.evening = copiedText(record, "evening");
  facts.done = copiedText(record, "done");
  // substr(0, 10) on a shorter string returns the whole string, so an empty done gives an empty
  // doneDay.
  facts.doneDay = facts.done.substr(0, 10);
  const Json* done = todoViewCopy(record, "done");
  if (done != nullptr && !done->is_null()) {
    facts.status = "done";
  } else {
    std::string status = copiedText(record, "status");
    facts.status = status == "doing" || status == "waiting" ? std::move(status) : std::string("todo");
  }
  std::string project;
  std::string context;
  // With a links object, the project link replaces the record's project only when the key is
  // present. The context is the place link when that is not null, else the project link, else the
  // record's context.
  if (const Json* links = objectMember(record, "links")) {
    const auto projectIt = links->find("project");
    const auto placeIt = links->find("place");
    project = projectIt != links->end() ? textOf(*links, "project") : textOf(record, "project");
    if (placeIt != links->end() && !placeIt->is_null()) {
      context = textOf(*links, "place");
    } else if (projectIt != links->end()) {
      context = textOf(*links, "project");
    } else {
      context = textOf(record, "context");
    }
  } else {
    project = textOf(record, "project");
    context = textOf(record, "context");
  }
  // An explicit project wins; otherwise a context identifier of project type serves as the
  // project. Place is filled only from a context of place type, so a project context never becomes
  // a place.
  if (!project.empty()) {
    facts.project = std::move(project);
  } else if (idIsType(context, "project")) {
    facts.project = context;
  }
  if (idIsType(context, "place")) facts.place = std::move(context);
  facts.created = textOf(record, "created");
  facts.text = textOf(record, "title");
  const Json* someday = todoViewCopy(record, "someday");
  // Only a boolean true counts as someday; strings and numbers read as false.
  facts.someday = someday != nullptr && someday->is_boolean() && someday->get<bool>();
  facts.archived = isArchived(record);
  return facts;
}

TodoFacts todoFacts(const TodoView& view) {
  TodoFacts facts;
  // The view is kept by address, which is why it must outlive the facts.
  facts.view = &view;
  facts.id = textOf(view, "id");
  facts.rank = viewRank(view);
  facts.day = textOf(view, "day");
  facts.time = textOf(view, "time");
  facts.deadline = textOf(view, "deadline");
  facts.available = textOf(view, "available");
  facts.evening = textOf(view, "evening");
  facts.done = textOf(view, "done");
  facts.doneDay = facts.done.substr(0, 10);
  facts.status = effectiveStatus(view);
  facts.project = projectOf(view);
  facts.place = placeOf(view);
  facts.created = textOf(view, "created");
  facts.text = textOf(view, "text");
  const auto someday = view.find("someday");
  facts.someday = someday != view.end() && someday->is_boolean() && someday->get<bool>();
  facts.archived = isArchived(view);
  return facts;
}

std::string effectiveDate(const TodoFacts& todo) {
  // Example: with an empty day, a deadline D and a later available A, the date starts at D and
  // becomes A, then the earlier deadline D replaces it. The deadline always caps the result.
  std::string date = todo.day.empty() ? todo.deadline : todo.day;
  if (!todo.available.empty() && (date.empty() || todo.available > date)) date = todo.available;
  if (!todo.deadline.empty() && (date.empty() || todo.deadline < date)) date = todo.deadline;
  return date;
}

bool factsLess(const TodoFacts& a, const TodoFacts& b) {
  // Ranks compare as plain strings, and the identifier breaks ties, so the order is total and
  // lower_bound finds one position.
  if (a.rank != b.rank) return a.rank < b.rank;
  return a.id < b.id;
}

namespace {

using Ordered = std::vector<const TodoFacts*>;

bool pointerLess(const TodoFacts* a, const TodoFacts* b) { return factsLess(*a, *b); }

void removeFacts(Ordered& ordered, const TodoFacts* facts) {
  // The binary search needs `ordered` sorted by factsLess. Only the exact pointer is erased, so
  // other facts with the same rank and id at another address are left in place.
  auto at = std::lower_bound(ordered.begin(), ordered.end(), facts, pointerLess);
  if (at != ordered.end() && *at == facts) ordered.erase(at);
}

void insertFacts(Ordered& ordered, const TodoFacts* facts) {
  // Inserting before the first element that is not less keeps `ordered` sorted.
  ordered.insert(std::lower_bound(ordered.begin(), ordered.end(), facts, pointerLess), facts);
}

}  // namespace

bool patchTodoOrder(const kernel::State& state, Ordered& ordered,
                    const std::function<bool(const TodoFacts&)>& keep) {
  // The parent's index holds the old facts that `ordered` points to; without it those pointers
  // cannot be located.
  const auto* before = state.parentMemo<std::vector<TodoEntry>>(kTodoIndexKey);
  if (before == nullptr) return false;
  const std::vector<TodoEntry>& after = todoIndex(state);
  for (const kernel::RecordDelta& delta : state.recordDeltas()) {
    if (const TodoEntry* old = findTodoEntry(*before, delta.id); old != nullptr && keep(old->info->facts)) {
      removeFacts(ordered, &old->info->facts);
    }
    if (const TodoEntry* now = findTodoEntry(after, delta.id); now != nullptr && keep(now->info->facts)) {
      insertFacts(ordered, &now->info->facts);
    }
  }
  return true;
}

const std::vector<const TodoFacts*>& orderedTodoFacts(const kernel::State& state) {
  static const std::string key = "todos:listFacts";
  return state.memo<Ordered>(key, [&state] {
    const auto keep = [](const TodoFacts& facts) { return !facts.archived; };
    if (const Ordered* base = patchBase<Ordered>(state, key)) {
      Ordered ordered = *base;
      // When patching fails, the copied base is dropped and the order is rebuilt from the current
      // index below.
      if (patchTodoOrder(state, ordered, keep)) return ordered;
    }
    Ordered ordered;
    const std::vector<TodoEntry>& index = todoIndex(state);
    ordered.reserve(index.size());
    for (const TodoEntry& entry : index) {
      if (keep(entry.info->facts)) ordered.push_back(&entry.info->facts);
    }
    // The index gives facts in its own order, so a full sort is needed here, unlike the patch
    // path.
    std::sort(ordered.begin(), ordered.end(), pointerLess);
    return ordered;
  });
}

}  // namespace nuvra::todos
