#include "core/todos/organisation_rules.h"

#include <string>

#include "core/kernel/json_member.h"
#include "core/kernel/record.h"
#include "core/todos/organisation.h"
#include "core/todos/repeat.h"

namespace nuvra::todos {

void checkPlanningFields(const Json& record) {
  // Runs on every record of a vault at open: keys are read in place, not copied.
  if (!record.is_object()) return;
  const Json* id = kernel::memberOf(record, "id");
  if (id != nullptr && id->is_string() && id->get_ref<const std::string&>() == kSettingsId) {
    const auto settings = record.find(kOrganisationKey);
    if (settings != record.end()) parseOrganisation(*settings);
    return;
  }
  const Json* task = kernel::memberOf(record, "task");
  if (task == nullptr || !task->is_object()) return;
  const Json* repeat = kernel::memberOf(*task, "repeat");
  if (repeat == nullptr || !repeat->is_string()) return;
  const std::string& rule = repeat->get_ref<const std::string&>();
  // The position-0 `rfind` is a prefix test; plain repeat words such as "weekly" are not checked
  // here.
  if (rule.rfind(kRepeatPrefix, 0) == 0) readRepeatRule(rule);
}

}  // namespace nuvra::todos
