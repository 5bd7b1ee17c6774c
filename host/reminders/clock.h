// The host clock as milliseconds since the Unix epoch, behind an interface so
// scheduler tests can set the time.
#ifndef NUVRA_REMINDERS_CLOCK_H_
#define NUVRA_REMINDERS_CLOCK_H_

#include <cstdint>

namespace nuvra::reminders {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() const = 0;
};

// The system clock; a clock set before 1970 reads as 0.
class SystemClock : public Clock {
 public:
  int64_t NowMs() const override;
};

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_CLOCK_H_
