#include "core/todos/filter_facts.h"

#include "core/dates/date_text.h"
#include "core/kernel/text/unicode.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// Without a colon the whole id is kept; "project:abc" becomes "abc".
std::string afterPrefix(std::string_view id) {
  const std::size_t colon = id.find(':');
  return std::string(colon == std::string_view::npos ? id : id.substr(colon + 1));
}

// A null value counts as absent.
const Json* present(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string stringAt(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

FilterFacts readFilterFacts(const Json& record, const TodoFacts& facts) {
  FilterFacts out;
  out.project = afterPrefix(facts.project);
  out.place = afterPrefix(facts.place);
  const auto addPeople = [&out](const Json& people) {
    for (const Json& person : people) {
      // Non-string people entries are skipped.
      if (person.is_string()) out.people.push_back(afterPrefix(person.get_ref<const std::string&>()));
    }
  };
  if (facts.view != nullptr) {
    const Json& view = *facts.view;
    // Only the presence of the key matters here, not its value.
    out.reminder = view.contains("reminder");
    if (const auto it = view.find("repeat"); it != view.end() && it->is_string()) {
      // An empty repeat rule counts as no repeat.
      out.repeat = !it->get_ref<const std::string&>().empty();
    }
    if (const auto it = view.find("people"); it != view.end() && it->is_array()) addPeople(*it);
  } else {
    // Read as the view would hold them, without building it: the first
    // reminder entry (else a field of that name), the repeat rule, the
    // people of the links.
    const auto reminders = record.find("reminders");
    // A non-empty array whose first element is an object marks a reminder. Otherwise the presence
    // of a "reminder" field decides.
    out.reminder = reminders != record.end() && reminders->is_array() && !reminders->empty() &&
                           reminders->front().is_object()
                       ? true
                       : record.contains("reminder");
    if (const Json* repeat = todoViewCopy(record, "repeat"); repeat != nullptr && repeat->is_string()) {
      out.repeat = !repeat->get_ref<const std::string&>().empty();
    }
    if (const auto links = record.find("links"); links != record.end() && links->is_object()) {
      if (const auto people = links->find("people"); people != links->end() && people->is_array()) addPeople(*people);
    }
  }
  const auto taskIt = record.find("task");
  if (taskIt == record.end() || !taskIt->is_object()) return out;
  const Json& task = *taskIt;
  if (const auto it = task.find("tags"); it != task.end() && it->is_array()) {
    for (const Json& tag : *it) {
      // Tags are trimmed and lower-cased so that " Work" and "work" filter the same.
      if (tag.is_string()) out.tags.push_back(kernel::toLowerJs(date_text::trim(tag.get_ref<const std::string&>())));
    }
  }
  out.area = stringAt(task, "area");
  if (const auto it = task.find("priority"); it != task.end() && it->is_string()) out.priority = it->get<std::string>();
  // Only a numeric estimate is kept; any other type leaves it unset.
  if (const auto it = task.find("estimate"); it != task.end() && it->is_number()) out.estimate = it->get<double>();
  if (const Json* heading = present(task, "heading"); heading != nullptr && heading->is_object()) {
    const std::string project = stringAt(*heading, "project");
    const Json* links = present(record, "links");
    const std::string linked = links != nullptr && links->is_object() ? stringAt(*links, "project") : std::string();
    if (!project.empty() && project == linked) {
      out.headingProject = project;
      out.headingId = stringAt(*heading, "id");
    }
  }
  return out;
}

}  // namespace nuvra::todos
