/*
 * Tests the reminder scheduler through RunRemindersCommand and DeliverDue, using a fake clock and
 * a fake notifier. SchedulerTest wraps one Reminders store: Call parses an action plus entries and
 * runs it as the main window by default, and Tick runs one delivery pass at the clock's current
 * time. The cases cover validating a whole schedule, the last-error field, immediate "due" and
 * "test" notifications, caller checks, batching and retry of deliveries, and a notifier that
 * throws, after which the store refuses everything. Two threaded tests use a hanging notifier to
 * check that commands still answer while a notification is being shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <thread>
#include <string>
#include <vector>

#include "host/reminders/reminders.h"
#include "host/reminders/reminders_command.h"
#include "host/reminders/worker.h"
#include "test_doubles.h"

namespace nuvra::reminders {
namespace {

using host::Caller;
using host::CommandResult;
using host::testing_doubles::FakeClock;
using host::testing_doubles::FakeNotifier;

// Fixed start time in milliseconds. Every "at" value in these tests is an offset from it.
constexpr int64_t kNow = 1'700'000'000'000;
// The exact string the fake notifier is expected to record for each due reminder. It carries no
// entry data.
const std::string kDue = "Yoxa Todo | A reminder is due. Unlock Yoxa to view it.";
const Caller kMain{"main", "yoxa://localhost/index.html", ""};

// Builds the wire form of a schedule without checking it, so ids of 0, negative ids and past times
// can be sent.
Json EntriesJson(const std::vector<Entry>& entries) {
  Json list = Json::array();
  for (const Entry& e : entries) list.push_back(Json{{"id", e.id}, {"at", e.at}});
  return list;
}

// Ids 1..count, each i minutes after kNow. For example, Ahead(3) gives at values of kNow+60000,
// kNow+120000 and kNow+180000.
std::vector<Entry> Ahead(int count) {
  std::vector<Entry> entries;
  for (int i = 1; i <= count; ++i) entries.push_back({i, kNow + 60000 * i});
  return entries;
}

class SchedulerTest : public ::testing::Test {
 protected:
  // Always sends an "entries" key, null by default, so every action passes through
  // ParseRemindersArgs in the same shape.
  CommandResult Call(const std::string& action, Json entries = nullptr, const Caller& caller = kMain) {
    return RunRemindersCommand(reminders_, clock_, notifier_, caller,
                               ParseRemindersArgs(Json{{"action", action}, {"entries", entries}}));
  }
  Json Status() {
    const CommandResult result = Call("status");
    EXPECT_TRUE(result.ok) << result.message;
    return result.value;
  }
  // One delivery pass at clock_.now. The clock moves only when a test changes clock_.now.
  void Tick() { DeliverDue(reminders_, clock_, notifier_); }

  Reminders reminders_;
  FakeClock clock_{kNow};
  FakeNotifier notifier_;
};

TEST_F(SchedulerTest, StatusHasItsFieldsInOrder) {
  // Comparing the dump checks field order as well as values. A fresh store reports 0 queued and a
  // null error.
  EXPECT_EQ(Status().dump(), R"({"native":true,"mobile":false,"granted":true,"queued":0,"error":null})");
}

struct ReplaceCase {
  std::string name;
  Json entries;
  bool ok;
  std::string message;
  size_t queued;  // after the call; the previous queue holds 3
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTest : public SchedulerTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Every row first installs three entries. A refused call must then still show 3 queued, while an
// accepted one replaces them.
TEST_P(ReplaceTest, ValidatesTheWholeSchedule) {
  const ReplaceCase& c = GetParam();
  ASSERT_TRUE(Call("replace", EntriesJson(Ahead(3))).ok);
  const CommandResult result = Call("replace", c.entries);
  EXPECT_EQ(result.ok, c.ok);
  if (!c.ok) {
    EXPECT_EQ(result.message, c.message);
  }
  EXPECT_EQ(Status()["queued"], c.queued);
}

// The count limit is checked before the entries: 61 invalid entries still get the "At most 60"
// message. Ids must be positive and unique, and "at" must be strictly after now. The far limit of
// now + 158112000000 ms (1830 days) is inclusive, so one millisecond past it is refused, as is
// INT64_MAX. Two ids at the same moment are accepted.
INSTANTIATE_TEST_SUITE_P(
    Schedules, ReplaceTest,
    ::testing::Values(
        ReplaceCase{"Null", nullptr, true, "", 0},
        ReplaceCase{"Empty", Json::array(), true, "", 0},
        ReplaceCase{"Sixty", EntriesJson(Ahead(60)), true, "", 60},
        ReplaceCase{"SixtyOne", EntriesJson(Ahead(61)), false,
                    "At most 60 upcoming notifications can be scheduled", 3},
        ReplaceCase{"SixtyOneEvenWithBadEntries", EntriesJson(std::vector<Entry>(61, Entry{0, 0})), false,
                    "At most 60 upcoming notifications can be scheduled", 3},
        ReplaceCase{"IdZero", EntriesJson({{1, kNow + 1000}, {0, kNow + 2000}}), false,
                    "Invalid notification schedule", 3},
        ReplaceCase{"NegativeId", EntriesJson({{-4, kNow + 1000}}), false, "Invalid notification schedule", 3},
        ReplaceCase{"AtEqualsNow", EntriesJson({{1, kNow}}), false, "Invalid notification schedule", 3},
        ReplaceCase{"AtInThePast", EntriesJson({{1, kNow - 1}}), false, "Invalid notification schedule", 3},
        ReplaceCase{"OneMsAhead", EntriesJson({{1, kNow + 1}}), true, "", 1},
        ReplaceCase{"ExactlyAtHorizon", EntriesJson({{1, kNow + 158112000000}}), true, "", 1},
        ReplaceCase{"PastHorizon", EntriesJson({{1, kNow + 158112000001}}), false,
                    "Invalid notification schedule", 3},
        ReplaceCase{"RepeatedId", EntriesJson({{7, kNow + 1000}, {8, kNow + 2000}, {7, kNow + 3000}}), false,
                    "Invalid notification schedule", 3},
        ReplaceCase{"SameMoment", EntriesJson({{1, kNow + 1000}, {2, kNow + 1000}}), true, "", 2},
        ReplaceCase{"HugeAt", EntriesJson({{1, INT64_MAX}}), false, "Invalid notification schedule", 3}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return info.param.name; });

TEST_F(SchedulerTest, ReplaceAndDisableClearTheLastError) {
  ASSERT_TRUE(Call("replace", EntriesJson({{1, kNow + 500}})).ok);
  notifier_.failure = "service down";
  // Moves the clock to kNow+1000, past the entry at kNow+500, so this Tick tries to deliver it and
  // the notifier fails.
  clock_.now += 1000;
  Tick();
  ASSERT_FALSE(Status()["error"].is_null());
  // Replacing with a null schedule empties the queue and clears the recorded error.
  ASSERT_TRUE(Call("replace", nullptr).ok);
  EXPECT_TRUE(Status()["error"].is_null());

  // Uses clock_.now because the clock has already moved 1000 ms past kNow.
  ASSERT_TRUE(Call("replace", EntriesJson({{1, clock_.now + 500}})).ok);
  clock_.now += 1000;
  Tick();
  ASSERT_FALSE(Status()["error"].is_null());
  // Disabling also clears the error, and its reply already shows the emptied state.
  const CommandResult disabled = Call("disable");
  ASSERT_TRUE(disabled.ok);
  EXPECT_EQ(disabled.value["queued"], 0);
  EXPECT_TRUE(disabled.value["error"].is_null());
}

// "due" and "test" show a notification at once, in call order, and leave the queued count at 2.
TEST_F(SchedulerTest, DueAndTestShowAtOnceAndLeaveTheQueue) {
  ASSERT_TRUE(Call("replace", EntriesJson(Ahead(2))).ok);
  const CommandResult due = Call("due");
  const CommandResult test = Call("test");
  ASSERT_TRUE(due.ok);
  ASSERT_TRUE(test.ok);
  EXPECT_EQ(due.value["queued"], 2);
  EXPECT_EQ(test.value["queued"], 2);
  EXPECT_EQ(notifier_.shown, (std::vector<std::string>{kDue, "Yoxa Todo | Test reminder"}));
}

// A failure from "due" or "test" comes back to the caller only. Status keeps a null error and the
// queue stays at 2.
TEST_F(SchedulerTest, FailedDueIsReportedToTheCallerOnly) {
  ASSERT_TRUE(Call("replace", EntriesJson(Ahead(2))).ok);
  notifier_.failure = "no notification daemon";
  for (const std::string action : {"due", "test"}) {
    const CommandResult result = Call(action);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "no notification daemon");
  }
  EXPECT_EQ(Status()["queued"], 2);
  EXPECT_TRUE(Status()["error"].is_null());
}

// "enable" only reports the state. It shows nothing and keeps all 4 entries.
TEST_F(SchedulerTest, EnableOnlyReports) {
  ASSERT_TRUE(Call("replace", EntriesJson(Ahead(4))).ok);
  const CommandResult result = Call("enable");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.value["queued"], 4);
  EXPECT_TRUE(notifier_.shown.empty());
}

struct CallerCase {
  Caller caller;
  bool allowed;
  std::string message;
};

void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.caller.window_label << " at " << (c.caller.page_url.empty() ? "(unreadable)" : c.caller.page_url); }

class ReminderCallerTest : public SchedulerTest, public ::testing::WithParamInterface<CallerCase> {};

// The schedule is installed as main, and "disable" is then sent as the row's caller. A refused
// caller must leave both entries queued.
TEST_P(ReminderCallerTest, OnlyTheBundledMainWindowManagesReminders) {
  const CallerCase& c = GetParam();
  ASSERT_TRUE(Call("replace", EntriesJson(Ahead(2))).ok);
  const CommandResult result = Call("disable", nullptr, c.caller);
  EXPECT_EQ(result.ok, c.allowed);
  if (!c.allowed) {
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(Status()["queued"], 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, ReminderCallerTest,
    ::testing::Values(
        CallerCase{{"main", "yoxa://localhost/index.html", ""}, true, ""},
        CallerCase{{"main", "blob:yoxa://localhost/1234", ""}, true, ""},
        CallerCase{{"main", "blob:https://yoxa.localhost/1234", ""}, false,
                   "Only the bundled main window can manage reminders"},
        CallerCase{{"main", "http://yoxa.localhost:8000/", ""}, false,
                   "Only the bundled main window can manage reminders"},
        CallerCase{{"main", "yoxa-asset://localhost/a", ""}, true, ""},
        CallerCase{{"main", "https://example.com/", ""}, false, "Only the bundled main window can manage reminders"},
        CallerCase{{"main", "http://localhost:5173/", ""}, false, "Only the bundled main window can manage reminders"},
        CallerCase{{"other", "yoxa://localhost/index.html", ""}, false,
                   "Only the bundled main window can manage reminders"},
        CallerCase{{"main", "", "The page address could not be read"}, false, "The page address could not be read"}));

// Ids 9 and 3 share kNow+1500. The tick at +1000 shows nothing; the tick at +2000 shows both. Id
// 5, due at +90000, stays queued.
TEST_F(SchedulerTest, SameMomentEntriesAreDeliveredInOneTickInIdOrder) {
  ASSERT_TRUE(Call("replace", EntriesJson({{9, kNow + 1500}, {3, kNow + 1500}, {5, kNow + 90000}})).ok);
  clock_.now += 1000;
  Tick();
  EXPECT_TRUE(notifier_.shown.empty());
  clock_.now += 1000;
  Tick();
  EXPECT_EQ(notifier_.shown, (std::vector<std::string>{kDue, kDue}));
  EXPECT_EQ(Status()["queued"], 1);
}

// The last of the five entries is due at kNow+300000. After an hour, one Tick delivers every
// overdue entry, not one per tick.
TEST_F(SchedulerTest, OverdueEntriesAreAllDeliveredAtTheNextTick) {
  ASSERT_TRUE(Call("replace", EntriesJson(Ahead(5))).ok);
  clock_.now += 3600000;
  Tick();
  EXPECT_EQ(notifier_.shown.size(), 5u);
  EXPECT_EQ(Status()["queued"], 0);
}

// A failed delivery keeps the entry queued and sets the error with a "Could not deliver reminder:
// " prefix. The retry comes 60000 ms later: the tick at +59999 shows nothing, and the tick at
// +60000 delivers it and clears the error.
TEST_F(SchedulerTest, FailedDeliveryIsRetriedAMinuteLater) {
  ASSERT_TRUE(Call("replace", EntriesJson({{1, kNow + 1000}})).ok);
  notifier_.failure = "org.freedesktop.Notifications is not running";
  clock_.now += 1000;
  Tick();
  Json status = Status();
  EXPECT_EQ(status["queued"], 1);
  EXPECT_EQ(status["error"], "Could not deliver reminder: org.freedesktop.Notifications is not running");

  notifier_.failure.reset();
  clock_.now += 59999;
  Tick();
  EXPECT_TRUE(notifier_.shown.empty());
  clock_.now += 1;
  Tick();
  EXPECT_EQ(notifier_.shown, std::vector<std::string>{kDue});
  status = Status();
  EXPECT_EQ(status["queued"], 0);
  EXPECT_TRUE(status["error"].is_null());
}

// After an hour all three entries are due, and each shows the same fixed text.
TEST_F(SchedulerTest, NotificationTextNeverCarriesTaskText) {
  ASSERT_TRUE(Call("replace", EntriesJson(Ahead(3))).ok);
  clock_.now += 3600000;
  Tick();
  for (const std::string& shown : notifier_.shown) EXPECT_EQ(shown, kDue);
}

// A Show that throws during a tick puts the store in a state where every action answers "Reminder
// queue unavailable", including replace and status. A later tick, past entry 2's kNow+5000, shows
// nothing.
TEST_F(SchedulerTest, ThrowingHolderLeavesTheQueueUnavailable) {
  ASSERT_TRUE(Call("replace", EntriesJson({{1, kNow + 1000}, {2, kNow + 5000}})).ok);
  notifier_.throws = true;
  clock_.now += 1000;
  Tick();
  notifier_.throws = false;
  for (const std::string action : {"status", "enable", "disable", "replace", "test", "due"}) {
    const CommandResult result = Call(action, nullptr);
    EXPECT_FALSE(result.ok) << action;
    EXPECT_EQ(result.message, "Reminder queue unavailable") << action;
  }
  clock_.now += 10000;
  Tick();
  EXPECT_TRUE(notifier_.shown.empty());
}

// A throw inside a command ("test" calls Show directly) puts the store in the same state as a
// throw during a tick.
TEST_F(SchedulerTest, ThrowingCommandAlsoPoisonsTheState) {
  notifier_.throws = true;
  EXPECT_EQ(Call("test").message, "Reminder queue unavailable");
  notifier_.throws = false;
  EXPECT_EQ(Call("status").message, "Reminder queue unavailable");
}

}  // namespace
}  // namespace nuvra::reminders

namespace nuvra::reminders {
namespace {

// A notification service that hangs until the test lets it go.
class BlockingNotifier : public Notifier {
 public:
  // Marks that Show was entered and wakes any waiter, then blocks until Release. The notify
  // happens under the lock, so WaitEntered cannot miss it.
  std::optional<std::string> Show(const std::string&, const std::string&) override {
    std::unique_lock<std::mutex> lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    return std::nullopt;
  }
  // The predicate wait returns at once if Show has already been entered.
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  // Sets the flag under the lock, so a Show that has not yet reached its wait sees it and returns
  // without blocking.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool released_ = false;
};

// Whether `call` answers while the notifier hangs. The wait only bounds a
// failure (a deadlock would otherwise hang the test); nothing is timed.
bool AnswersWhileNotifierHangs(BlockingNotifier& notifier, std::function<void()> hang,
                               std::function<CommandResult()> call, CommandResult* answer) {
  // The hanging work runs on its own thread. Waiting for WaitEntered makes sure `call` starts only
  // while Show is actually blocked.
  std::thread hung(std::move(hang));
  notifier.WaitEntered();
  // Runs the call on a separate thread. If it deadlocks, wait_for times out instead of stalling
  // the test thread.
  std::future<CommandResult> result = std::async(std::launch::async, std::move(call));
  const bool answered = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // Release comes before join and get, so the hung thread can finish. A call stuck behind it is
  // also freed, and result.get() returns.
  notifier.Release();
  hung.join();
  *answer = result.get();
  return answered;
}

TEST(HungNotifierTest, WorkerShowingANotificationDoesNotHoldUpCommands) {
  Reminders reminders;
  FakeClock clock{kNow};
  BlockingNotifier notifier;
  // Entry 1 is due at kNow+1000 and entry 2 at kNow+9000. After the clock moves to +1000, only
  // entry 1 is due, and its Show hangs.
  ASSERT_TRUE(RunRemindersCommand(reminders, clock, notifier, kMain,
                                  ParseRemindersArgs(Json{{"action", "replace"},
                                                          {"entries", EntriesJson({{1, kNow + 1000}, {2, kNow + 9000}})}}))
                  .ok);
  clock.now += 1000;
  CommandResult answer;
  const bool answered = AnswersWhileNotifierHangs(
      notifier, [&] { DeliverDue(reminders, clock, notifier); },
      [&] {
        return RunRemindersCommand(reminders, clock, notifier, kMain,
                                   ParseRemindersArgs(Json{{"action", "status"}, {"entries", nullptr}}));
      },
      &answer);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(answer.ok);
  // Once shown, the delivered entry leaves the queue as before.
  const CommandResult after = RunRemindersCommand(reminders, clock, notifier, kMain,
                                                  ParseRemindersArgs(Json{{"action", "status"}, {"entries", nullptr}}));
  // Entry 1 was delivered after the release, so only entry 2 remains.
  EXPECT_EQ(after.value["queued"], 1);
}

// No schedule is needed: "due" calls Show directly, and "disable" must answer while that Show
// hangs.
TEST(HungNotifierTest, DueCommandShowingANotificationDoesNotHoldUpTheWorkerOrCommands) {
  Reminders reminders;
  FakeClock clock{kNow};
  BlockingNotifier notifier;
  CommandResult answer;
  const bool answered = AnswersWhileNotifierHangs(
      notifier,
      [&] {
        RunRemindersCommand(reminders, clock, notifier, kMain,
                            ParseRemindersArgs(Json{{"action", "due"}, {"entries", nullptr}}));
      },
      [&] {
        return RunRemindersCommand(reminders, clock, notifier, kMain,
                                   ParseRemindersArgs(Json{{"action", "disable"}, {"entries", nullptr}}));
      },
      &answer);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(answer.ok);
}

TEST_F(SchedulerTest, ReplacingTheScheduleDuringADeliveryKeepsTheNewSchedule) {
  // A delivery whose entry was replaced meanwhile must not remove or retry
  // the new entry under the same id.
  class ReplacingNotifier : public Notifier {
   public:
    // Optional hook run inside Show, before Show returns its failure.
    std::function<void()> during;
    std::optional<std::string> Show(const std::string&, const std::string&) override {
      // The replace runs from inside Show, so it lands between picking the due entry and recording
      // the outcome of that delivery.
      if (during) during();
      // Every Show reports a failure, so the delivery outcome being checked is a failed one.
      return std::string("daemon gone");
    }
  } notifier;
  ASSERT_TRUE(Call("replace", EntriesJson({{1, kNow + 1000}})).ok);
  clock_.now += 1000;
  // The new entry reuses id 1 but is due at kNow+50000, 49000 ms after the current clock.
  notifier.during = [&] { ASSERT_TRUE(Call("replace", EntriesJson({{1, kNow + 50000}})).ok); };
  DeliverDue(reminders_, clock_, notifier);
  const Json status = Status();
  // The failed delivery of the old entry neither dropped the new entry nor set an error.
  EXPECT_EQ(status["queued"], 1);
  EXPECT_TRUE(status["error"].is_null());
  notifier.during = nullptr;
  // At the new entry's time, the fixture's fake notifier (notifier_) delivers it exactly once.
  clock_.now = kNow + 50000;
  Tick();
  EXPECT_EQ(notifier_.shown.size(), 1u);
}

}  // namespace
}  // namespace nuvra::reminders
