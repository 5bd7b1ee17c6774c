#include "core/todos/reminder_shift.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvra::todos {
namespace {

// A fixed now keeps the tomorrow and into-the-past outcomes from depending on the real clock.
constexpr const char* kNow = "2026-03-10T09:00:00";

// Builds an item with an open task and merges task into it. It adds reminders and time only when
// they are not null, so null reminders gives the NoReminder case.
Json todoWith(const Json& task, const Json& reminders, const Json& time = nullptr) {
  Json record = {{"id", "item:a"}, {"type", "item"}, {"title", "A"},
                 {"task", {{"status", "todo"}, {"done", nullptr}}}};
  for (const auto& [key, value] : task.items()) record["task"][key] = value;
  if (!reminders.is_null()) record["reminders"] = reminders;
  if (!time.is_null()) record["time"] = time;
  return record;
}

struct ShiftCase {
  const char* name;
  Json record;
  NewSchedule next;
  ShiftKind kind;
  Json change;
  const char* suffix;
  const char* line;
};

class ReminderShiftTable : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ReminderShiftTable, GivesKindPatchAndTexts) {
  const ShiftCase& c = GetParam();
  const ReminderShift shift = shiftReminder(c.record, c.next, kNow);
  EXPECT_EQ(shift.kind, c.kind);
  EXPECT_EQ(shift.change, c.change);
  EXPECT_EQ(shift.suffix, c.suffix);
  EXPECT_EQ(shift.line, c.line);
}

// Already marked fired, so the moved case shows fired cleared in the patch.
const Json kFixed = Json::array({{{"key", "r1"}, {"at", "2026-03-11T15:00:00"}, {"fired", "2026-03-11T15:00:00"}}});
const Json kOffset = Json::array({{{"key", "r1"}, {"offset", -30}}});
const Json kRemoved = {{"reminder", nullptr}, {"fired", nullptr}, {"snoozed", nullptr}};

// Worked cases. The same day gives the same moment, so kKept with texts but no patch. 14:00 minus
// 30 is 13:30. 09:15 minus 30 is 08:45 on now's day, before now, so it is removed. 00:10 minus 30
// lands on the previous day at 23:40, and the suffix names that day because it is not the planned
// one. A deadline offset of -60 gives 08:00 and is kept even when unplanning.
const ShiftCase kCases[] = {
    {"NoReminder", todoWith({{"day", "2026-03-11"}}, nullptr), {"2026-03-12", std::nullopt}, ShiftKind::kNone,
     Json::object(), "", ""},
    {"FixedMovesWithTheDay", todoWith({{"day", "2026-03-11"}}, kFixed), {"2026-03-13", std::nullopt}, ShiftKind::kMoved,
     {{"reminder", {{"at", "2026-03-13T15:00:00"}}}, {"fired", nullptr}, {"snoozed", nullptr}},
     " \u00b7 reminder 15:00", "Reminder moves to Fri 13. 3. 15:00"},
    {"FixedSameDayIsKept", todoWith({{"day", "2026-03-11"}}, kFixed), {"2026-03-11", std::nullopt}, ShiftKind::kKept,
     Json::object(), " \u00b7 reminder 15:00", "Reminder moves to tomorrow 15:00"},
    {"FixedOnAnotherDayStays", todoWith({{"day", "2026-03-12"}}, kFixed), {"2026-03-14", std::nullopt}, ShiftKind::kStays,
     Json::object(), " \u00b7 reminder stays Wed 11. 3. 15:00", "Reminder stays Wed 11. 3. 15:00"},
    {"FixedIntoThePastIsRemoved", todoWith({{"day", "2026-03-11"}}, kFixed), {"2026-03-09", std::nullopt},
     ShiftKind::kRemoved, kRemoved, " \u00b7 reminder removed", "Reminder will be removed"},
    {"OffsetFollowsTheTime", todoWith({{"day", "2026-03-11"}}, kOffset), {"2026-03-11", "14:00"}, ShiftKind::kMoved,
     {{"reminder", {{"offset", -30}}}, {"fired", nullptr}, {"snoozed", nullptr}},
     " \u00b7 reminder 13:30", "Reminder moves to tomorrow 13:30"},
    {"OffsetRemovedWithoutADay", todoWith({{"day", "2026-03-11"}}, kOffset), {std::nullopt, std::nullopt},
     ShiftKind::kRemoved, kRemoved, " \u00b7 reminder removed", "Reminder will be removed"},
    {"OffsetIntoThePastIsRemoved", todoWith({{"day", "2026-03-11"}}, kOffset), {"2026-03-10", "09:15"},
     ShiftKind::kRemoved, kRemoved, " \u00b7 reminder removed", "Reminder will be removed"},
    {"OffsetCrossingMidnightNamesItsDay", todoWith({{"day", "2026-03-11"}}, kOffset), {"2026-03-12", "00:10"},
     ShiftKind::kMoved, {{"reminder", {{"offset", -30}}}, {"fired", nullptr}, {"snoozed", nullptr}},
     " \u00b7 reminder Wed 11. 3. 23:40", "Reminder moves to tomorrow 23:40"},
    {"DeadlineOffsetIgnoresThePlan",
     todoWith({{"day", "2026-03-11"}, {"deadline", "2026-03-20"}},
              Json::array({{{"key", "r1"}, {"offset", -60}, {"from", "deadline"}}})),
     {std::nullopt, std::nullopt}, ShiftKind::kKept, Json::object(), " \u00b7 reminder Fri 20. 3. 08:00",
     "Reminder moves to Fri 20. 3. 08:00"},
};
// Each case is named by its name field, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Table, ReminderShiftTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Minus across midnight, plus across midnight, and whole days back with the time unchanged.
TEST(DayTimeOffset, RollsOverDays) {
  EXPECT_EQ(dayTimeOffset("2026-03-10", "00:10", -15), "2026-03-09T23:55:00");
  EXPECT_EQ(dayTimeOffset("2026-03-10", "23:50", 20), "2026-03-11T00:10:00");
  EXPECT_EQ(dayTimeOffset("2026-03-10", "09:00", -2 * 1440), "2026-03-08T09:00:00");
}

}  // namespace
}  // namespace nuvra::todos
