/*
 * Tests upcomingSchedule on states built by makeStateFromJson from records made with the `owner`
 * helper. Every test computes the schedule at the fixed kNow. The tests check that results come in
 * time order and are numbered from 1 under the cap of sixty, that entries which will not go off
 * are left out, and that equal moments still get separate ids while `limit` cuts the list.
 */
#include "core/reminders/reminder_schedule.h"

#include <gtest/gtest.h>

#include <string>

#include "core/dates/calendar.h"

namespace nuvra::reminders {
namespace {

Json owner(const std::string& id, const Json& reminders, const Json& task = Json::object()) {
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  return {{"id", id}, {"type", "item"}, {"title", id}, {"archived", nullptr}, {"task", facet}, {"reminders", reminders}};
}

// Only moments strictly later than this instant count, so an entry due exactly at kNow is left
// out.
constexpr const char* kNow = "2026-03-10T09:00:00";

TEST(ScheduleTest, KeepsTheEarliestSixtyInTimeOrder) {
  Json records = Json::array();
  // 75 reminders, one per hour from 10:00, listed latest first.
  for (int i = 74; i >= 0; --i) {
    // Records are pushed latest first (i runs 74 down to 0), so a schedule that kept the input
    // order would fail the time-order check.
    records.push_back(owner("item:t" + std::to_string(i),
                            Json::array({{{"key", "r1"}, {"at", todos::addMinutes("2026-03-10T10:00:00", 60 * i)}}})));
  }
  // There are 75 candidates against a cap of 60, so the result must be the 60 earliest: 10:00,
  // then hourly up to 10:00 plus 59 hours.
  const auto schedule = upcomingSchedule(*kernel::makeStateFromJson(records), kNow, kMaxScheduled);
  ASSERT_EQ(schedule.size(), 60u);
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    EXPECT_EQ(schedule[i].id, static_cast<int>(i + 1));
    EXPECT_EQ(schedule[i].at, todos::addMinutes("2026-03-10T10:00:00", 60 * static_cast<long>(i)));
  }
}

TEST(ScheduleTest, LeavesOutWhatWillNotGoOff) {
  // `horizon` lies exactly 1830 days after kNow at the same time and must be kept. `beyond` lies
  // one day later and must be dropped, which makes the horizon inclusive.
  const std::string horizon = todos::addDays("2026-03-10", 1830) + "T09:00:00";
  const std::string beyond = todos::addDays("2026-03-10", 1831) + "T09:00:00";
  const Json records = Json::array({
      owner("item:a", Json::array({
                          {{"key", "past"}, {"at", "2026-03-10T08:59:59"}},
                          {{"key", "now"}, {"at", kNow}},
                          {{"key", "soon"}, {"at", "2026-03-10T09:00:01"}},
                          {{"key", "handled"}, {"at", "2026-03-11T09:00:00"}, {"handled", kNow}},
                          {{"key", "proposed"}, {"at", "2026-03-11T09:00:00"}, {"accept", false}},
                          {{"key", "snoozedAfterFiring"}, {"at", "2026-03-10T08:00:00"},
                           {"fired", "2026-03-10T08:00:00"}, {"snoozed", "2026-03-11T09:00"}},
                          {{"key", "firedAlready"}, {"at", "2026-03-12T08:00:00"}, {"fired", "2026-03-12T08:00:00"}},
                          {{"key", "noMoment"}, {"offset", 0}, {"from", "deadline"}},
                          {{"key", "horizon"}, {"at", horizon}},
                          {{"key", "beyond"}, {"at", beyond}},
                      })),
      owner("item:done", Json::array({{{"key", "r1"}, {"at", "2026-03-11T10:00:00"}}}),
            {{"status", "done"}, {"done", kNow}}),
      owner("item:offset", Json::array({{{"key", "r1"}, {"offset", -15}}}), {{"day", "2026-03-11"}}),
  });
  const auto schedule = upcomingSchedule(*kernel::makeStateFromJson(records), kNow, kMaxScheduled);
  std::vector<std::string> moments;
  for (const ScheduledMoment& moment : schedule) moments.push_back(moment.at);
  // These come from "soon" (one second past now), item:offset's reminder 15 minutes before its
  // day's 09:00, the entry snoozed after firing (its snoozed moment, given with seconds), and
  // `horizon`. The past, now, handled, proposed, already fired, momentless and beyond entries are
  // dropped, and so is the reminder of the done owner.
  const std::vector<std::string> expected = {"2026-03-10T09:00:01", "2026-03-11T08:45:00", "2026-03-11T09:00:00",
                                             horizon};
  EXPECT_EQ(moments, expected);
}

TEST(ScheduleTest, EqualMomentsGetTheirOwnIdsAndLimitCuts) {
  const Json records = Json::array({
      owner("item:a", Json::array({{{"key", "a"}, {"at", "2026-03-11T09:00:00"}},
                                   {{"key", "b"}, {"at", "2026-03-11T09:00:00"}},
                                   {{"key", "c"}, {"at", "2026-03-12T09:00:00"}}})),
  });
  const kernel::StatePtr state = kernel::makeStateFromJson(records);
  // Entries a and b share a moment and still take ids 1 and 2. The limit of 2 then cuts c.
  const auto schedule = upcomingSchedule(*state, kNow, 2);
  ASSERT_EQ(schedule.size(), 2u);
  EXPECT_EQ(schedule[0].id, 1);
  EXPECT_EQ(schedule[1].id, 2);
  EXPECT_EQ(schedule[1].at, "2026-03-11T09:00:00");
  // A limit of zero yields an empty schedule, not an error.
  EXPECT_TRUE(upcomingSchedule(*state, kNow, 0).empty());
}

}  // namespace
}  // namespace nuvra::reminders
