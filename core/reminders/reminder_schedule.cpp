/*
 * Lists the next due moments of open reminders across every owner, keeping those after `now` and
 * within kScheduleHorizonDays days of it. Entries that are handled, awaiting acceptance, without a
 * due moment, or already fired at or after their due moment are skipped. The moments are sorted,
 * capped at `limit` and numbered from 1. Two entries due at the same moment appear twice.
 */
#include "core/reminders/reminder_schedule.h"

#include <algorithm>
#include <optional>

#include "core/reminders/reminder_model.h"

namespace nuvra::reminders {

std::vector<ScheduledMoment> upcomingSchedule(const kernel::State& state, std::string_view now,
                                              std::size_t limit) {
  const std::string at = normalizeMoment(now);
  const std::optional<long long> nowSeconds = wallSeconds(at);
  // A `now` that yields no wall-clock seconds gives an empty schedule.
  if (!nowSeconds) return {};
  const long long horizon = *nowSeconds + kScheduleHorizonDays * 86400;
  std::vector<std::string> moments;
  for (const kernel::RecordPtr& owner : reminderOwners(state)) {
    if (isClosed(*owner)) continue;
    for (const Json& entry : entriesOf(*owner)) {
      if (!entry.is_object() || isHandled(entry) || awaitsAcceptance(entry)) continue;
      const std::optional<std::string> due = effectiveDue(*owner, entry);
      if (!due) continue;
      const auto fired = entry.find("fired");
      if (fired != entry.end() && fired->is_string() && !fired->get<std::string>().empty() &&
          normalizeMoment(fired->get<std::string>()) >= *due) {
        continue;
      }
      const std::optional<long long> seconds = wallSeconds(*due);
      // The window excludes `now` itself and includes the horizon's last second.
      if (seconds && *seconds > *nowSeconds && *seconds <= horizon) moments.push_back(*due);
    }
  }
  std::sort(moments.begin(), moments.end());
  if (moments.size() > limit) moments.resize(limit);
  std::vector<ScheduledMoment> schedule;
  schedule.reserve(moments.size());
  for (std::size_t i = 0; i < moments.size(); ++i) {
    // Numbering starts at 1. With three moments and a limit of 2, the result holds two entries
    // numbered 1 and 2.
    schedule.push_back({static_cast<int>(i + 1), moments[i]});
  }
  return schedule;
}

}  // namespace nuvra::reminders
