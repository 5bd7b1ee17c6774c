// Project headings as the organisation settings (`nuvraTodo` in the settings
// record `settings:main`) list them, and the heading a todo sits under.
#ifndef NUVRA_TODOS_LIST_HEADINGS_H_
#define NUVRA_TODOS_LIST_HEADINGS_H_

#include <string>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

struct ProjectHeading {
  std::string project;  // project identifier
  std::string id;       // heading identifier
  std::string title;
};

// Every heading of every configured project: projects in settings order,
// each project's headings in order. Entries that are not well formed are
// skipped. Computed once per state.
const std::vector<ProjectHeading>& configuredHeadings(const kernel::State& state);

// The project identifier, "/" and heading id of the heading `record` (a todo)
// names in `task.heading`, when that heading's project is the todo's
// `links.project`; empty otherwise. Whether the heading is configured is the
// caller's question.
std::string headingKeyOf(const Json& record);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_HEADINGS_H_
