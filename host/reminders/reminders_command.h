// The nuvra_reminders command: hands the host a schedule of bare moments,
// takes it back, reports on it, or shows a notification at once.
#ifndef NUVRA_REMINDERS_REMINDERS_COMMAND_H_
#define NUVRA_REMINDERS_REMINDERS_COMMAND_H_

#include <vector>

#include "core/kernel/json.h"
#include "host/command_result.h"
#include "host/reminders/clock.h"
#include "host/reminders/notifier.h"
#include "host/reminders/reminders.h"
#include "host/reminders/schedule.h"

namespace nuvra::reminders {

inline constexpr char kRemindersCommand[] = "nuvra_reminders";
inline constexpr char kCallerRefusal[] = "Only the bundled main window can manage reminders";

enum class Action { kStatus, kEnable, kDisable, kReplace, kTest, kDue };

struct RemindersArgs {
  Action action = Action::kStatus;
  std::vector<Entry> entries;  // null or absent reads as empty
};

// Reads {action, entries}; throws nuvra::host::ArgumentError on a wrong shape.
RemindersArgs ParseRemindersArgs(const Json& args);

// The status reply: {native, mobile, granted, queued, error}, in that order.
Json StatusOf(const ReminderState& state);

host::CommandResult RunRemindersCommand(Reminders& reminders, const Clock& clock,
                                        Notifier& notifier, const host::Caller& caller,
                                        const RemindersArgs& args);

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_REMINDERS_COMMAND_H_
