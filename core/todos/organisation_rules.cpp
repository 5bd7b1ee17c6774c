#include "core/todos/organisation_rules.h"

#include <string>

#include "core/kernel/record.h"
#include "core/todos/organisation.h"
#include "core/todos/repeat.h"

namespace nuvra::todos {

void checkPlanningFields(const Json& record) {
  if (!record.is_object()) return;
  if (kernel::stringField(record, "id") == kSettingsId) {
    const auto settings = record.find(kOrganisationKey);
    if (settings != record.end()) parseOrganisation(*settings);
    return;
  }
  const auto task = record.find("task");
  if (task == record.end() || !task->is_object()) return;
  const std::string repeat = kernel::stringField(*task, "repeat");
  if (repeat.rfind(kRepeatPrefix, 0) == 0) readRepeatRule(repeat);
}

}  // namespace nuvra::todos
