// The in-memory schedule of content-free reminder notifications, shared by the
// reminders command and the delivery worker under one mutex.
#ifndef NUVRA_REMINDERS_REMINDERS_H_
#define NUVRA_REMINDERS_REMINDERS_H_

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace nuvra::reminders {

inline constexpr char kUnavailable[] = "Reminder queue unavailable";

// What the lock guards: the latest delivery failure and the queue, id → moment
// (milliseconds since the Unix epoch), iterated in ascending id.
struct ReminderState {
  std::optional<std::string> last_error;
  std::map<int32_t, int64_t> queue;
};

// Thrown by Reminders::With when an earlier holder of the lock failed midway.
class QueueUnavailable : public std::runtime_error {
 public:
  QueueUnavailable() : std::runtime_error(kUnavailable) {}
};

class Reminders {
 public:
  Reminders() = default;
  Reminders(const Reminders&) = delete;
  Reminders& operator=(const Reminders&) = delete;

  // Runs `work` holding the lock. When `work` throws, the state may be half
  // changed, so it is marked unusable for good and the exception goes on; from
  // then on every call throws QueueUnavailable without running `work`.
  template <typename Work>
  auto With(Work&& work) -> decltype(work(std::declval<ReminderState&>())) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (poisoned_) throw QueueUnavailable();
    try {
      return work(state_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  // For work done outside the lock (showing a notification) that failed
  // midway: its results can no longer be recorded, so the state is marked
  // unusable as if it had thrown inside With.
  void MarkUnusable() {
    std::lock_guard<std::mutex> lock(mutex_);
    poisoned_ = true;
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  ReminderState state_;
};

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_REMINDERS_H_
