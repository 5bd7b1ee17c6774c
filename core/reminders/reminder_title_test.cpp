/*
 * Tests both forms of reminderTitle and the fallback chain of reminderName, with owners and
 * entries parsed from JSON literals.
 */
#include "core/reminders/reminder_title.h"

#include <gtest/gtest.h>

namespace nuvra::reminders {
namespace {

TEST(ReminderTitleTest, FullFormDropsTags) {
  const struct {
    const char* owner;
    const char* entry;
    const char* title;
  } cases[] = {
      {R"({"title":"Ignored"})", R"({"key":"a","at":"2026-03-10T09:30","label":"Call #home  Alex"})", "Call Alex"},
      {R"({"title":"#work Plan  the\tweek #q2-goals"})", R"({"key":"a","offset":0})", "Plan the week"},
      {R"({"title":"Price#1 and # tag #9x #Čaj_2"})", R"({"key":"a","offset":0})", "Price#1 and # tag #9x"},
      {R"({"title":"#only"})", R"({"key":"a","offset":0})", "Reminder"},
      {R"({})", R"({"key":"a","offset":0})", "Reminder"},
  };
  for (const auto& c : cases) {
    // `{false, ""}` selects the full form. Among the cases, a label wins over the title, "#Čaj_2"
    // is dropped because Č counts as a letter, and a title made only of tags falls back to
    // "Reminder".
    EXPECT_EQ(reminderTitle(Json::parse(c.owner), Json::parse(c.entry), {false, ""}), c.title) << c.owner;
  }
}

TEST(ReminderTitleTest, LockScreenSafeNamesOnlyTheTime) {
  // The owner's title must never show in the lock-screen form, whatever the label says.
  const Json owner = Json::parse(R"({"title":"Secret","task":{"day":"2026-03-10"}})");
  EXPECT_EQ(reminderTitle(owner, Json::parse(R"({"key":"a","at":"2026-03-10T09:30","label":"Call #home Alex"})"),
                          {true, "2026-03-10T11:00:00"}),
            "Reminder \u00b7 09:30");
  // For a snoozed entry the snoozed moment is the effective due, so it wins over the offset from
  // the day.
  EXPECT_EQ(reminderTitle(owner, Json::parse(R"({"key":"a","offset":30,"snoozed":"2026-03-10T14:15:00"})"),
                          {true, ""}),
            "Reminder \u00b7 14:15");
  // No due moment: the moment given by the caller.
  EXPECT_EQ(reminderTitle(owner, Json::parse(R"({"key":"a","offset":0,"from":"deadline"})"),
                          {true, "2026-03-10T11:05:00"}),
            "Reminder \u00b7 11:05");
}

// Unlike reminderTitle, reminderName keeps tag words and does not collapse white space.
TEST(ReminderTitleTest, NameFallsBackToTitleThenReminder) {
  EXPECT_EQ(reminderName(Json::parse(R"({"title":"Pay rent"})"), Json::parse(R"({"label":"Bank"})")), "Bank");
  EXPECT_EQ(reminderName(Json::parse(R"({"title":"Pay rent"})"), Json::parse(R"({})")), "Pay rent");
  EXPECT_EQ(reminderName(Json::parse(R"({})"), Json::parse(R"({})")), "Reminder");
}

}  // namespace
}  // namespace nuvra::reminders
