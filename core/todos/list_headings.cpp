#include "core/todos/list_headings.h"

#include "core/kernel/record.h"

namespace nuvra::todos {
namespace {

// Null for a non-object or a missing key, so a chain of lookups can stop at any level.
const Json* objectMember(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::vector<ProjectHeading> readHeadings(const kernel::State& state) {
  std::vector<ProjectHeading> headings;
  const kernel::RecordPtr settings = state.record("settings:main");
  if (!settings) return headings;
  const Json* organisation = objectMember(*settings, "nuvraTodo");
  const Json* projects = organisation != nullptr ? objectMember(*organisation, "projects") : nullptr;
  if (projects == nullptr || !projects->is_array()) return headings;
  for (const Json& project : *projects) {
    const std::string projectId = kernel::stringField(project, "id");
    const Json* list = objectMember(project, "headings");
    // A project without an id or without a headings array contributes nothing. A heading without
    // an id is dropped, while one without a title is kept with an empty title.
    if (projectId.empty() || list == nullptr || !list->is_array()) continue;
    for (const Json& heading : *list) {
      std::string id = kernel::stringField(heading, "id");
      std::string title = kernel::stringField(heading, "title");
      if (!id.empty()) headings.push_back({projectId, std::move(id), std::move(title)});
    }
  }
  return headings;
}

}  // namespace

const std::vector<ProjectHeading>& configuredHeadings(const kernel::State& state) {
  return state.memo<std::vector<ProjectHeading>>("todos:listHeadings",
                                                 [&state] { return readHeadings(state); });
}

std::string headingKeyOf(const Json& record) {
  const Json* task = objectMember(record, "task");
  const Json* heading = task != nullptr ? objectMember(*task, "heading") : nullptr;
  if (heading == nullptr || !heading->is_object()) return {};
  const std::string project = kernel::stringField(*heading, "project");
  const std::string id = kernel::stringField(*heading, "id");
  const Json* links = objectMember(record, "links");
  if (project.empty() || id.empty() || links == nullptr) return {};
  if (kernel::stringField(*links, "project") != project) return {};
  return project + "/" + id;
}

}  // namespace nuvra::todos
