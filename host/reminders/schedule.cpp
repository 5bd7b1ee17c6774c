/*
 * Turns page-supplied entries into a queue keyed by id, refusing the whole list on any bad entry.
 */
#include "host/reminders/schedule.h"

namespace nuvra::reminders {

Validated ValidateSchedule(const std::vector<Entry>& entries, int64_t now_ms) {
  if (entries.size() > kMaxEntries) return {std::nullopt, kTooMany};
  std::map<int32_t, int64_t> queue;
  for (const Entry& entry : entries) {
    // Ids must be positive and not repeated, and each moment must fall after now and within
    // kHorizonMs. For example, with now 1000, an entry at 1000 is refused and one at 1001 is
    // accepted.
    const bool valid = entry.id >= 1 && entry.at > now_ms && entry.at <= now_ms + kHorizonMs &&
                       queue.count(entry.id) == 0;
    if (!valid) return {std::nullopt, kInvalidSchedule};
    queue.emplace(entry.id, entry.at);
  }
  return {std::move(queue), {}};
}

}  // namespace nuvra::reminders
