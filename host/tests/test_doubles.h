// Fakes for host unit tests: a settable clock, a recording notifier that can
// fail or throw, and a recording window frame.
#ifndef NUVRA_HOST_TESTS_TEST_DOUBLES_H_
#define NUVRA_HOST_TESTS_TEST_DOUBLES_H_

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/reminders/clock.h"
#include "host/reminders/notifier.h"
#include "host/window_frame.h"

namespace nuvra::host::testing_doubles {

// The public now field can be reassigned between calls to move time forward.
class FakeClock : public reminders::Clock {
 public:
  explicit FakeClock(int64_t now) : now(now) {}
  int64_t NowMs() const override { return now; }
  int64_t now;
};

class FakeNotifier : public reminders::Notifier {
 public:
  std::optional<std::string> Show(const std::string& title, const std::string& body) override {
    // Throwing is checked first, so a throwing notifier never records anything, even when failure
    // is also set.
    if (throws) throw std::runtime_error("notification service crashed");
    // A set failure is returned and nothing is added to shown.
    if (failure) return failure;
    shown.push_back(title + " | " + body);
    return std::nullopt;
  }
  std::vector<std::string> shown;
  std::optional<std::string> failure;
  bool throws = false;
};

class FakeFrame : public WindowFrame {
 public:
  bool IsMaximized() const override { return maximized; }
  std::optional<std::string> Minimize() override { return Record("minimize"); }
  std::optional<std::string> Maximize() override {
    // When a failure is set, the maximized state stays as it was, but the call is still recorded.
    maximized = failure ? maximized : true;
    return Record("maximize");
  }
  std::optional<std::string> Restore() override {
    maximized = failure ? maximized : false;
    return Record("restore");
  }
  std::optional<std::string> Destroy() override { return Record("destroy"); }
  std::optional<std::string> BeginMove() override { return Record("move"); }
  std::optional<std::string> BeginResize(ResizeEdge edge) override {
    // Names are taken by the enum's integer value, so this list must follow the declaration order
    // of ResizeEdge.
    static const char* const kNames[] = {"north", "south", "east", "west",
                                         "north-east", "north-west", "south-east", "south-west"};
    return Record(std::string("resize ") + kNames[static_cast<int>(edge)]);
  }
  // The callback runs at once on the caller's stack, so tests see its effects as soon as the call
  // returns.
  void WhenSettled(std::function<void()> then) override { then(); }

  bool maximized = false;
  std::optional<std::string> failure;
  std::vector<std::string> calls;

 private:
  // Every frame action goes through here, so calls lists attempts in order, failed ones included,
  // and each action returns the shared failure.
  std::optional<std::string> Record(std::string call) {
    calls.push_back(std::move(call));
    return failure;
  }
};

}  // namespace nuvra::host::testing_doubles

#endif  // NUVRA_HOST_TESTS_TEST_DOUBLES_H_
