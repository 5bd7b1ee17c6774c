// The six reminder operations: add, remove, snooze, fire, handle and accept
// entries of a record's `reminders` list. The engine registers them at start-up.
#ifndef NUVRA_REMINDERS_REMINDER_OPS_H_
#define NUVRA_REMINDERS_REMINDER_OPS_H_

namespace nuvra::ops {
class OpRegistry;
}

namespace nuvra::reminders {

void registerReminderOps(ops::OpRegistry& registry);

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_REMINDER_OPS_H_
