#include "core/todos/reminder_shift.h"

#include "core/kernel/record.h"
#include "core/dates/calendar.h"
#include "core/dates/labels.h"
#include "core/todos/todo_ops_words.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

std::optional<std::string> stringOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return it->get<std::string>();
}

// Rounds toward negative infinity: floorDiv(-5, 1440) is -1 where -5 / 1440 is 0.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Removing clears the delivery marks with the reminder.
Json removal() { return Json{{"reminder", nullptr}, {"fired", nullptr}, {"snoozed", nullptr}}; }

std::string clock(std::string_view instant) { return std::string(instant.substr(11, 5)); }

void describeLanded(ReminderShift& shift, const std::string& due, const std::string& day,
                    std::string_view today) {
  const std::string dueDay = due.substr(0, 10);
  // The suffix names the day only when the reminder falls on another day than the planned one.
  shift.suffix = dueDay == day ? " \u00b7 reminder " + clock(due)
                               : " \u00b7 reminder " + shortDayLabel(dueDay, today) + " " + clock(due);
  shift.line = "Reminder moves to " + relativeDayWord(dueDay, today) + " " + clock(due);
}

// Compares a new due moment with the current one and now.
ReminderShift land(const std::string& current, const std::string& next, const Json& reminder,
                   const std::string& day, std::string_view now) {
  const std::string today(now.substr(0, 10));
  ReminderShift shift;
  if (next == current) {
    shift.kind = ShiftKind::kKept;
  } else if (next <= now) {
    shift.kind = ShiftKind::kRemoved;
    shift.change = removal();
    shift.suffix = " \u00b7 reminder removed";
    shift.line = "Reminder will be removed";
    return shift;
  } else {
    shift.kind = ShiftKind::kMoved;
    shift.change = Json{{"reminder", reminder}, {"fired", nullptr}, {"snoozed", nullptr}};
  }
  describeLanded(shift, next, day, today);
  return shift;
}

}  // namespace

std::string dayTimeOffset(std::string_view day, std::string_view time, long long offset) {
  const long long total = minutesOfTime(time) + offset;
  const long long shift = floorDiv(total, 1440);
  // Kept in 0..1439 for negative totals too. 23:50 plus 20 gives a total of 1450: one day ahead,
  // at minute 10, which is 00:10.
  const long long minute = ((total % 1440) + 1440) % 1440;
  return addDays(day.substr(0, 10), shift) + "T" + timeOfMinutes(static_cast<double>(minute)) + ":00";
}

std::optional<std::string> todoDue(const Json& view) {
  const auto reminder = view.find("reminder");
  if (reminder == view.end() || !reminder->is_object()) return std::nullopt;
  if (const auto at = stringOf(*reminder, "at")) return normalizeInstant(*at);
  const auto offset = reminder->find("offset");
  const auto day = stringOf(view, "day");
  if (offset == reminder->end() || !offset->is_number() || !day) return std::nullopt;
  return dayTimeOffset(*day, stringOf(view, "time").value_or("09:00"),
                       static_cast<long long>(offset->get<double>()));
}

ReminderShift shiftReminder(const Json& record, const NewSchedule& next, std::string_view now) {
  const Json view = makeTodoView(record);
  const std::string today(now.substr(0, 10));
  const auto reminder = view.find("reminder");
  if (reminder == view.end() || !reminder->is_object()) return {};

  if (const auto atText = stringOf(*reminder, "at")) {
    const std::string at = normalizeInstant(*atText).value_or(*atText);
    const auto oldDay = stringOf(view, "day");
    if (!next.day || !oldDay || at.substr(0, 10) != *oldDay) {
      ReminderShift shift;
      shift.kind = ShiftKind::kStays;
      const std::string words = shortDayLabel(at.substr(0, 10), today) + " " + clock(at);
      shift.suffix = " \u00b7 reminder stays " + words;
      shift.line = "Reminder stays " + words;
      return shift;
    }
    // Shifted by whole days between the old and new day: 15:00 two days later is 15:00 again, on
    // the new day.
    std::string moved = addMinutes(at, daysBetween(*oldDay, *next.day) * 1440);
    const auto oldTime = stringOf(view, "time");
    if (oldTime && next.time) moved = addMinutes(moved, minutesOfTime(*next.time) - minutesOfTime(*oldTime));
    return land(at, moved, Json{{"at", moved}}, *next.day, now);
  }

  const auto offsetIt = reminder->find("offset");
  const long long offset = offsetIt != reminder->end() && offsetIt->is_number()
                               ? static_cast<long long>(offsetIt->get<double>())
                               : 0;
  // An offset counted from the deadline does not depend on the plan.
  const auto& entries = record.at("reminders");
  // A deadline reminder is due at the deadline's 09:00 plus the offset, whatever the plan, and
  // needs no patch; with -60 that is 08:00.
  if (kernel::stringField(entries.front(), "from") == "deadline") {
    const auto deadline = record.contains("task") ? stringOf(record.at("task"), "deadline") : std::nullopt;
    if (!deadline) return {};
    const std::string due = dayTimeOffset(*deadline, "09:00", offset);
    ReminderShift shift;
    shift.kind = ShiftKind::kKept;
    describeLanded(shift, due, next.day.value_or(""), today);
    return shift;
  }
  if (!next.day) {
    ReminderShift shift;
    shift.kind = ShiftKind::kRemoved;
    shift.change = removal();
    shift.suffix = " \u00b7 reminder removed";
    shift.line = "Reminder will be removed";
    return shift;
  }
  const std::string due = dayTimeOffset(*next.day, next.time.value_or("09:00"), offset);
  // The current due moment comes from the old view. The patch keeps the same reminder object,
  // since only the day or time moved.
  return land(todoDue(view).value_or(""), due, *reminder, *next.day, now);
}

}  // namespace nuvra::todos
