/*
 * Validates, serialises and queries the to-do organisation settings. The read helpers each throw
 * an invalid OpError on the first broken rule, and parseOrganisation composes them over areas,
 * project configurations, task sets, views, the review day and the notification flag;
 * organisationToJson writes the same shape back. readOrganisation reads the value from the
 * settings record and lets refusals through, while organisationOf caches it per state and turns
 * refusals into empty settings. areaOf, tagsOf and headingOf resolve a record's area, tags and
 * heading through its linked project's configuration, and the route builders form-encode their
 * filter values.
 */
#include "core/todos/organisation.h"
#include "core/todos/list_filter.h"

#include <cstdio>
#include <unordered_set>

#include "core/kernel/json_text.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

// View ids and names allow 80 UTF-16 units, fewer than the 100 allowed for area and heading names.
constexpr std::size_t kMaxViewIdLength = 80;
constexpr std::size_t kMaxViewNameLength = 80;

// Absent and null both read as nullptr, so every optional field below treats an explicit null as
// missing.
const Json* given(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// A list field: absent or null reads as empty.
const Json& listField(const Json& object, std::string_view key, std::size_t limit,
                      const std::string& message) {
  // The empty default is returned by reference, so it must outlive the call, which the static
  // does.
  static const Json kEmpty = Json::array();
  const Json* list = given(object, key);
  if (list == nullptr) return kEmpty;
  if (!list->is_array() || list->size() > limit) ops::invalid(message, std::string(key));
  return *list;
}

// A trimmed text of 1 to `limit` UTF-16 units, or the refusal.
std::string boundedText(const Json* value, std::size_t limit, const std::string& message,
                        const char* field) {
  // Trimming happens before the length check, so a value of only spaces is refused as empty and
  // surrounding spaces do not count towards the limit.
  if (value == nullptr || !value->is_string()) ops::invalid(message, field);
  std::string text = trimText(value->get_ref<const std::string&>());
  if (text.empty() || textLength(text) > limit) ops::invalid(message, field);
  return text;
}

std::string organisationId(const Json* value, const std::string& message, const char* field) {
  if (value == nullptr || !value->is_string() || !isOrganisationId(value->get_ref<const std::string&>())) {
    ops::invalid(message, field);
  }
  return value->get<std::string>();
}

Area readArea(const Json& value) {
  if (!value.is_object()) ops::invalid("Invalid area ID", "areas");
  Area area;
  area.id = organisationId(given(value, "id"), "Invalid area ID", "areas");
  area.name = boundedText(given(value, "name"), kMaxNameLength,
                          "Name each area with 1 to 100 characters", "areas");
  // Absent and null tags both reach readTagList as null and give an empty list; lower is false, so
  // area tags keep their case here.
  area.tags = readTagList(value.contains("tags") ? value.at("tags") : Json(), false);
  return area;
}

ProjectSettings readProject(const Json& value) {
  if (!value.is_object()) ops::invalid("Invalid project configuration", "projects");
  ProjectSettings project;
  const Json* id = given(value, "id");
  // A project configuration is keyed by a project identifier, checked with isProjectId rather than
  // isOrganisationId.
  if (id == nullptr || !id->is_string() || !isProjectId(id->get_ref<const std::string&>())) {
    ops::invalid("Invalid project configuration", "projects");
  }
  project.id = id->get<std::string>();
  if (const Json* area = given(value, "area")) {
    project.area = organisationId(area, "Invalid area ID", "projects");
  }
  project.tags = readTagList(value.contains("tags") ? value.at("tags") : Json(), false);
  // Heading ids must be unique only within one project, so each project gets its own set.
  std::unordered_set<std::string> ids;
  for (const Json& entry : listField(value, "headings", kMaxHeadings,
                                     "A project can have at most 100 headings")) {
    if (!entry.is_object()) ops::invalid("Invalid heading ID", "projects");
    ProjectHeading heading;
    heading.id = organisationId(given(entry, "id"), "Invalid heading ID", "projects");
    heading.title = boundedText(given(entry, "title"), kMaxNameLength,
                                "Name each heading with 1 to 100 characters", "projects");
    if (!ids.insert(heading.id).second) ops::invalid("Duplicate heading ID", "projects");
    project.headings.push_back(std::move(heading));
  }
  return project;
}

SavedView readView(const Json& value) {
  const std::string message = "Choose a task view";
  if (!value.is_object()) ops::invalid(message, "views");
  SavedView view;
  const Json* id = given(value, "id");
  // Unlike the name, the id is not trimmed; it must be 1 to 80 UTF-16 units as given.
  if (id == nullptr || !id->is_string() || id->get_ref<const std::string&>().empty() ||
      textLength(id->get_ref<const std::string&>()) > kMaxViewIdLength) {
    ops::invalid(message, "views");
  }
  view.id = id->get<std::string>();
  view.name = boundedText(given(value, "name"), kMaxViewNameLength, message, "views");
  const Json* href = given(value, "href");
  if (href == nullptr || !href->is_string() || !isTodoRoute(href->get_ref<const std::string&>())) {
    ops::invalid(message, "views");
  }
  view.href = href->get<std::string>();
  return view;
}

Json tagsJson(const std::vector<std::string>& tags) {
  Json out = Json::array();
  for (const std::string& tag : tags) out.push_back(tag);
  return out;
}

// Rejects the delimiters "/", "?", "#", "&" and every byte up to and including space. Bytes of
// 0x80 and above pass, so UTF-8 slugs are accepted.
bool isSlugChar(char c) {
  return c != '/' && c != '?' && c != '#' && c != '&' && static_cast<unsigned char>(c) > ' ';
}

// application/x-www-form-urlencoded, as URLSearchParams writes a value.
std::string formEncode(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        byte == '*' || byte == '-' || byte == '.' || byte == '_') {
      out += c;
    } else if (byte == ' ') {
      out += '+';
    } else {
      // Three characters and the terminator fit exactly.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    }
  }
  return out;
}

std::string lowered(std::string_view text) { return kernel::toLowerJs(text); }

// Duplicates are found by the lower-cased form, and that form is what gets stored, so "Home" after
// "home" adds nothing.
void appendDistinct(std::vector<std::string>& out, std::unordered_set<std::string>& seen,
                    const std::string& tag) {
  std::string key = lowered(tag);
  if (seen.insert(key).second) out.push_back(std::move(key));
}

// Unlike readTagList, this never refuses: a non-list gives no tags, and non-text entries are
// skipped.
std::vector<std::string> storedTags(const Json& value) {
  std::vector<std::string> tags;
  if (!value.is_array()) return tags;
  for (const Json& tag : value) {
    if (tag.is_string()) tags.push_back(trimText(tag.get_ref<const std::string&>()));
  }
  return tags;
}

const Json* taskOf(const Json& record) {
  const Json* task = given(record, "task");
  return task != nullptr && task->is_object() ? task : nullptr;
}

// Returns empty when links is absent, null or not an object; otherwise it returns the project
// field as kernel::stringField reads it.
std::string linkedProject(const Json& record) {
  const Json* links = given(record, "links");
  if (links == nullptr || !links->is_object()) return "";
  return kernel::stringField(*links, "project");
}

}  // namespace

// A linear scan returning the first match; parseOrganisation keeps area ids unique.
const Area* Organisation::area(std::string_view id) const {
  for (const Area& area : areas) {
    if (area.id == id) return &area;
  }
  return nullptr;
}

const ProjectSettings* Organisation::project(std::string_view id) const {
  for (const ProjectSettings& project : projects) {
    if (project.id == id) return &project;
  }
  return nullptr;
}

// Null gives no tags. Anything else must be a list of at most 30 entries, each trimmed to 1 to 40
// units. Duplicates are compared lower-cased, so ["Home", "home"] is refused whichever way lower
// is set.
std::vector<std::string> readTagList(const Json& value, bool lower) {
  std::vector<std::string> tags;
  if (value.is_null()) return tags;
  if (!value.is_array()) ops::invalid("Tags must be a list of words", "tags");
  if (value.size() > kMaxTags) ops::invalid("Use at most 30 tags", "tags");
  std::unordered_set<std::string> seen;
  for (const Json& entry : value) {
    std::string tag = boundedText(&entry, kMaxTagLength, "Tags have 1 to 40 characters", "tags");
    if (!seen.insert(lowered(tag)).second) ops::invalid("Each tag should appear once", "tags");
    tags.push_back(lower ? lowered(tag) : std::move(tag));
  }
  return tags;
}

bool isTodoRoute(std::string_view href) {
  constexpr std::string_view kRoot = "#/todos";
  if (href.substr(0, kRoot.size()) != kRoot) return false;
  std::string_view rest = href.substr(kRoot.size());
  const std::size_t query = rest.find('?');
  const std::string_view path = rest.substr(0, query);
  if (path.empty()) return true;
  if (path[0] != '/') return false;
  const std::string_view tail = path.substr(1);
  for (const std::string_view list : {"inbox", "today", "evening", "upcoming", "anytime", "someday", "done"}) {
    if (tail == list) return true;
  }
  for (const std::string_view prefix : {"p/", "at/"}) {
    if (tail.substr(0, prefix.size()) != prefix) continue;
    const std::string_view slug = tail.substr(prefix.size());
    if (slug.empty()) return false;
    for (const char c : slug) {
      if (!isSlugChar(c)) return false;
    }
    return true;
  }
  return false;
}

// Each list is capped before its entries are read, and the first broken entry throws. Area ids and
// project configuration ids must be distinct; view ids are not checked for duplicates here.
Organisation parseOrganisation(const Json& value) {
  Organisation out;
  if (value.is_null()) return out;
  if (!value.is_object()) ops::invalid("Invalid organization settings", "nuvraTodo");

  std::unordered_set<std::string> areaIds;
  for (const Json& entry : listField(value, "areas", kMaxAreas, "Keep at most 100 areas")) {
    Area area = readArea(entry);
    if (!areaIds.insert(area.id).second) ops::invalid("Duplicate area ID", "areas");
    out.areas.push_back(std::move(area));
  }
  std::unordered_set<std::string> projectIds;
  for (const Json& entry : listField(value, "projects", kMaxProjectSettings,
                                     "Keep at most 2000 project configurations")) {
    ProjectSettings project = readProject(entry);
    if (!projectIds.insert(project.id).second) ops::invalid("Duplicate project configuration", "projects");
    out.projects.push_back(std::move(project));
  }
  // Task sets only need to be objects here and are stored as given.
  for (const Json& entry : listField(value, "templates", kMaxTaskSets, "Keep at most 50 task sets")) {
    if (!entry.is_object()) ops::invalid("Invalid task set", "templates");
    out.templates.push_back(entry);
  }
  for (const Json& entry : listField(value, "views", kMaxSavedViews, "Keep at most 50 saved views")) {
    out.views.push_back(readView(entry));
  }
  if (const Json* reviewed = given(value, "reviewed")) {
    if (!reviewed->is_string() || !isRealDay(reviewed->get_ref<const std::string&>())) {
      ops::invalid("Enter a real date", "reviewed");
    }
    out.reviewed = reviewed->get<std::string>();
  }
  if (const Json* notifications = given(value, "notifications")) {
    if (!notifications->is_boolean()) ops::invalid("Choose a notification preference", "notifications");
    out.notifications = notifications->get<bool>();
  }
  return out;
}

// Unset reviewed and notifications are left out, and a templates value that is not a list is
// written as an empty list.
Json organisationToJson(const Organisation& organisation) {
  Json out = Json::object();
  Json areas = Json::array();
  for (const Area& area : organisation.areas) {
    areas.push_back(Json{{"id", area.id}, {"name", area.name}, {"tags", tagsJson(area.tags)}});
  }
  out["areas"] = std::move(areas);
  Json projects = Json::array();
  for (const ProjectSettings& project : organisation.projects) {
    Json entry = Json::object();
    entry["id"] = project.id;
    if (project.area) entry["area"] = *project.area;
    entry["tags"] = tagsJson(project.tags);
    Json headings = Json::array();
    for (const ProjectHeading& heading : project.headings) {
      headings.push_back(Json{{"id", heading.id}, {"title", heading.title}});
    }
    entry["headings"] = std::move(headings);
    projects.push_back(std::move(entry));
  }
  out["projects"] = std::move(projects);
  out["templates"] = organisation.templates.is_array() ? organisation.templates : Json::array();
  Json views = Json::array();
  for (const SavedView& view : organisation.views) {
    views.push_back(Json{{"id", view.id}, {"name", view.name}, {"href", view.href}});
  }
  out["views"] = std::move(views);
  if (organisation.reviewed) out["reviewed"] = *organisation.reviewed;
  if (organisation.notifications) out["notifications"] = *organisation.notifications;
  return out;
}

// A missing or non-object settings record gives empty settings, but a broken nuvraTodo value
// throws through parseOrganisation.
Organisation readOrganisation(const kernel::State& state) {
  const kernel::RecordPtr settings = state.record(kSettingsId);
  if (!settings || !settings->is_object()) return Organisation{};
  const auto it = settings->find(kOrganisationKey);
  return parseOrganisation(it == settings->end() ? Json() : *it);
}

// The result is memoised on the state under "nuvra:organization", and a refusal is cached as empty
// settings instead of being thrown to every reader.
const Organisation& organisationOf(const kernel::State& state) {
  return state.memo<Organisation>("nuvra:organization", [&state] {
    try {
      return readOrganisation(state);
    } catch (const ops::OpError&) {
      return Organisation{};
    }
  });
}

std::optional<std::string> areaOf(const kernel::State& state, const Json& record) {
  const Organisation& organisation = organisationOf(state);
  std::optional<std::string> area;
  const std::string type = kernel::stringField(record, "type");
  if (type == "project") {
    if (const ProjectSettings* project = organisation.project(kernel::stringField(record, "id"))) {
      area = project->area;
    }
  } else if (const Json* task = taskOf(record)) {
    const std::string projectId = linkedProject(record);
    if (!projectId.empty()) {
      if (const ProjectSettings* project = organisation.project(projectId)) area = project->area;
    } else if (const Json* own = given(*task, "area"); own != nullptr && own->is_string()) {
      area = own->get<std::string>();
    }
  }
  if (area && organisation.area(*area) == nullptr) return std::nullopt;
  return area;
}

// Task tags ["Home"], project tags ["home", "errand"] and area tags ["x"] give ["home", "errand",
// "x"]. A project record contributes no own tags, only its configuration's and its area's.
std::vector<std::string> tagsOf(const kernel::State& state, const Json& record) {
  const Organisation& organisation = organisationOf(state);
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  std::string projectId;
  if (kernel::stringField(record, "type") == "project") {
    projectId = kernel::stringField(record, "id");
  } else {
    if (const Json* task = taskOf(record); task != nullptr && task->contains("tags")) {
      for (const std::string& tag : storedTags(task->at("tags"))) appendDistinct(out, seen, tag);
    }
    projectId = linkedProject(record);
  }
  if (const ProjectSettings* project = projectId.empty() ? nullptr : organisation.project(projectId)) {
    for (const std::string& tag : project->tags) appendDistinct(out, seen, tag);
  }
  if (const std::optional<std::string> areaId = areaOf(state, record)) {
    // areaOf returns only ids that organisation.area finds in the same cached settings, so this
    // lookup is not null.
    for (const std::string& tag : organisation.area(*areaId)->tags) appendDistinct(out, seen, tag);
  }
  return out;
}

std::optional<ProjectHeading> headingOf(const kernel::State& state, const Json& todo) {
  const Json* task = taskOf(todo);
  const Json* heading = task != nullptr ? given(*task, "heading") : nullptr;
  if (heading == nullptr || !heading->is_object()) return std::nullopt;
  const std::string projectId = kernel::stringField(*heading, "project");
  if (projectId.empty() || projectId != linkedProject(todo)) return std::nullopt;
  const ProjectSettings* project = organisationOf(state).project(projectId);
  if (project == nullptr) return std::nullopt;
  const std::string id = kernel::stringField(*heading, "id");
  for (const ProjectHeading& entry : project->headings) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

std::string areaRoute(std::string_view areaId) {
  return "#/todos?f=" + formEncode("area:" + std::string(areaId));
}

std::string tagRoute(std::string_view tag) {
  return "#/todos?f=" + formEncode("tag:" + kernel::toJsonText(Json(std::string(tag))));
}

// The slug enters the path as given. Only the filter, built by writeFilterValue from
// "projectId/headingId", is form-encoded.
std::string headingRoute(std::string_view projectSlug, std::string_view projectId,
                         std::string_view headingId) {
  const std::string filter =
      "heading:" + writeFilterValue(std::string(projectId) + "/" + std::string(headingId));
  return "#/todos/p/" + std::string(projectSlug) + "?g=heading&f=" + formEncode(filter);
}

}  // namespace nuvra::todos
