// The content-free schedule handed to the host when the vault locks: upcoming
// due moments only, with no identifiers, titles or keys of records.
#ifndef NUVRA_REMINDERS_REMINDER_SCHEDULE_H_
#define NUVRA_REMINDERS_REMINDER_SCHEDULE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/state.h"

namespace nuvra::reminders {

// The host keeps at most this many moments, none more than 1830 days ahead.
inline constexpr std::size_t kMaxScheduled = 60;
inline constexpr long long kScheduleHorizonDays = 1830;

struct ScheduledMoment {
  int id = 0;      // 1 for the earliest, then 2, 3...
  std::string at;  // local wall-clock instant
};

// Effective due moments of open, unhandled, accepted entries that have not
// fired since, later than `now` and at most 1830 days after it, ascending;
// the first `limit` of them, numbered from 1.
std::vector<ScheduledMoment> upcomingSchedule(const kernel::State& state, std::string_view now,
                                              std::size_t limit);

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_REMINDER_SCHEDULE_H_
