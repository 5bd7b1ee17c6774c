/*
 * Turns a day string or an instant into a short word for display ("today", "tomorrow" or a short
 * label relative to `today`). schedulePhrase then appends a time and, when a range is asked for,
 * an end time.
 */
#include "core/todos/todo_ops_words.h"

#include "core/dates/calendar.h"
#include "core/dates/labels.h"

namespace nuvra::todos {

std::string relativeDayWord(std::string_view day, std::string_view today) {
  if (day == today) return "today";
  if (day == addDays(today, 1)) return "tomorrow";
  return shortDayLabel(day, today);
}

std::string schedulePhrase(const std::optional<std::string>& day,
                           const std::optional<std::string>& time,
                           const std::optional<std::int64_t>& duration, bool range,
                           std::string_view today) {
  if (!day) return "no date";
  std::string out = relativeDayWord(*day, today);
  if (time) {
    out += " " + *time;
    if (range && duration) {
      // The end wraps modulo 1440 minutes. For example, 23:45 with a duration of 30 gives 1455 %
      // 1440 = 15, which is 00:15.
      out += "\u2013" + timeOfMinutes(static_cast<double>((minutesOfTime(*time) + *duration) % 1440));
    }
  }
  return out;
}

std::string instantWord(std::string_view instant, std::string_view today) {
  // Reads the day from characters 0–9 and HH:MM from characters 11–15, as laid out in an ISO
  // instant.
  return relativeDayWord(instant.substr(0, 10), today) + " " + std::string(instant.substr(11, 5));
}

}  // namespace nuvra::todos
