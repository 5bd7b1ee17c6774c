// Methods for repeat rules (reading, writing, next occurrence, preview,
// description) and the organisation settings the detail sheet shows.
#include <optional>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/json_text.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/organisation.h"
#include "core/todos/repeat.h"
#include "core/todos/todo_model.h"

namespace nuvra::engine {
namespace {

// Upper bound for repeat.preview's count; the refusal message below spells out the same bound, 10.
constexpr std::int64_t kMaxPreview = 10;

// Refuses with an "invalid" error on field `name` unless the string is a real calendar day, e.g.
// day "2026-02-30" gives "Parameter day must be a real day".
std::string requireDay(const Json& params, std::string_view name) {
  std::string day = requireString(params, name);
  if (!todos::isRealDay(day)) ops::invalid("Parameter " + std::string(name) + " must be a real day", std::string(name));
  return day;
}

// Absent or null gives no day (repeat.next with day null still answers); any other value is read
// again by requireDay and must be a real day.
std::optional<std::string> optionalDay(const Json& params, std::string_view name) {
  if (!optionalString(params, name)) return std::nullopt;
  return requireDay(params, name);
}

// Borrows the string without copying, so the view is valid only while `value` lives; the callers
// pass a named local that outlives the call.
std::optional<std::string_view> view(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return std::string_view(*value);
}

// A rule object from the editor, written over the fields of the stored rule
// it was loaded from so their order and unknown fields stay.
std::string writeRule(const Json& object, const std::optional<std::string>& from) {
  if (!object.is_object()) ops::invalid("Parameter rule must be an object", "rule");
  Json merged = Json::object();
  // With no `from`, or an empty one, the merge starts from an empty object; otherwise it starts
  // from the stored rule's source fields.
  if (from && !from->empty()) merged = todos::readRepeatRule(*from).source;
  // Known fields the editor left out are dropped, so a stored `until` does not linger; unknown
  // fields such as "x" stay.
  for (const char* key : {"unit", "interval", "basis", "until", "remaining", "anchor"}) {
    if (!object.contains(key)) merged.erase(key);
  }
  // Null deletes the key, and any other value replaces it in place or is appended. So from
  // basis,x,unit,interval,until the test gets basis,x,unit,interval,remaining, with until gone.
  for (const auto& [key, value] : object.items()) {
    if (value.is_null()) {
      merged.erase(key);
    } else {
      merged[key] = value;
    }
  }
  // The merged text is read and written again, which normalises it; the test with interval 0
  // expects "Invalid repeat rule" from this step.
  const std::string text = std::string(todos::kRepeatPrefix) + kernel::toJsonText(merged);
  return todos::writeRepeatRule(todos::readRepeatRule(text));
}

// A null project, meaning no link or an unknown project, yields an empty list.
Json headingsJson(const todos::ProjectSettings* project) {
  Json out = Json::array();
  if (project == nullptr) return out;
  for (const todos::ProjectHeading& heading : project->headings) {
    out.push_back(Json{{"id", heading.id}, {"title", heading.title}});
  }
  return out;
}

// What the organisation controls of a todo's detail sheet show.
Json taskOrganisation(const kernel::State& state, const std::string& id) {
  const kernel::RecordPtr todo = todos::requireTodo(state, id);
  const todos::Organisation& organisation = todos::organisationOf(state);
  const Json* links = todo->contains("links") ? &todo->at("links") : nullptr;
  // A project id counts only when `links` is an object holding one; otherwise it is empty and the
  // heading lookups get no project.
  const std::string projectId = links != nullptr && links->is_object() ? kernel::stringField(*links, "project") : "";
  Json out = Json::object();
  Json areas = Json::array();
  for (const todos::Area& area : organisation.areas) areas.push_back(Json{{"id", area.id}, {"name", area.name}});
  out["areas"] = std::move(areas);
  const std::optional<std::string> area = todos::areaOf(state, *todo);
  out["area"] = area ? Json(*area) : Json(nullptr);
  out["areaRoute"] = area ? Json(todos::areaRoute(*area)) : Json(nullptr);
  out["areaInherited"] = !projectId.empty();
  out["headings"] = headingsJson(projectId.empty() ? nullptr : organisation.project(projectId));
  const std::optional<todos::ProjectHeading> heading = todos::headingOf(state, *todo);
  out["heading"] = heading ? Json(heading->id) : Json(nullptr);
  if (heading) {
    const kernel::RecordPtr project = state.record(projectId);
    // The heading route falls back to an empty slug when the project record is missing.
    out["headingRoute"] = todos::headingRoute(project ? kernel::stringField(*project, "slug") : "", projectId, heading->id);
  }
  Json own = Json::array();
  const Json& task = todo->at("task");
  if (task.contains("tags") && task.at("tags").is_array()) own = task.at("tags");
  out["tags"] = std::move(own);
  Json all = Json::array();
  for (const std::string& tag : todos::tagsOf(state, *todo)) {
    all.push_back(Json{{"tag", tag}, {"route", todos::tagRoute(tag)}});
  }
  out["allTags"] = std::move(all);
  return out;
}

}  // namespace

// Each method reads its parameters through the params helpers, which refuse bad input with
// "invalid" errors carrying the field name.
void registerRepeatMethods(MethodTable& table) {
  table.add("repeat.parse", [](Engine&, const Json& params) {
    return todos::repeatRuleToJson(todos::readRepeatRule(requireString(params, "rule")));
  });
  table.add("repeat.write", [](Engine&, const Json& params) {
    return Json(writeRule(requireParam(params, "rule"), optionalString(params, "from")));
  });
  table.add("repeat.next", [](Engine&, const Json& params) -> Json {
    const std::optional<std::string> day = optionalDay(params, "day");
    const std::optional<todos::NextOccurrence> next =
        todos::nextOccurrence(view(day), requireString(params, "rule"), requireDay(params, "today"));
    // No next occurrence, e.g. when the day already sits on the rule's `until`, answers null.
    if (!next) return nullptr;
    return Json{{"day", next->day}, {"rule", next->rule}};
  });
  table.add("repeat.preview", [](Engine&, const Json& params) {
    const std::optional<std::string> day = optionalDay(params, "day");
    // count defaults to 3 and must lie in 1..kMaxPreview.
    const std::int64_t count = optionalInteger(params, "count").value_or(3);
    if (count < 1 || count > kMaxPreview) ops::invalid("Parameter count must be between 1 and 10", "count");
    return Json(todos::previewOccurrences(view(day), requireString(params, "rule"), requireDay(params, "today"),
                                          static_cast<int>(count)));
  });
  table.add("repeat.describe", [](Engine&, const Json& params) {
    return Json(todos::describeRepeat(requireString(params, "rule")));
  });
  table.add("organisation.settings", [](Engine& engine, const Json&) {
    return todos::organisationToJson(todos::organisationOf(*engine.session().state()));
  });
  table.add("organisation.task", [](Engine& engine, const Json& params) {
    return taskOrganisation(*engine.session().state(), requireString(params, "id"));
  });
}

}  // namespace nuvra::engine
