/*
 * gtest tables that drive parseDay, parseTime and parseMonth with fixed today values and check
 * each returned text or refusal. checkDays runs each DayCase and labels failures with its input.
 * Most cases use the Tuesday 2026-03-10, so the expected days can be counted by hand from it.
 */
#include "core/dates/day_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nuvra::todos {
namespace {

struct DayCase {
  std::string text;
  std::string today;
  // Held as an owned string so that the string_view passed to parseDay points into the case and
  // stays valid for the call.
  std::optional<std::string> near;
  std::optional<std::string> expected;
};

void checkDays(const std::vector<DayCase>& cases) {
  for (const auto& c : cases) {
    // Each failure is labelled with the text, today and near Day, with "-" standing for no near
    // Day.
    SCOPED_TRACE("\"" + c.text + "\" today " + c.today + " near " + c.near.value_or("-"));
    // The view is built only when the case has a near Day; otherwise parseDay gets nullopt and
    // places the day on or after today.
    const std::optional<std::string_view> near =
        c.near ? std::optional<std::string_view>(*c.near) : std::nullopt;
    EXPECT_EQ(parseDay(c.text, c.today, near), c.expected);
  }
}

const std::optional<std::string> kNone = std::nullopt;
const std::string kTue = "2026-03-10";  // a Tuesday

// Mixed case, blanks around the text and runs of inner blanks all match, because parseDay
// collapses and lowers first. "VČERAJ" checks that the non-ASCII capital is lowered as well.
TEST(ParseDay, WordsInBothLanguages) {
  checkDays({
      {"today", kTue, kNone, "2026-03-10"},
      {"Danes", kTue, kNone, "2026-03-10"},
      {"tod", kTue, kNone, "2026-03-10"},
      {"  TOMORROW ", kTue, kNone, "2026-03-11"},
      {"jutri", kTue, kNone, "2026-03-11"},
      {"tmr", kTue, kNone, "2026-03-11"},
      {"tom", kTue, kNone, "2026-03-11"},
      {"yesterday", kTue, kNone, "2026-03-09"},
      {"v\xC4\x8D" "eraj", kTue, kNone, "2026-03-09"},
      {"V\xC4\x8C" "ERAJ", kTue, kNone, "2026-03-09"},
      {"next week", kTue, kNone, "2026-03-16"},
      {"Next   Week", kTue, kNone, "2026-03-16"},
      {"weekend", kTue, kNone, "2026-03-14"},
      {"this weekend", kTue, kNone, "2026-03-14"},
  });
}

// A weekday name always moves forward, and the last case shows it crossing into the next year.
TEST(ParseDay, WeekdayNamesGiveTheNextSuchDay) {
  checkDays({
      {"tue", kTue, kNone, "2026-03-17"},  // the same weekday: a week later
      {"torek", kTue, kNone, "2026-03-17"},
      {"wed", kTue, kNone, "2026-03-11"},
      {"sreda", kTue, kNone, "2026-03-11"},
      {"thurs", kTue, kNone, "2026-03-12"},
      {"\xC4\x8D" "et", kTue, kNone, "2026-03-12"},
      {"\xC4\x8C" "etrtek", kTue, kNone, "2026-03-12"},
      {"cetrtek", kTue, kNone, "2026-03-12"},
      {"Friday", kTue, kNone, "2026-03-13"},
      {"pet", kTue, kNone, "2026-03-13"},
      {"sobota", kTue, kNone, "2026-03-14"},
      {"ned", kTue, kNone, "2026-03-15"},
      {"mon", kTue, kNone, "2026-03-16"},
      {"ponedeljek", kTue, kNone, "2026-03-16"},
      {"fri", "2026-03-13", kNone, "2026-03-20"},  // typed on a Friday
      {"sun", "2026-03-15", kNone, "2026-03-22"},
      {"fri", "2026-12-31", kNone, "2027-01-01"},
  });
}

// Today's weekday decides the answer: on Saturday or Sunday "weekend" is today, and "next week" is
// always the Monday after the current Monday-started week.
TEST(ParseDay, WeekendAndNextWeekAroundSundays) {
  checkDays({
      {"weekend", "2026-03-15", kNone, "2026-03-15"},  // Sunday: that Sunday
      {"weekend", "2026-03-14", kNone, "2026-03-14"},  // Saturday
      {"weekend", "2026-03-13", kNone, "2026-03-14"},
      {"next week", "2026-03-15", kNone, "2026-03-16"},  // Sunday: the next day
      {"next week", "2026-03-09", kNone, "2026-03-16"},  // Monday: a week later
      {"next week", "2026-12-31", kNone, "2027-01-04"},
      {"weekend", "2026-12-31", kNone, "2027-01-02"},
  });
}

// "+999d" adds 999 days to 2026-03-10 and reaches 2028-12-03, while four digits are refused. An
// ISO day must be a real day in zero-padded form.
TEST(ParseDay, RelativeAndIsoDays) {
  checkDays({
      {"+3d", kTue, kNone, "2026-03-13"},
      {"+2w", kTue, kNone, "2026-03-24"},
      {"+2 w", kTue, kNone, "2026-03-24"},
      {"+10  d", kTue, kNone, "2026-03-20"},
      {"+0d", kTue, kNone, "2026-03-10"},
      {"+999d", kTue, kNone, "2028-12-03"},
      {"+1w", "2026-12-31", kNone, "2027-01-07"},
      {"+1000d", kTue, kNone, kNone},
      {"+d", kTue, kNone, kNone},
      {"+3x", kTue, kNone, kNone},
      {"+3dd", kTue, kNone, kNone},
      {"3d", kTue, kNone, kNone},
      {"2026-03-14", kTue, kNone, "2026-03-14"},
      {"2024-02-29", kTue, kNone, "2024-02-29"},
      {"2026-02-29", kTue, kNone, kNone},
      {"2026-3-14", kTue, kNone, kNone},
  });
}

// "1. 3." is 2026-03-01, which is before 2026-03-10, so it moves to 2027. "31.12." typed on
// 2026-12-31 is today, so it stays in 2026.
TEST(ParseDay, NumericDayAndMonthWithoutANearDay) {
  checkDays({
      {"1. 11.", kTue, kNone, "2026-11-01"},
      {"1.11", kTue, kNone, "2026-11-01"},
      {"1.11.", kTue, kNone, "2026-11-01"},
      {"1. 11. 2027", kTue, kNone, "2027-11-01"},
      {"1.11.2027", kTue, kNone, "2027-11-01"},
      {"1.11 2027", kTue, kNone, "2027-11-01"},
      {"10. 3.", kTue, kNone, "2026-03-10"},  // today itself
      {"1. 3.", kTue, kNone, "2027-03-01"},   // passed: next year
      {"1.1.", "2026-12-31", kNone, "2027-01-01"},
      {"31.12.", "2026-12-31", kNone, "2026-12-31"},
      {"29. 2.", "2028-02-28", kNone, "2028-02-29"},
      {"29. 2.", "2028-03-10", kNone, kNone},  // passed, and 2029 has none
      {"29. 2.", "2027-01-10", kNone, kNone},  // not in this year
      {"29.2.2028", kTue, kNone, "2028-02-29"},
      {"29.2.2027", kTue, kNone, kNone},
      {"31.4.", kTue, kNone, kNone},
      {"32.1.", kTue, kNone, kNone},
      {"1.13.", kTue, kNone, kNone},
      {"0.1.", kTue, kNone, kNone},
      {"1.112027", kTue, kNone, kNone},
      {"1. 11. 27", kTue, kNone, kNone},
      {"1 11", kTue, kNone, kNone},
      {"123.1.", kTue, kNone, kNone},
  });
}

// "28.12." near 2027-01-03 picks 2026-12-28, six days back, over 2027-12-28. "29.2." near
// 2027-06-01 finds only 2028 among 2027, 2026 and 2028.
TEST(ParseDay, NumericDayAndMonthNearADay) {
  checkDays({
      {"1. 3.", kTue, std::string(kTue), "2026-03-01"},
      {"5.1.", kTue, std::string("2026-12-20"), "2027-01-05"},
      {"28.12.", kTue, std::string("2027-01-03"), "2026-12-28"},
      {"29.2.", kTue, std::string("2028-03-01"), "2028-02-29"},
      {"29.2.", kTue, std::string("2027-06-01"), "2028-02-29"},
      {"29.2.", kTue, std::string("2026-03-01"), kNone},
      // 183 days either way: the near day's own year wins the tie.
      {"1.1.", kTue, std::string("2024-07-02"), "2024-01-01"},
      {"1.11.2027", kTue, std::string("2026-01-01"), "2027-11-01"},
  });
}

// A field must be one whole form: a trailing time, punctuation, or an extra letter on a weekday
// name makes the whole text unreadable.
TEST(ParseDay, RefusesEverythingElse) {
  checkDays({
      {"", kTue, kNone, kNone},
      {"   ", kTue, kNone, kNone},
      {"someday", kTue, kNone, kNone},
      {"next", kTue, kNone, kNone},
      {"next month", kTue, kNone, kNone},
      {"fri 9:00", kTue, kNone, kNone},
      {"today!", kTue, kNone, kNone},
      {"frid", kTue, kNone, kNone},
  });
}

// Hours need one or two digits, minutes exactly two after ':' or '.', and an "h" must follow the
// digits directly; "24:00" and "9:60" are out of range.
TEST(ParseTime, Table) {
  struct Case {
    std::string text;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"9:30", "09:30"},  {"9.30", "09:30"}, {"09:30", "09:30"}, {"18h", "18:00"},
      {"7h", "07:00"},    {"7H", "07:00"},   {" 23:59 ", "23:59"}, {"0:00", "00:00"},
      {"24:00", kNone},   {"9:60", kNone},   {"24h", kNone},     {"930", kNone},
      {"9:3", kNone},     {"9", kNone},      {"123:00", kNone},  {"18 h", kNone},
      {"h", kNone},       {"", kNone},       {"9:30pm", kNone},  {"-1:00", kNone},
      {"9,30", kNone},    {"9:30:00", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseTime(c.text), c.expected);
  }
}

// With today in March 2026, months up to April resolve to 2026 and later months to 2025, so "may"
// gives 2025-05. A typed year must have four digits.
TEST(ParseMonth, Table) {
  struct Case {
    std::string text;
    std::string today;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"dec", kTue, "2025-12"},
      {"apr", kTue, "2026-04"},
      {"mar", kTue, "2026-03"},
      {"may", kTue, "2025-05"},
      {"11", kTue, "2025-11"},
      {"4", kTue, "2026-04"},
      {"4.", kTue, "2026-04"},
      {"2026-3", kTue, "2026-03"},
      {"2026-03", kTue, "2026-03"},
      {"3.2026", kTue, "2026-03"},
      {"3/2026", kTue, "2026-03"},
      {"3. 2026", kTue, "2026-03"},
      {"march 2026", kTue, "2026-03"},
      {"Mar. 2027", kTue, "2027-03"},
      {"mar2027", kTue, "2027-03"},
      {"avgust", kTue, "2025-08"},
      {"okt 2024", kTue, "2024-10"},
      {"  Dec   2026 ", kTue, "2026-12"},
      {"junij", kTue, "2025-06"},
      {"sept", kTue, "2025-09"},
      // In December the coming January is next year's.
      {"jan", "2026-12-10", "2027-01"},
      {"1", "2026-12-10", "2027-01"},
      {"dec", "2026-12-10", "2026-12"},
      {"feb", "2026-12-10", "2026-02"},
      {"13", kTue, kNone},
      {"0", kTue, kNone},
      {"2026-13", kTue, kNone},
      {"2026-0", kTue, kNone},
      {"2026-100", kTue, kNone},
      {"foo", kTue, kNone},
      {"", kTue, kNone},
      {"3/", kTue, kNone},
      {"3.20", kTue, kNone},
      {"dec 26", kTue, kNone},
      {"1.2.2026", kTue, kNone},
      {"decem", kTue, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " today " + c.today);
    EXPECT_EQ(parseMonth(c.text, c.today), c.expected);
  }
}

}  // namespace
}  // namespace nuvra::todos
