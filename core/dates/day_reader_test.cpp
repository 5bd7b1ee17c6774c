/*
 * Checks word splitting and day reading against a fixed today of 2026-03-10, a Tuesday, so every
 * expected day can be a plain constant. Each table case splits its text, reads at one word index,
 * and compares the day, the count of words used and the byte span. Separate tests cover the near
 * argument, the UTF-16 positions used for highlighting, and splitting on blanks only.
 */
#include "core/dates/day_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nuvra::todos {
namespace {

// The weekday cases count from this Tuesday: "Fri" gives the 13th, and "next week" gives Monday
// the 16th.
const std::string kTue = "2026-03-10";

// When day is empty, only the absence of a reading is checked, and the zero defaults of the other
// fields are never compared.
struct ReadCase {
  std::string text;
  std::size_t at;
  std::optional<std::string> day;  // nothing: no reading
  std::size_t words = 0;
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The span runs from the first word used to the end of the last, including blanks between them. In
// "Pay  rent  next   Week", "next" starts at byte 11 and "Week" ends at byte 21, so the length is
// 11. A day and month with no year that has already passed moves to the next year ("1. 3." gives
// 2027). A trailing comma or an index past the last word gives no reading.
TEST(DayReader, ReadsDaysInRunningText) {
  const std::vector<ReadCase> cases = {
      {"Call mom jutri 9:00", 2, "2026-03-11", 1, 9, 5},
      {"Call mom jutri 9:00", 0, std::nullopt},
      {"Danes", 0, "2026-03-10", 1, 0, 5},
      {"Call TODAY", 1, "2026-03-10", 1, 5, 5},
      {"Call Fri", 1, "2026-03-13", 1, 5, 3},
      {"Pay rent next week", 2, "2026-03-16", 2, 9, 9},
      {"Pay  rent  next   Week", 2, "2026-03-16", 2, 11, 11},
      {"Meet 1.11. lunch", 1, "2026-11-01", 1, 5, 5},
      {"Meet 1.11.2027", 1, "2027-11-01", 1, 5, 9},
      {"Trip 1. 11. 2027 x", 1, "2027-11-01", 3, 5, 11},
      {"Trip 1. 11 2027", 1, "2026-11-01", 2, 5, 5},
      {"Trip 1. 11. x", 1, "2026-11-01", 2, 5, 6},
      {"Trip 1. 11", 1, "2026-11-01", 2, 5, 5},
      {"Trip 1. 3.", 1, "2027-03-01", 2, 5, 5},
      {"Go +3d", 1, "2026-03-13", 1, 3, 3},
      {"Go +2W", 1, "2026-03-24", 1, 3, 3},
      {"Go 2026-03-14", 1, "2026-03-14", 1, 3, 10},
      // Forms left to whole fields, or not days at all.
      {"Go +3 d", 1, std::nullopt},
      {"Go 2026-02-30", 1, std::nullopt},
      {"Ask tom", 1, std::nullopt},
      {"Clean weekend", 1, std::nullopt},
      {"Was yesterday", 1, std::nullopt},
      {"Call 1.11", 1, std::nullopt},
      {"Leap 29.2.", 1, std::nullopt},
      {"Call next", 1, std::nullopt},
      {"Call next month", 1, std::nullopt},
      {"Call 1.", 1, std::nullopt},
      {"Call jutri", 5, std::nullopt},
      {"Call jutri,", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    // Several cases share a text, so the trace names both the text and the index.
    SCOPED_TRACE(c.text + " @" + std::to_string(c.at));
    const std::vector<TextWord> words = splitWords(c.text);
    const std::optional<DayReading> got = readDayAt(words, c.at, kTue);
    // ASSERT stops the case here, so a missing reading is never dereferenced below.
    ASSERT_EQ(got.has_value(), c.day.has_value());
    if (!got) continue;
    EXPECT_EQ(got->day, *c.day);
    EXPECT_EQ(got->words, c.words);
    EXPECT_EQ(got->offset, c.offset);
    EXPECT_EQ(got->length, c.length);
    // substr clamps at the end of the text, so a span that ran past the text would come back
    // shorter and fail this check.
    EXPECT_EQ(c.text.substr(got->offset, got->length).size(), got->length);
  }
}

// Only near differs between the two reads. With today as near, 1 March stays in 2026; without it,
// the same words give 2027.
TEST(DayReader, NearDayPlacesDayAndMonth) {
  const std::vector<TextWord> words = splitWords("Trip 1. 3.");
  EXPECT_EQ(readDayAt(words, 1, kTue, std::string_view(kTue))->day, "2026-03-01");
  EXPECT_EQ(readDayAt(words, 1, kTue)->day, "2027-03-01");
}

// Counts and words match case-insensitively ("IN", "Months"). From Tue 10 March, "in 1 week" gives
// the 17th and "next tue" gives the Tuesday of next week, the 17th. "10 mar" is today and stays in
// 2026, while "1st feb" has already passed and moves to 2027. Zero and 1000 are rejected as
// counts.
TEST(DayReader, ReadsRelativeAndNamedDays) {
  const std::vector<ReadCase> cases = {
      {"Call in 3 days", 1, "2026-03-13", 3, 5, 9},
      {"Call in 1 week", 1, "2026-03-17", 3, 5, 9},
      {"Call IN 2 Months", 1, "2026-05-10", 3, 5, 11},
      {"Kli\xC4\x8D" "i \xC4\x8D" "ez 5 tednov", 1, "2026-04-14", 3, 7, 13},
      {"Kli\xC4\x8D" "i cez 1 mesec", 1, "2026-04-10", 3, 7, 11},
      {"Call next tue", 1, "2026-03-17", 2, 5, 8},
      {"Call next sunday", 1, "2026-03-22", 2, 5, 11},
      {"Klic naslednji teden", 1, "2026-03-16", 2, 5, 15},
      {"Klic prihodnjo soboto", 1, "2026-03-21", 2, 5, 16},
      {"Trip 1st feb", 1, "2027-02-01", 2, 5, 7},
      {"Trip feb. 28", 1, "2027-02-28", 2, 5, 7},
      {"Trip 3 December 2026", 1, "2026-12-03", 3, 5, 15},
      {"Trip 10 mar", 1, "2026-03-10", 2, 5, 6},
      {"Izlet 2. maja", 1, "2026-05-02", 2, 6, 7},
      // Not days: no count, a count of nothing, hours, a month name before a
      // genitive, a day that does not exist, "next" with a month.
      {"Call in 0 days", 1, std::nullopt},
      {"Call in 1000 days", 1, std::nullopt},
      {"Call in 3 hours", 1, std::nullopt},
      {"Call in days", 1, std::nullopt},
      {"Call Maja 15", 1, std::nullopt},
      {"Trip 30 feb", 1, std::nullopt},
      {"Trip 1th feb", 1, std::nullopt},
      {"Call next teden", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " @" + std::to_string(c.at));
    const std::optional<DayReading> got = readDayAt(splitWords(c.text), c.at, kTue);
    ASSERT_EQ(got.has_value(), c.day.has_value());
    if (!got) continue;
    EXPECT_EQ(got->day, *c.day);
    EXPECT_EQ(got->words, c.words);
    EXPECT_EQ(got->offset, c.offset);
    EXPECT_EQ(got->length, c.length);
  }
  // A month later from the 31st is the last day of the shorter month.
  EXPECT_EQ(readDayAt(splitWords("in 1 month"), 0, "2026-01-31")->day, "2026-02-28");
  // A named day without a year goes to the year nearest the near Day.
  EXPECT_EQ(readDayAt(splitWords("1 mar"), 0, kTue, std::string_view(kTue))->day, "2026-03-01");
}

// Bytes and UTF-16 units part ways as soon as non-ASCII text comes before the word. The no-break
// space counts as a blank, so "jutri" is word 0 at byte 2 but unit 1.
TEST(DayReader, ReportsUtf16PositionsForTheHighlight) {
  struct Case {
    std::string text;
    std::size_t at;
    std::size_t offset;
    std::size_t utf16Offset;
    std::size_t utf16Length;
  };
  const std::vector<Case> cases = {
      {"\xC4\x8C" "aj jutri", 1, 5, 4, 5},           // Čaj: 2 bytes, 1 unit
      {"\xF0\x9F\x98\x80 jutri", 1, 5, 3, 5},        // an emoji: 4 bytes, 2 units
      {"\xC2\xA0jutri", 0, 2, 1, 5},                 // a leading no-break space
      {"\xC5\xA1" "ola next week", 1, 6, 5, 9},      // šola next week
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<DayReading> got = readDayAt(splitWords(c.text), c.at, kTue);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->offset, c.offset);
    EXPECT_EQ(got->utf16Offset, c.utf16Offset);
    EXPECT_EQ(got->utf16Length, c.utf16Length);
  }
}

// A tab separates words like a space does, and offsets are in bytes. The third word starts at byte
// 8, after two spaces, "a", a tab, "bb" and two spaces. It spans 3 bytes but only 2 UTF-16 units.
TEST(DayReader, SplitsOnBlanksOnly) {
  const std::vector<TextWord> words = splitWords("  a\tbb  \xC4\x8D" "c ");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "a");
  EXPECT_EQ(words[0].offset, 2u);
  EXPECT_EQ(words[1].text, "bb");
  EXPECT_EQ(words[1].offset, 4u);
  EXPECT_EQ(words[2].text, "\xC4\x8D" "c");
  EXPECT_EQ(words[2].offset, 8u);
  EXPECT_EQ(words[2].length, 3u);
  EXPECT_EQ(words[2].utf16Length, 2u);
  EXPECT_TRUE(splitWords("   ").empty());
}

}  // namespace
}  // namespace nuvra::todos
