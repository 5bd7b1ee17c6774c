#include "host/reminders/worker.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/reminders/schedule.h"

namespace nuvra::reminders {

void DeliverDue(Reminders& reminders, const Clock& clock, Notifier& notifier) {
  // The lock is taken only to read what is due and to record each outcome:
  // a notification service that hangs must not hold up the commands.
  struct Due {
    int32_t id;
    int64_t at;
  };
  std::vector<Due> due;
  try {
    reminders.With([&](ReminderState& state) {
      const int64_t now = clock.NowMs();
      for (const auto& [id, at] : state.queue) {
        if (at <= now) due.push_back({id, at});
      }
    });
  } catch (...) {
    return;  // unusable: every later tick is skipped
  }
  for (const Due& entry : due) {
    std::optional<std::string> error;
    try {
      error = notifier.Show(kNotificationTitle, kDueText);
    } catch (...) {
      reminders.MarkUnusable();
      return;
    }
    try {
      reminders.With([&](ReminderState& state) {
        // A schedule replaced or taken back meanwhile is left as it now is.
        const auto it = state.queue.find(entry.id);
        if (it == state.queue.end() || it->second != entry.at) return;
        if (error) {
          state.last_error = kDeliveryFailure + *error;
          it->second = clock.NowMs() + kRetryMs;
        } else {
          state.queue.erase(it);
          state.last_error.reset();
        }
      });
    } catch (...) {
      return;
    }
  }
}

ReminderWorker::ReminderWorker(Reminders& reminders, const Clock& clock, Notifier& notifier)
    : reminders_(reminders), clock_(clock), notifier_(notifier), thread_([this] { Loop(); }) {}

ReminderWorker::~ReminderWorker() {
  {
    std::lock_guard<std::mutex> lock(stop_mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  thread_.join();
}

void ReminderWorker::Loop() {
  std::unique_lock<std::mutex> lock(stop_mutex_);
  while (!stop_signal_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) {
    lock.unlock();
    DeliverDue(reminders_, clock_, notifier_);
    lock.lock();
  }
}

}  // namespace nuvra::reminders
