// What happens to a todo's reminder when the todo is planned for another day
// or time, or unplanned: the reminder follows, stays, or goes when it would
// fall into the past. Used by the planning operations and the when picker.
#ifndef NUVRA_TODOS_REMINDER_SHIFT_H_
#define NUVRA_TODOS_REMINDER_SHIFT_H_

#include <optional>
#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::todos {

enum class ShiftKind { kNone, kKept, kStays, kMoved, kRemoved };

struct ReminderShift {
  ShiftKind kind = ShiftKind::kNone;
  Json change = Json::object();  // partial todo view for the todo patch
  std::string suffix;            // appended to the planning toast
  std::string line;              // one-line consequence for the when picker
};

// The new schedule; no day means the todo is being unplanned.
struct NewSchedule {
  std::optional<std::string> day;
  std::optional<std::string> time;
};

// The shift of the first reminder of todo record `record` for `next`, at
// `now` (an instant).
ReminderShift shiftReminder(const Json& record, const NewSchedule& next, std::string_view now);

// The moment a day, a time and an offset in minutes name: 2026-03-10 at
// 00:10 with -15 is 2026-03-09T23:55:00.
std::string dayTimeOffset(std::string_view day, std::string_view time, long long offset);

// When the reminder of a todo view falls due: its `at`, or its offset from
// the view's day and time (09:00 without a time); nothing without either.
std::optional<std::string> todoDue(const Json& view);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_REMINDER_SHIFT_H_
