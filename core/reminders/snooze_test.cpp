/*
 * Tests snoozeTarget for each preset, including year rollover and week and evening boundaries.
 * They also cover rejection of unknown presets and bad instants, the offered preset list, and
 * snoozeToDay's choice between the picked day, today and tomorrow.
 */
#include "core/reminders/snooze.h"

#include <gtest/gtest.h>

namespace nuvra::reminders {
namespace {

TEST(SnoozeTargetTest, PresetsFromNow) {
  const struct {
    const char* preset;
    const char* now;
    const char* target;
  } cases[] = {
      {"tomorrow", "2026-03-10T09:00:00", "2026-03-11T09:00:00"},
      {"tomorrow", "2026-12-31T23:30", "2027-01-01T09:00:00"},
      {"next-week", "2026-03-15T10:00:00", "2026-03-16T09:00:00"},  // Sunday: the next day
      {"next-week", "2026-03-16T08:00:00", "2026-03-23T09:00:00"},  // Monday: a week later
      {"1h", "2026-03-10T23:30:15", "2026-03-11T00:30:15"},
      {"3h", "2026-03-10T09:00:00", "2026-03-10T12:00:00"},
      {"evening", "2026-03-10T17:59:00", "2026-03-10T18:00:00"},
      {"evening", "2026-03-10T18:00:00", "2026-03-11T18:00:00"},
  };
  for (const auto& c : cases) {
    // value_or("none") turns a missing result into a readable mismatch instead of a bad optional
    // access.
    EXPECT_EQ(snoozeTarget(c.preset, c.now).value_or("none"), c.target) << c.preset << " " << c.now;
  }
}

TEST(SnoozeTargetTest, UnknownPresetOrBadNowGivesNothing) {
  EXPECT_FALSE(snoozeTarget("later", "2026-03-10T09:00:00"));
  // "soon" is not an instant, so even a known preset gives nothing.
  EXPECT_FALSE(snoozeTarget("1h", "soon"));
}

TEST(SnoozeTargetTest, OfferedPresetsInOrder) {
  // Four presets are offered; "3h" is accepted by snoozeTarget but is not among them.
  ASSERT_EQ(kSnoozePresets.size(), 4u);
  EXPECT_EQ(kSnoozePresets[0].label, "Tomorrow 09:00");
  EXPECT_EQ(kSnoozePresets[3].key, "evening");
}

TEST(SnoozeToDayTest, LaterOfPickedDayAndToday) {
  const struct {
    const char* day;
    const char* now;
    const char* target;
  } cases[] = {
      {"2026-03-12", "2026-03-10T10:00:00", "2026-03-12T09:00:00"},
      {"2026-03-01", "2026-03-10T08:00:00", "2026-03-10T09:00:00"},
      {"2026-03-10", "2026-03-10T09:00:00", "2026-03-11T09:00:00"},
      {"2026-03-10", "2026-03-10T10:00:00", "2026-03-11T09:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(snoozeToDay(c.day, c.now).value_or("none"), c.target) << c.day;
  // 30 February is not a real day, so the picked day is rejected.
  EXPECT_FALSE(snoozeToDay("2026-02-30", "2026-03-10T10:00:00"));
}

}  // namespace
}  // namespace nuvra::reminders
