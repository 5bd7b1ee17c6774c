// What the list filter reads from a todo beyond its list facts (own tags and
// area, priority, estimate, people, heading, reminder and repeat marks), read
// once per record so that filtering a long list never searches JSON objects.
// Only what the record alone decides is kept here; what the settings add
// (inherited tags and areas, whether a heading still exists) is resolved by
// the filter per state.
#ifndef NUVRA_TODOS_FILTER_FACTS_H_
#define NUVRA_TODOS_FILTER_FACTS_H_

#include <optional>
#include <string>
#include <vector>

#include "core/kernel/json.h"
#include "core/todos/list_facts.h"

namespace nuvra::todos {

struct FilterFacts {
  std::vector<std::string> tags;  // own tags, trimmed and lower-cased
  std::string area;               // own area as stored; empty when none
  std::string priority = "normal";
  std::optional<double> estimate;  // minutes
  std::string project;             // the project's id after its prefix
  std::string place;               // the place's id after its prefix
  std::vector<std::string> people;  // ids after their prefix
  // The heading the task names when it names one of its own project;
  // whether the project still has it is the settings' to say.
  std::string headingProject;
  std::string headingId;
  bool reminder = false;
  bool repeat = false;
};

// The facts of a todo `record` whose list facts are `facts`.
FilterFacts readFilterFacts(const Json& record, const TodoFacts& facts);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_FILTER_FACTS_H_
