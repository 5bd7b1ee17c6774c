// The delivery worker: once a second it shows the due notification for every
// queued moment that has arrived, retrying failures a minute later.
#ifndef NUVRA_REMINDERS_WORKER_H_
#define NUVRA_REMINDERS_WORKER_H_

#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/reminders/clock.h"
#include "host/reminders/notifier.h"
#include "host/reminders/reminders.h"

namespace nuvra::reminders {

// One tick: delivers due entries in ascending id order, showing each
// notification without holding the lock. Does nothing when the state is
// unusable; a notifier that throws makes it unusable.
void DeliverDue(Reminders& reminders, const Clock& clock, Notifier& notifier);

// Runs DeliverDue every second on its own thread until destroyed. Starting
// the thread can throw std::system_error; the caller treats that as fatal.
class ReminderWorker {
 public:
  ReminderWorker(Reminders& reminders, const Clock& clock, Notifier& notifier);
  ~ReminderWorker();
  ReminderWorker(const ReminderWorker&) = delete;
  ReminderWorker& operator=(const ReminderWorker&) = delete;

 private:
  void Loop();

  Reminders& reminders_;
  const Clock& clock_;
  Notifier& notifier_;
  std::mutex stop_mutex_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_WORKER_H_
