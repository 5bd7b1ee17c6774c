/*
 * Reads the wall clock in whole milliseconds since the Unix epoch, clamping earlier times to 0.
 */
#include "host/reminders/clock.h"

#include <chrono>

namespace nuvra::reminders {

int64_t SystemClock::NowMs() const {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return ms < 0 ? 0 : ms;
}

}  // namespace nuvra::reminders
