// The to-do organisation settings kept under `nuvraTodo` in `settings:main`:
// areas, per-project tags and headings, task sets, saved views, the last
// review day and the notification preference, with their limits.
#ifndef NUVRA_TODOS_ORGANISATION_H_
#define NUVRA_TODOS_ORGANISATION_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

inline constexpr std::string_view kSettingsId = "settings:main";
inline constexpr std::string_view kOrganisationKey = "nuvraTodo";

inline constexpr std::size_t kMaxAreas = 100;
inline constexpr std::size_t kMaxProjectSettings = 2000;
inline constexpr std::size_t kMaxHeadings = 100;
inline constexpr std::size_t kMaxTaskSets = 50;
inline constexpr std::size_t kMaxSavedViews = 50;
inline constexpr std::size_t kMaxTags = 30;
inline constexpr std::size_t kMaxTagLength = 40;
inline constexpr std::size_t kMaxNameLength = 100;

struct Area {
  std::string id;  // organisation identifier
  std::string name;
  std::vector<std::string> tags;
};

struct ProjectHeading {
  std::string id;  // organisation identifier
  std::string title;
};

struct ProjectSettings {
  std::string id;  // project identifier
  std::optional<std::string> area;
  std::vector<std::string> tags;
  std::vector<ProjectHeading> headings;
};

struct SavedView {
  std::string id;
  std::string name;
  std::string href;  // a to-do route
};

struct Organisation {
  std::vector<Area> areas;
  std::vector<ProjectSettings> projects;
  // Task sets as stored; the task-set rules check each one.
  Json templates = Json::array();
  std::vector<SavedView> views;
  std::optional<std::string> reviewed;  // real Day
  std::optional<bool> notifications;

  const Area* area(std::string_view id) const;
  const ProjectSettings* project(std::string_view id) const;
};

// Reads the `nuvraTodo` value (null or absent reads as empty). Names and
// tags are trimmed; unknown fields are dropped. A broken rule is refused with
// an `invalid` OpError carrying its message ("Duplicate area ID", "Duplicate
// heading ID", "Duplicate project configuration", "Choose a task view",
// "Enter a real date", "Each tag should appear once", ...).
Organisation parseOrganisation(const Json& value);
// The object written back, in the field order areas, projects, templates,
// views, reviewed, notifications; empty lists are kept.
Json organisationToJson(const Organisation& organisation);

// Checks a tag list; `lower` lower-cases the tags as organisation operations
// store them. Refusals as parseOrganisation.
std::vector<std::string> readTagList(const Json& value, bool lower);
// `#/todos`, optionally "/" and a list or `p/`/`at/` and a slug, optionally "?...".
bool isTodoRoute(std::string_view href);

// The settings of a state, cached per state; settings that cannot be read
// count as empty here (the vault checks refuse them at load).
const Organisation& organisationOf(const kernel::State& state);
// The settings for an operation that rewrites them; broken settings refused.
Organisation readOrganisation(const kernel::State& state);

// The area of a project or todo record, when it names an area of the settings.
std::optional<std::string> areaOf(const kernel::State& state, const Json& record);
// Own tags, then the project's, then the area's; lower-cased, first
// appearance kept.
std::vector<std::string> tagsOf(const kernel::State& state, const Json& record);
// The heading of a todo, only while it belongs to the todo's project.
std::optional<ProjectHeading> headingOf(const kernel::State& state, const Json& todo);

// `#/todos?f=area%3A<id>`, `#/todos?f=tag%3A%22<tag>%22`,
// `#/todos/p/<slug>?g=heading&f=heading%3A...`; query values form-encoded.
std::string areaRoute(std::string_view areaId);
std::string tagRoute(std::string_view tag);
std::string headingRoute(std::string_view projectSlug, std::string_view projectId,
                         std::string_view headingId);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_ORGANISATION_H_
