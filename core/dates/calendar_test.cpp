/*
 * Google Test cases for calendar.h: a day-by-day round trip over years 0..9999, table-driven
 * checks of parsing, day and minute steps, day rounding, weeks and months, month steps and Time
 * conversion, and a set of inputs that must throw ops::OpError. Each table loop sets SCOPED_TRACE
 * so that a failure names the row's input.
 */
#include "core/dates/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

TEST(Calendar, CivilDaysRoundTripEveryDayOfEveryYear) {
  // Walk from 0000-01-01 to 9999-12-31 one day at a time: the fields must
  // advance exactly like a calendar and convert back to the same count.
  std::int64_t n = daysFromCivil(0, 1, 1);
  // expected is advanced by its own day, month and year carry, and the conversions must match it
  // on every single day, leap days included.
  CivilDay expected{0, 1, 1};
  while (expected.year <= 9999) {
    // ASSERT stops at the first mismatch instead of reporting millions of failures.
    const CivilDay got = civilFromDays(n);
    ASSERT_EQ(got.year, expected.year);
    ASSERT_EQ(got.month, expected.month);
    ASSERT_EQ(got.day, expected.day);
    ASSERT_EQ(daysFromCivil(got.year, got.month, got.day), n);
    ++n;
    if (++expected.day > daysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
  // These pin the epoch and the rollover that daysFromCivil promises for month 13 and for day 0.
  EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(daysFromCivil(2026, 13, 1), daysFromCivil(2027, 1, 1));
  EXPECT_EQ(daysFromCivil(2026, 3, 0), daysFromCivil(2026, 2, 28));
}

TEST(Calendar, RealDaysTimesAndInstants) {
  struct Case {
    std::string text;
    bool day;
    bool time;
    std::string instant;  // normalised, or empty when not an instant
  };
  // Text can be at most one of Day and Time. The instant column shows that blank and 'T'
  // separators both normalise, while out-of-range fields or a wrong separator give nothing.
  const std::vector<Case> cases = {
      {"2026-02-28", true, false, ""},
      {"2026-02-29", false, false, ""},
      {"2024-02-29", true, false, ""},
      {"1900-02-29", false, false, ""},
      {"2000-02-29", true, false, ""},
      {"2026-04-31", false, false, ""},
      {"2026-13-01", false, false, ""},
      {"2026-00-10", false, false, ""},
      {"2026-4-01", false, false, ""},
      {" 2026-04-01", false, false, ""},
      {"2026-04-01T", false, false, ""},
      {"00:00", false, true, ""},
      {"23:59", false, true, ""},
      {"24:00", false, false, ""},
      {"12:60", false, false, ""},
      {"9:30", false, false, ""},
      {"2026-03-10 09:15", false, false, "2026-03-10T09:15:00"},
      {"2026-03-10T09:15", false, false, "2026-03-10T09:15:00"},
      {"2026-03-10T09:15:30", false, false, "2026-03-10T09:15:30"},
      {"2026-03-10T09:15:60", false, false, ""},
      {"2026-03-10T24:00", false, false, ""},
      {"2026-02-30T10:00", false, false, ""},
      {"2026-03-10x09:15", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isRealDay(c.text), c.day);
    EXPECT_EQ(isTime(c.text), c.time);
    // value_or("") turns nullopt into "", so one column holds both the expected text and the
    // no-instant case.
    EXPECT_EQ(normalizeInstant(c.text).value_or(""), c.instant);
  }
}

TEST(Calendar, AddDaysAndMinutes) {
  struct Case {
    std::string from;
    std::int64_t n;
    std::string days;
    std::string minutes;
  };
  // Each row applies n both ways. For example, 2026-03-10T23:30:00 plus 45 days drops the time and
  // gives 2026-04-24, while plus 45 minutes crosses midnight to 2026-03-11T00:15:00.
  const std::vector<Case> cases = {
      {"2026-12-31", 1, "2027-01-01", "2026-12-31T00:01:00"},
      {"2027-01-01", -1, "2026-12-31", "2026-12-31T23:59:00"},
      {"2024-02-28", 1, "2024-02-29", "2024-02-28T00:01:00"},
      {"2026-02-28", 1, "2026-03-01", "2026-02-28T00:01:00"},
      // The night clocks change in Europe: still one day, still 90 minutes.
      {"2026-03-29T01:30:00", 90, "2026-06-27", "2026-03-29T03:00:00"},
      {"2026-10-25", 1440, "2030-10-04", "2026-10-26T00:00:00"},
      {"2026-03-10T23:30:00", 45, "2026-04-24", "2026-03-11T00:15:00"},
      {"2026-01-01T00:10", -20, "2025-12-12", "2025-12-31T23:50:00"},
      {"2026-03-10T09:15:30", 0, "2026-03-10", "2026-03-10T09:15:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(addDays(c.from, c.n), c.days);
    EXPECT_EQ(addMinutes(c.from, c.n), c.minutes);
  }
}

TEST(Calendar, DaysBetweenRoundsToTheNearestDay) {
  struct Case {
    std::string a;
    std::string b;
    std::int64_t days;
  };
  // Both ends may carry times: 23:00 to 10:00 the next day is 11 hours and rounds to 0, while 36
  // hours is exactly one and a half days and rounds up to 2.
  const std::vector<Case> cases = {
      {"2026-03-01", "2026-03-10", 9},
      {"2026-03-10", "2026-03-01", -9},
      {"2024-02-28", "2024-03-01", 2},
      {"2026-12-31", "2027-01-01", 1},
      {"2026-03-10T23:00:00", "2026-03-11T10:00:00", 0},
      {"2026-03-10T00:00:00", "2026-03-11T12:00:00", 2},
      {"2026-03-11T12:00:00", "2026-03-10T00:00:00", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    EXPECT_EQ(daysBetween(c.a, c.b), c.days);
  }
}

TEST(Calendar, WeekdaysWeeksAndMonths) {
  struct Case {
    std::string day;
    int weekday;
    std::string monday;
    std::string first;
    std::string last;
  };
  // Columns are the weekday (0 is Sunday), the Monday starting that week, and the first and last
  // day of the month. Rows cross a year end, a leap February and a date before 1970.
  const std::vector<Case> cases = {
      {"2026-03-10", 2, "2026-03-09", "2026-03-01", "2026-03-31"},
      {"2026-03-15", 0, "2026-03-09", "2026-03-01", "2026-03-31"},  // Sunday ends the week
      {"2026-03-09", 1, "2026-03-09", "2026-03-01", "2026-03-31"},
      {"2026-01-01", 4, "2025-12-29", "2026-01-01", "2026-01-31"},
      {"2024-02-10", 6, "2024-02-05", "2024-02-01", "2024-02-29"},
      {"1969-12-31", 3, "1969-12-29", "1969-12-01", "1969-12-31"},
      {"2000-01-01", 6, "1999-12-27", "2000-01-01", "2000-01-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(weekdayOf(c.day), c.weekday);
    EXPECT_EQ(mondayOf(c.day), c.monday);
    EXPECT_EQ(firstOfMonth(c.day), c.first);
    EXPECT_EQ(lastOfMonth(c.day), c.last);
  }
}

TEST(Calendar, AddMonthsClampsToTheTargetMonth) {
  struct Case {
    std::string day;
    std::int64_t n;
    std::string expected;
  };
  // Clamping is checked into leap and common Februaries from both directions, plus a 13-month step
  // back across two year ends.
  const std::vector<Case> cases = {
      {"2026-01-31", 1, "2026-02-28"},
      {"2024-01-31", 1, "2024-02-29"},
      {"2026-03-31", -1, "2026-02-28"},
      {"2024-03-31", -1, "2024-02-29"},
      {"2026-12-15", 1, "2027-01-15"},
      {"2026-01-15", -13, "2024-12-15"},
      {"2024-02-29", 12, "2025-02-28"},
      {"2026-05-31", 0, "2026-05-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day + " " + std::to_string(c.n));
    EXPECT_EQ(addMonths(c.day, c.n), c.expected);
  }
}

TEST(Calendar, TimesAsMinutes) {
  EXPECT_EQ(minutesOfTime("09:30"), 570);
  EXPECT_EQ(minutesOfTime("00:00"), 0);
  EXPECT_EQ(minutesOfTime("23:59"), 1439);
  EXPECT_EQ(minutesOfTime("24:00"), -1);
  const struct {
    double minutes;
    const char* time;
  } cases[] = {{570, "09:30"}, {89.5, "01:30"}, {89.4, "01:29"}, {-5, "00:00"}, {2000, "23:59"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(timeOfMinutes(c.minutes), c.time);
  }
}

TEST(Calendar, RefusesTextThatIsNoDayAndYearsOutOfRange) {
  // None of these is YYYY-MM-DD followed by nothing, 'T' or a blank, so every call throws.
  const char* bad[] = {"", "garbage", "2026/03/10", "2026-03-10Z", "10. 3. 2026"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(addDays(text, 1), ops::OpError);
    EXPECT_THROW(addMinutes(text, 1), ops::OpError);
    EXPECT_THROW(weekdayOf(text), ops::OpError);
  }
  // A result outside years 0000..9999 throws even when the input is valid.
  EXPECT_THROW(addDays("9999-12-31", 1), ops::OpError);
  EXPECT_THROW(addDays("0000-01-01", -1), ops::OpError);
  EXPECT_THROW(addMonths("9999-12-01", 1), ops::OpError);
  // 1 << 60 days is refused by the step bound before any arithmetic.
  EXPECT_THROW(addDays("2026-01-01", 1LL << 60), ops::OpError);
  // 15 characters is neither the minutes form nor the seconds form.
  EXPECT_THROW(addMinutes("2026-03-10T09:1", 1), ops::OpError);
  // A stored day that names no date still rolls over instead of failing.
  EXPECT_EQ(addDays("2026-02-30", 0), "2026-03-02");
  // makeDay pads the year to four digits.
  EXPECT_EQ(makeDay(2026, 3, 4), "2026-03-04");
  EXPECT_EQ(makeDay(7, 1, 1), "0007-01-01");
}

}  // namespace
}  // namespace nuvra::todos
