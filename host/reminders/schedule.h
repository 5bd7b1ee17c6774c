// Validation of a schedule handed over by the page and the texts of the
// notifications the host shows. Never carries any task's text.
#ifndef NUVRA_REMINDERS_SCHEDULE_H_
#define NUVRA_REMINDERS_SCHEDULE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nuvra::reminders {

inline constexpr size_t kMaxEntries = 60;
inline constexpr int64_t kHorizonMs = 158112000000;  // 1830 days
inline constexpr int64_t kRetryMs = 60000;
inline constexpr char kTooMany[] = "At most 60 upcoming notifications can be scheduled";
inline constexpr char kInvalidSchedule[] = "Invalid notification schedule";
inline constexpr char kNotificationTitle[] = "Yoxa Todo";
inline constexpr char kDueText[] = "A reminder is due. Unlock Yoxa to view it.";
inline constexpr char kTestText[] = "Test reminder";
inline constexpr char kDeliveryFailure[] = "Could not deliver reminder: ";

struct Entry {
  int32_t id = 0;
  int64_t at = 0;
};

// The queue the entries form, or the refusal message.
struct Validated {
  std::optional<std::map<int32_t, int64_t>> queue;
  std::string error;
};

Validated ValidateSchedule(const std::vector<Entry>& entries, int64_t now_ms);

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_SCHEDULE_H_
