#include "core/reminders/reminder_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kernel/state.h"
#include "core/todos/reminder_shift.h"

namespace nuvra::reminders {
namespace {

Json parse(const char* text) { return Json::parse(text); }

// An absent result prints as "none", so every expectation stays a plain string.
std::string dueText(const std::optional<std::string>& due) { return due ? *due : "none"; }

struct DueCase {
  const char* name;
  const char* owner;
  const char* entry;
  const char* base;
  const char* effective;
};

class DueTest : public testing::TestWithParam<DueCase> {};

// Both functions are checked on the same owner and entry, so a snooze case shows base and
// effective moments differing.
TEST_P(DueTest, ComputesBaseAndEffectiveDue) {
  const DueCase& c = GetParam();
  const Json owner = parse(c.owner);
  const Json entry = parse(c.entry);
  EXPECT_EQ(dueText(baseDue(owner, entry)), c.base);
  EXPECT_EQ(dueText(effectiveDue(owner, entry)), c.effective);
}

// Each case's `name` becomes the test name and must stay a unique identifier.
// OffsetAfterALateTimeRollsForward: 23:50 plus 30 minutes is 1460 minutes, so the result is
// 2026-03-11T00:20:00. DayOnlyStartCountsFromNine: a ten-character start has no clock, so 09:00
// minus 60 gives 08:00. HugeOffsetGivesNothing: 1e300 exceeds the offset bound.
INSTANTIATE_TEST_SUITE_P(
    Reminders, DueTest,
    testing::Values(
        DueCase{"FixedKeepsItsMoment", R"({"task":{"day":"2026-03-12"}})",
                R"({"key":"a","at":"2026-03-10T08:30:00"})", "2026-03-10T08:30:00",
                "2026-03-10T08:30:00"},
        DueCase{"FixedGetsSeconds", R"({})", R"({"key":"a","at":"2026-03-10T08:30"})",
                "2026-03-10T08:30:00", "2026-03-10T08:30:00"},
        DueCase{"OffsetBeforeAnEarlyTimeRollsBackADay",
                R"({"time":{"start":"2026-03-10T00:10:00","end":"2026-03-10T00:40:00","allDay":false}})",
                R"({"key":"a","offset":-15})", "2026-03-09T23:55:00", "2026-03-09T23:55:00"},
        DueCase{"OffsetAfterALateTimeRollsForward",
                R"({"time":{"start":"2026-03-10T23:50:00","allDay":false}})",
                R"({"key":"a","offset":30})", "2026-03-11T00:20:00", "2026-03-11T00:20:00"},
        DueCase{"AllDayCountsFromNine", R"({"time":{"start":"2026-03-10T14:00:00","allDay":true}})",
                R"({"key":"a","offset":0})", "2026-03-10T09:00:00", "2026-03-10T09:00:00"},
        DueCase{"DayOnlyStartCountsFromNine", R"({"time":{"start":"2026-03-10"}})",
                R"({"key":"a","offset":-60})", "2026-03-10T08:00:00", "2026-03-10T08:00:00"},
        DueCase{"PlannedDayCountsFromNine", R"({"task":{"day":"2026-03-10"}})",
                R"({"key":"a","offset":-30,"from":"time"})", "2026-03-10T08:30:00",
                "2026-03-10T08:30:00"},
        DueCase{"DeadlineCountsFromNine", R"({"task":{"day":"2026-03-01","deadline":"2026-03-10"}})",
                R"({"key":"a","offset":-1440,"from":"deadline"})", "2026-03-09T09:00:00",
                "2026-03-09T09:00:00"},
        DueCase{"DeadlineMissingGivesNothing", R"({"task":{"day":"2026-03-10"}})",
                R"({"key":"a","offset":0,"from":"deadline"})", "none", "none"},
        DueCase{"NothingToCountFrom", R"({"task":{}})", R"({"key":"a","offset":5})", "none",
                "none"},
        DueCase{"SnoozeReplacesTheMoment", R"({"task":{"day":"2026-03-10"}})",
                R"({"key":"a","offset":0,"snoozed":"2026-03-10T09:30"})", "2026-03-10T09:00:00",
                "2026-03-10T09:30:00"},
        DueCase{"SnoozeWithoutBase", R"({})",
                R"({"key":"a","offset":0,"snoozed":"2026-03-11T09:00:00"})", "none",
                "2026-03-11T09:00:00"},
        DueCase{"HugeOffsetGivesNothing", R"({"task":{"day":"2026-03-10"}})",
                R"({"key":"a","offset":1e300})", "none", "none"}),
    [](const testing::TestParamInfo<DueCase>& info) { return std::string(info.param.name); });

// The view cases are, in order: no reminder gives none; a fixed `at` gains seconds; -15 from 00:10
// rolls back to the previous day; +15 with only a day counts from 09:00; an offset with no day
// gives none.
TEST(TodoDueTest, ReadsTheViewsReminder) {
  const struct {
    const char* view;
    const char* due;
  } cases[] = {
      {R"({"day":"2026-03-10"})", "none"},
      {R"({"reminder":{"at":"2026-03-11T07:00"}})", "2026-03-11T07:00:00"},
      {R"({"day":"2026-03-10","time":"00:10","reminder":{"offset":-15}})", "2026-03-09T23:55:00"},
      {R"({"day":"2026-03-10","reminder":{"offset":15}})", "2026-03-10T09:15:00"},
      {R"({"reminder":{"offset":15}})", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(dueText(todos::todoDue(parse(c.view))), c.due) << c.view;
}

TEST(ClosedTest, DoneOrArchivedOwnersAreClosed) {
  // Null `done` and `archived` are unset, so this owner is open.
  EXPECT_FALSE(isClosed(parse(R"({"task":{"done":null},"archived":null})")));
  EXPECT_TRUE(isClosed(parse(R"({"task":{"done":"2026-03-10T09:00:00"}})")));
  EXPECT_TRUE(isClosed(parse(R"({"archived":"2026-03-10T09:00:00"})")));
  // An owner with neither `task` nor `archived` is open.
  EXPECT_FALSE(isClosed(parse(R"({"type":"project"})")));
}

// Builds an open item owner whose task day is 2026-03-10. Each key of `extra` replaces the default
// wholesale, so a `task` in `extra` drops the default day and status.
Json owner(const std::string& id, const Json& reminders, const Json& extra = Json::object()) {
  Json record = {{"id", id},       {"type", "item"},        {"title", id},
                 {"archived", nullptr}, {"task", {{"status", "todo"}, {"done", nullptr}, {"day", "2026-03-10"}}},
                 {"reminders", reminders}};
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

// Each due entry is written as owner id, "#", key, in `dueEntries` order.
std::vector<std::string> dueKeys(const kernel::State& state, const char* now) {
  std::vector<std::string> out;
  for (const OwnedEntry& due : dueEntries(state, now)) {
    out.push_back((*due.owner)["id"].get<std::string>() + "#" + (*due.entry)["key"].get<std::string>());
  }
  return out;
}

TEST(DueEntriesTest, PicksWhatShouldFire) {
  // Every entry below is judged at now 2026-03-10T09:00:00.
  const kernel::StatePtr state = kernel::makeStateFromJson(Json::array({
      owner("item:a", parse(R"([
        {"key":"due","at":"2026-03-10T08:00:00"},
        {"key":"future","at":"2026-03-10T10:00:00"},
        {"key":"handled","at":"2026-03-10T08:00:00","handled":"2026-03-10T08:05:00"},
        {"key":"proposed","at":"2026-03-10T08:00:00","accept":false},
        {"key":"firedAtDue","at":"2026-03-10T08:00:00","fired":"2026-03-10T08:00:00"},
        {"key":"firedThenSnoozed","at":"2026-03-10T08:00:00","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T08:30"},
        {"key":"snoozedLater","at":"2026-03-10T08:00:00","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T09:30:00"},
        {"key":"offset","offset":-15},
        {"key":"exactlyNow","at":"2026-03-10T09:00:00"}
      ])")),
      owner("item:done", parse(R"([{"key":"r1","at":"2026-03-10T08:00:00"}])"),
            parse(R"({"task":{"status":"done","done":"2026-03-10T08:00:00"}})")),
      owner("item:gone", parse(R"([{"key":"r1","at":"2026-03-10T08:00:00"}])"),
            parse(R"({"archived":"2026-03-10T08:00:00"})")),
      {{"id", "project:p"}, {"type", "project"}, {"title", "P"},
       {"reminders", parse(R"([{"key":"k","at":"2026-03-01T08:00"}])")}},
  }));
  // Why each entry is kept or dropped: "future" lies after now, and "handled" and "proposed" are
  // skipped. "firedAtDue" already fired at its moment. "firedThenSnoozed" moved to 08:30, later
  // than its fired 08:00. "snoozedLater" is not due until 09:30. "offset" is -15 from 09:00 of the
  // task day, giving 08:45. "exactlyNow" equals now. item:done and item:gone are closed, while the
  // project has no task and is open.
  const std::vector<std::string> expected = {"item:a#due", "item:a#firedThenSnoozed", "item:a#offset",
                                             "item:a#exactlyNow", "project:p#k"};
  EXPECT_EQ(dueKeys(*state, "2026-03-10T09:00"), expected);
  // Four records carry non-empty lists, including the two closed ones, because closure is checked
  // only in `dueEntries`.
  EXPECT_EQ(reminderOwners(*state).size(), 4u);
  // The index is computed once per state.
  EXPECT_EQ(&reminderOwners(*state), &reminderOwners(*state));
}

TEST(DueEntriesTest, FiringClearsTheSnoozeAndTheEntryRests) {
  // Fired at 09:00, snoozed to 09:30: due again at 09:30, not before.
  const Json entry = parse(R"({"key":"r1","offset":0,"fired":"2026-03-10T09:00:00","snoozed":"2026-03-10T09:30:00"})");
  const kernel::StatePtr state = kernel::makeStateFromJson(Json::array({owner("item:a", Json::array({entry}))}));
  // One second early, the effective moment 09:30:00 is still after now, so nothing fires.
  EXPECT_TRUE(dueKeys(*state, "2026-03-10T09:29:59").empty());
  // At 09:30:00 the moment equals now and is later than `fired` 09:00:00, so the entry fires.
  EXPECT_EQ(dueKeys(*state, "2026-03-10T09:30:00").size(), 1u);
}

TEST(FiredWaitingTest, FollowsTheFiredDayAndSnooze) {
  const Json open = owner("item:a", Json::array());
  const Json done = owner("item:a", Json::array(), parse(R"({"task":{"done":"2026-03-10T10:00:00"}})"));
  // The cases, in order: fired today; fired yesterday; never fired; handled; awaiting acceptance;
  // snoozed past noon; a snooze at 11:00 already passed, so still waiting; a done owner.
  const struct {
    const Json* owner;
    const char* entry;
    const char* now;
    bool waiting;
  } cases[] = {
      {&open, R"({"key":"r","at":"2026-03-10T08:00","fired":"2026-03-10T08:00:00"})", "2026-03-10T12:00", true},
      {&open, R"({"key":"r","at":"2026-03-09T08:00","fired":"2026-03-09T08:00:00"})", "2026-03-10T12:00", false},
      {&open, R"({"key":"r","at":"2026-03-10T08:00"})", "2026-03-10T12:00", false},
      {&open, R"({"key":"r","at":"2026-03-10T08:00","fired":"2026-03-10T08:00:00","handled":"2026-03-10T08:01:00"})", "2026-03-10T12:00", false},
      {&open, R"({"key":"r","at":"2026-03-10T08:00","fired":"2026-03-10T08:00:00","accept":false})", "2026-03-10T12:00", false},
      {&open, R"({"key":"r","at":"2026-03-10T08:00","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T13:00"})", "2026-03-10T12:00", false},
      {&open, R"({"key":"r","at":"2026-03-10T08:00","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T11:00"})", "2026-03-10T12:00", true},
      {&done, R"({"key":"r","at":"2026-03-10T08:00","fired":"2026-03-10T08:00:00"})", "2026-03-10T12:00", false},
  };
  for (const auto& c : cases) EXPECT_EQ(firedWaiting(*c.owner, parse(c.entry), c.now), c.waiting) << c.entry;
}

TEST(IsLateTest, MoreThanTwoMinutesAfterDue) {
  const Json open = owner("item:a", Json::array());
  const Json entry = parse(R"({"key":"r","at":"2026-03-10T08:00:00"})");
  // 08:02:00 is exactly 120000 ms after the due moment, which is not more than the limit.
  EXPECT_FALSE(isLate(open, entry, "2026-03-10T08:02:00"));
  EXPECT_TRUE(isLate(open, entry, "2026-03-10T08:02:01"));
  // A now without seconds is normalised before it is read.
  EXPECT_TRUE(isLate(open, entry, "2026-03-10T11:00"));
  // A deadline offset on an owner without a deadline has no due moment, and no due moment is never
  // late.
  EXPECT_FALSE(isLate(open, parse(R"({"key":"r","offset":0,"from":"deadline"})"), "2026-03-10T11:00"));
}

TEST(InstantArgumentTest, NeedsTheTAndARealMoment) {
  // 2024-02-29 is a real leap day, so it passes the date check.
  for (const char* good : {"2026-03-10T09:00", "2026-03-10T09:00:30", "2024-02-29T23:59"}) {
    EXPECT_TRUE(isInstantArgument(good)) << good;
  }
  // These fail, in turn, for: a space instead of "T"; no time; a date that does not exist; hour
  // 24; a trailing "Z" making 20 characters; a number; and null.
  for (const Json& bad : {Json("2026-03-10 09:00"), Json("2026-03-10"), Json("2026-02-30T09:00"),
                          Json("2026-03-10T24:00"), Json("2026-03-10T09:00:00Z"), Json(5), Json(nullptr)}) {
    EXPECT_FALSE(isInstantArgument(bad)) << bad.dump();
  }
}

}  // namespace
}  // namespace nuvra::reminders
