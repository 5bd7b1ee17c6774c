#include "host/reminders/worker.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/reminders/schedule.h"

namespace nuvra::reminders {

void DeliverDue(Reminders& reminders, const Clock& clock, Notifier& notifier) {
  try {
    reminders.With([&](ReminderState& state) {
      const int64_t now = clock.NowMs();
      std::vector<int32_t> due;
      for (const auto& [id, at] : state.queue) {
        if (at <= now) due.push_back(id);
      }
      for (const int32_t id : due) {
        if (std::optional<std::string> error = notifier.Show(kNotificationTitle, kDueText)) {
          state.last_error = kDeliveryFailure + *error;
          state.queue[id] = now + kRetryMs;
        } else {
          state.queue.erase(id);
          state.last_error.reset();
        }
      }
    });
  } catch (...) {
    // The state is unusable from now on; every later tick is skipped.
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
