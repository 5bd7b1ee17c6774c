/*
 * Checks label texts against a fixed reference day of 2026-03-10, a Tuesday. Each test walks a
 * table of inputs and expected strings, with a trace naming the failing input.
 */
#include "core/dates/labels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nuvra::todos {
namespace {

const std::string kRef = "2026-03-10";
// An absent ref, which the numeric labels treat like another year.
const std::optional<std::string> kNoRef = std::nullopt;

// The view points into the case's own string, so it stays valid only while the cases vector lives.
std::optional<std::string_view> view(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return std::string_view(*s);
}

// 31 December 2025 prints its year because the ref is in 2026. Having no ref prints the year as
// well.
TEST(Labels, NumericAndShortDay) {
  struct Case {
    std::string day;
    std::optional<std::string> ref;
    std::string numeric;
    std::string shortDay;
  };
  const std::vector<Case> cases = {
      {"2026-03-14", kRef, "14. 3.", "Sat 14. 3."},
      {"2026-03-14", kNoRef, "14. 3. 2026", "Sat 14. 3. 2026"},
      {"2025-12-31", kRef, "31. 12. 2025", "Wed 31. 12. 2025"},
      {"2026-01-05", kRef, "5. 1.", "Mon 5. 1."},
      {"2027-01-04", kRef, "4. 1. 2027", "Mon 4. 1. 2027"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(numericDateLabel(c.day, view(c.ref)), c.numeric);
    EXPECT_EQ(shortDayLabel(c.day, view(c.ref)), c.shortDay);
  }
}

// A ref in 2025 or 2027 adds the year once at the end. A range that crosses a year writes both
// years whatever the ref.
TEST(Labels, DayRange) {
  struct Case {
    std::string from;
    std::string to;
    std::optional<std::string> ref;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"2026-03-14", "2026-03-16", kRef, "14.–16. 3."},
      {"2026-03-14", "2026-03-16", std::string("2027-01-01"), "14.–16. 3. 2026"},
      {"2026-03-14", "2026-03-16", kNoRef, "14.–16. 3. 2026"},
      {"2026-02-28", "2026-03-03", kRef, "28. 2.–3. 3."},
      {"2026-02-28", "2026-03-03", std::string("2025-06-01"), "28. 2.–3. 3. 2026"},
      {"2025-12-30", "2026-01-02", kRef, "30. 12. 2025–2. 1. 2026"},
      {"2026-03-14", "2026-03-14", kRef, "14. 3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from + " " + c.to);
    EXPECT_EQ(dayRangeLabel(c.from, c.to, view(c.ref)), c.expected);
  }
}

// 4 March is 6 days back and still a weekday, while 3 March is 7 back and turns numeric. The
// future 11th is numeric too.
TEST(Labels, NearDayWord) {
  struct Case {
    std::string day;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"2026-03-10", "today"},  {"2026-03-09", "Mon"},    {"2026-03-07", "Sat"},
      {"2026-03-04", "Wed"},    {"2026-03-03", "3. 3."},  {"2026-03-11", "11. 3."},
      {"2025-03-10", "10. 3. 2025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(nearDayWord(c.day, kRef), c.expected);
  }
}

// 16 March is 6 days ahead and still a weekday, while the 17th is 7 ahead and gets the full short
// label with the time after it. Yesterday, the 9th, is past, so it also gets the short label, not
// a word.
TEST(Labels, DayAndTimeWord) {
  struct Case {
    std::optional<std::string> day;
    std::optional<std::string> time;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::string("14:00"), "14:00"},
      {std::nullopt, std::nullopt, ""},
      {std::string("2026-03-10"), std::string("14:00"), "Today 14:00"},
      {std::string("2026-03-11"), std::nullopt, "Tomorrow"},
      {std::string("2026-03-12"), std::nullopt, "Thu"},
      {std::string("2026-03-14"), std::string("14:00"), "Sat 14:00"},
      {std::string("2026-03-16"), std::nullopt, "Mon"},
      {std::string("2026-03-17"), std::string("09:00"), "Tue 17. 3. 09:00"},
      {std::string("2026-03-09"), std::nullopt, "Mon 9. 3."},
      {std::string("2027-01-05"), std::nullopt, "Tue 5. 1. 2027"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day.value_or("-") + " " + c.time.value_or("-"));
    EXPECT_EQ(dayTimeWord(view(c.day), view(c.time), kRef), c.expected);
  }
}

// Only monthLabel drops the year when there is no ref. It also accepts a full Day such as
// 2027-01-15. The 2024-02-29 case covers a leap day.
TEST(Labels, MonthCompactAndLongDay) {
  EXPECT_EQ(monthLabel("2026-03", kRef), "Mar");
  EXPECT_EQ(monthLabel("2025-12", kRef), "Dec 2025");
  EXPECT_EQ(monthLabel("2026-03", std::nullopt), "Mar");
  EXPECT_EQ(monthLabel("2027-01-15", kRef), "Jan 2027");
  struct Case {
    std::string day;
    std::string compact;
    std::string longDay;
  };
  const std::vector<Case> cases = {
      {"2026-03-14", "Sat 14 Mar", "Saturday, 14 March 2026"},
      {"2024-02-29", "Thu 29 Feb", "Thursday, 29 February 2024"},
      {"2026-12-31", "Thu 31 Dec", "Thursday, 31 December 2026"},
      {"2027-01-03", "Sun 3 Jan", "Sunday, 3 January 2027"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(compactDayLabel(c.day), c.compact);
    EXPECT_EQ(longDayLabel(c.day), c.longDay);
  }
}

// The last case crosses a year boundary, which shows that "yesterday" comes from the day
// difference, not from matching fields. A bare 10-character day gets no time appended.
TEST(Labels, PastInstant) {
  struct Case {
    std::string instant;
    std::string now;
    std::string expected;
  };
  const std::string now = "2026-03-10T12:00:00";
  const std::vector<Case> cases = {
      {"2026-03-10T09:15:00", now, "today 09:15"},
      {"2026-03-09T09:15:00", now, "yesterday 09:15"},
      {"2026-03-09", now, "yesterday"},
      {"2026-03-07T18:00:00", now, "Sat 18:00"},
      {"2026-03-04T08:00:00", now, "Wed 08:00"},
      {"2026-03-03T08:00:00", now, "3. 3."},
      {"2025-12-31T23:59:00", now, "31. 12. 2025"},
      {"2026-12-31T23:50:00", "2027-01-01T00:10:00", "yesterday 23:50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instant);
    EXPECT_EQ(pastInstantLabel(c.instant, c.now), c.expected);
  }
}

// '&' splits words even without spaces, as in "R&D". A hyphen or digit is dropped without
// splitting, so "Mary-Jane Watson Parker" takes the first and last words. Text with no letters
// gives the dot.
TEST(Labels, Initials) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Yoxa Todo", "YT"},
      {"home", "HO"},
      {"a", "A"},
      {"Research & Development", "RD"},
      {"R&D", "RD"},
      {"Mary-Jane Watson Parker", "MP"},
      {"x1y", "XY"},
      {"\xC5\xBD" "iva \xC4\x8C" "eh", "\xC5\xBD\xC4\x8C"},  // Živa Čeh: ŽČ
      {"\xC4\x8D" "aj", "\xC4\x8C" "A"},                       // čaj: ČA
      {"\xC3\xA9" "cole normale", "\xC3\x89" "N"},             // école: ÉN
      {"\xF0\x9F\x99\x82 happy", "HA"},                        // an emoji is no letter
      {"  ", "\xC2\xB7"},
      {"", "\xC2\xB7"},
      {"123 !!", "\xC2\xB7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(initialsLabel(c.text), c.expected);
  }
}

// Worked roundings: 65 gives (650+30)/60 = 11, so "1,1 h". 75 gives 13, so "1,3 h". 119 gives 20,
// a whole "2 h".
TEST(Labels, Duration) {
  struct Case {
    std::int64_t minutes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, "0 min"},  {45, "45 min"}, {59, "59 min"}, {60, "1 h"},    {90, "1,5 h"},
      {120, "2 h"},  {100, "1,7 h"}, {75, "1,3 h"},  {65, "1,1 h"},  {119, "2 h"},
      {1440, "24 h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(durationLabel(c.minutes), c.expected);
  }
}

}  // namespace
}  // namespace nuvra::todos
