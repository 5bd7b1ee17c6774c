/*
 * Turns snooze presets and picked days into local wall-clock instants. Both functions normalize
 * `now`, give nothing when it has no wall-clock seconds, and work from its first ten characters
 * (the date) with the calendar's day and minute arithmetic.
 */
#include "core/reminders/snooze.h"

#include "core/reminders/reminder_model.h"
#include "core/dates/calendar.h"

namespace nuvra::reminders {

std::optional<std::string> snoozeTarget(std::string_view preset, std::string_view now) {
  const std::string at = normalizeMoment(now);
  if (!wallSeconds(at)) return std::nullopt;
  const std::string today = at.substr(0, 10);
  if (preset == "tomorrow") return todos::addDays(today, 1) + "T09:00:00";
  // mondayOf gives the week's Monday and 7 days are added, so on a Sunday "next-week" is the very
  // next day.
  if (preset == "next-week") return todos::addDays(todos::mondayOf(today), 7) + "T09:00:00";
  if (preset == "1h") return todos::addMinutes(at, 60);
  if (preset == "3h") return todos::addMinutes(at, 180);
  if (preset == "evening") {
    // Fixed-width "HH:MM" strings compare correctly as text. At exactly 18:00 the target moves to
    // tomorrow.
    const std::string day = at.substr(11, 5) < "18:00" ? today : todos::addDays(today, 1);
    return day + "T18:00:00";
  }
  return std::nullopt;
}

std::optional<std::string> snoozeToDay(std::string_view day, std::string_view now) {
  const std::string at = normalizeMoment(now);
  if (!todos::isRealDay(day) || !wallSeconds(at)) return std::nullopt;
  const std::string today = at.substr(0, 10);
  // ISO dates compare correctly as strings, so a day already past is raised to today.
  const std::string target = (std::string(day) > today ? std::string(day) : today) + "T09:00:00";
  // When today's 09:00 is not after now (for example a day of today at 09:00 sharp), the target
  // becomes tomorrow at 09:00.
  if (target > at) return target;
  return todos::addDays(today, 1) + "T09:00:00";
}

}  // namespace nuvra::reminders
