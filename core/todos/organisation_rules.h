// The stored planning fields every loaded or written record must keep
// readable: a todo's structured repeat rule and the organisation settings.
#ifndef NUVRA_TODOS_ORGANISATION_RULES_H_
#define NUVRA_TODOS_ORGANISATION_RULES_H_

#include "core/kernel/json.h"

namespace nuvra::todos {

// Throws the rule's `invalid` OpError ("Invalid repeat rule", "Duplicate area
// ID", ...) when a todo's `task.repeat` starts with "nuvra:" and cannot be
// read, or when `settings:main` holds `nuvraTodo` settings that cannot be
// read. Other records pass.
void checkPlanningFields(const Json& record);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_ORGANISATION_RULES_H_
