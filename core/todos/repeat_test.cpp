/*
 * Tests the repeat-rule API through its public functions alone. A parameterized suite checks that
 * each rule string reads and writes back to an exact text, or is refused with an exact message
 * through both entry points. A second suite walks `nextOccurrence` case by case, including
 * month-end clamping, weekday skipping, counts and end dates. Further tests cover previews,
 * descriptions and writing rules built in code. Every case uses one fixed `kToday`, so
 * completion-based and unplanned results are fixed dates.
 */
#include "core/todos/repeat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

// Completion-based and unplanned cases count from here: daily gives 2026-03-11, and a weekly
// completion rule gives 2026-03-17.
const std::string kToday = "2026-03-10";  // a Tuesday

// Builds a structured rule string from its JSON text.
std::string rule(const std::string& json) { return "nuvra:" + json; }

struct ReadCase {
  std::string text;
  // For a refusal, this holds the expected message instead of a rule.
  std::string written;  // the rule written back, or the refusal message
  bool ok;
};

class RepeatReadTest : public testing::TestWithParam<ReadCase> {};

// A refused text is checked twice: the reading must carry the message, and `readRepeatRule` must
// throw an `invalid` OpError with that message on field "repeat".
TEST_P(RepeatReadTest, ReadsAndWritesBack) {
  const ReadCase& c = GetParam();
  const RepeatReading reading = parseRepeatRule(c.text);
  if (!c.ok) {
    ASSERT_FALSE(reading.rule.has_value());
    EXPECT_EQ(reading.error, c.written);
    try {
      readRepeatRule(c.text);
      FAIL() << "not refused";
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.code(), ops::ErrorCode::kInvalid);
      EXPECT_EQ(e.message(), c.written);
      EXPECT_EQ(e.field(), std::optional<std::string>("repeat"));
    }
    return;
  }
  ASSERT_TRUE(reading.rule.has_value()) << reading.error;
  EXPECT_EQ(reading.error, "");
  // Accepted rules are compared after a full write, which also covers reading the written text
  // back.
  EXPECT_EQ(writeRepeatRule(*reading.rule), c.written);
}

// Beyond the presets, these cases show that 3.0 reads as 3, null `until` is dropped, surrounding
// spaces are accepted, unknown fields survive, and each bound is checked just inside and just
// outside its range.
INSTANTIATE_TEST_SUITE_P(
    Rules, RepeatReadTest,
    testing::Values(
        // Presets.
        ReadCase{"daily", rule(R"({"unit":"day","interval":1,"basis":"schedule"})"), true},
        ReadCase{"weekly", rule(R"({"unit":"week","interval":1,"basis":"schedule"})"), true},
        ReadCase{"monthly", rule(R"({"unit":"month","interval":1,"basis":"schedule"})"), true},
        ReadCase{"yearly", rule(R"({"unit":"year","interval":1,"basis":"schedule"})"), true},
        ReadCase{"weekdays", rule(R"({"unit":"weekdays","interval":1,"basis":"schedule"})"), true},
        // Structured rules keep their field order and unknown fields.
        ReadCase{rule(R"({"interval":2,"unit":"week","basis":"completion"})"),
                 rule(R"({"interval":2,"unit":"week","basis":"completion"})"), true},
        ReadCase{rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":"last","x":[1]})"),
                 rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":"last","x":[1]})"), true},
        ReadCase{rule(R"({"unit":"day","interval":365,"basis":"schedule","until":"2028-02-29","remaining":10000,"anchor":31})"),
                 rule(R"({"unit":"day","interval":365,"basis":"schedule","until":"2028-02-29","remaining":10000,"anchor":31})"), true},
        ReadCase{rule(R"( {"unit":"day","interval":3.0,"basis":"schedule","until":null} )"),
                 rule(R"({"unit":"day","interval":3,"basis":"schedule"})"), true},
        // Refusals and their messages.
        ReadCase{"biweekly", "Choose a supported repeat rule", false},
        ReadCase{"", "Choose a supported repeat rule", false},
        ReadCase{"Daily", "Choose a supported repeat rule", false},
        ReadCase{"nuvra", "Choose a supported repeat rule", false},
        ReadCase{"nuvra:", "Invalid repeat rule", false},
        ReadCase{rule("{unit:day}"), "Invalid repeat rule", false},
        ReadCase{rule("[1]"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"fortnight","interval":1,"basis":"schedule"})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"interval":1,"basis":"schedule"})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"day","interval":0,"basis":"schedule"})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"day","interval":366,"basis":"schedule"})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"day","interval":1.5,"basis":"schedule"})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"day","interval":"2","basis":"schedule"})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"day","interval":1})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"day","interval":1,"basis":"done"})"), "Invalid repeat rule", false},
        ReadCase{rule(R"({"unit":"day","interval":1,"basis":"schedule","until":"2026-02-30"})"), "Invalid repeat end date", false},
        ReadCase{rule(R"({"unit":"day","interval":1,"basis":"schedule","until":20260301})"), "Invalid repeat end date", false},
        ReadCase{rule(R"({"unit":"day","interval":1,"basis":"schedule","remaining":0})"), "Repeat count must be between 1 and 10000", false},
        ReadCase{rule(R"({"unit":"day","interval":1,"basis":"schedule","remaining":10001})"), "Repeat count must be between 1 and 10000", false},
        ReadCase{rule(R"({"unit":"day","interval":1,"basis":"schedule","remaining":18446744073709551615})"), "Repeat count must be between 1 and 10000", false},
        ReadCase{rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":32})"), "Invalid monthly day", false},
        ReadCase{rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":0})"), "Invalid monthly day", false},
        ReadCase{rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":"first"})"), "Invalid monthly day", false}));

// `name` becomes the test name through the lambda at the end of the suite.
struct NextCase {
  std::string name;
  std::optional<std::string> day;
  std::string rule;
  std::string today;
  std::optional<std::string> next;  // nothing: the rule has ended
  // Not compared when `next` is absent.
  std::string nextRule;
};

class RepeatNextTest : public testing::TestWithParam<NextCase> {};

TEST_P(RepeatNextTest, FindsTheNextOccurrence) {
  const NextCase& c = GetParam();
  const std::optional<NextOccurrence> got =
      nextOccurrence(c.day ? std::optional<std::string_view>(*c.day) : std::nullopt, c.rule, c.today);
  // Presence is asserted first, so a rule that ended wrongly stops this case before any value is
  // read.
  ASSERT_EQ(got.has_value(), c.next.has_value());
  if (!got) return;
  EXPECT_EQ(got->day, *c.next);
  EXPECT_EQ(got->rule, c.nextRule);
}

// What the "daily" and "weekly" presets write back: day and week rules never gain an anchor.
const std::string kDaily = rule(R"({"unit":"day","interval":1,"basis":"schedule"})");
const std::string kWeekly = rule(R"({"unit":"week","interval":1,"basis":"schedule"})");

// Worked cases: "completionMonthKeepsNoAnchor" counts from today 2026-03-10, takes day 10 as its
// anchor and lands on 2026-04-10 without storing it. "untilPassedEnds" would land on 2026-04-01,
// after `until`, so it ends, while the day before it still reaches 2026-03-31.
INSTANTIATE_TEST_SUITE_P(
    Rules, RepeatNextTest,
    testing::Values(
        NextCase{"daily", "2026-03-01", "daily", kToday, "2026-03-02", kDaily},
        NextCase{"dailyUnplannedCountsFromToday", std::nullopt, "daily", kToday, "2026-03-11", kDaily},
        NextCase{"weekly", "2026-03-01", "weekly", kToday, "2026-03-08", kWeekly},
        NextCase{"monthlyFrom31Jan", "2026-01-31", "monthly", kToday, "2026-02-28",
                 rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":31})")},
        NextCase{"monthlyLeapYear", "2028-01-31", "monthly", kToday, "2028-02-29",
                 rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":31})")},
        NextCase{"anchorCarriesTo31Mar", "2026-02-28",
                 rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":31})"), kToday,
                 "2026-03-31", rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":31})")},
        NextCase{"lastDayFrom30Apr", "2026-04-30",
                 rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":"last"})"), kToday,
                 "2026-05-31", rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":"last"})")},
        NextCase{"lastDayFrom31May", "2026-05-31",
                 rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":"last"})"), kToday,
                 "2026-06-30", rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":"last"})")},
        NextCase{"yearlyFromLeapDay", "2028-02-29", "yearly", kToday, "2029-02-28",
                 rule(R"({"unit":"year","interval":1,"basis":"schedule","anchor":29})")},
        NextCase{"everyThreeMonths", "2026-11-15",
                 rule(R"({"unit":"month","interval":3,"basis":"schedule"})"), kToday, "2027-02-15",
                 rule(R"({"unit":"month","interval":3,"basis":"schedule","anchor":15})")},
        NextCase{"completionMonthKeepsNoAnchor", "2026-01-31",
                 rule(R"({"unit":"month","interval":1,"basis":"completion"})"), kToday, "2026-04-10",
                 rule(R"({"unit":"month","interval":1,"basis":"completion"})")},
        NextCase{"completionWeekCountsFromToday", "2026-03-01",
                 rule(R"({"unit":"week","interval":1,"basis":"completion"})"), kToday, "2026-03-17",
                 rule(R"({"unit":"week","interval":1,"basis":"completion"})")},
        NextCase{"weekdaysFromFriday", "2026-03-13", "weekdays", kToday, "2026-03-16",
                 rule(R"({"unit":"weekdays","interval":1,"basis":"schedule"})")},
        NextCase{"twoWeekdaysFromFriday", "2026-03-13",
                 rule(R"({"unit":"weekdays","interval":2,"basis":"schedule"})"), kToday, "2026-03-17",
                 rule(R"({"unit":"weekdays","interval":2,"basis":"schedule"})")},
        NextCase{"weekdaysFromSaturday", "2026-03-14", "weekdays", kToday, "2026-03-16",
                 rule(R"({"unit":"weekdays","interval":1,"basis":"schedule"})")},
        NextCase{"remainingThree", "2026-03-01",
                 rule(R"({"unit":"day","interval":2,"basis":"schedule","remaining":3})"), kToday,
                 "2026-03-03", rule(R"({"unit":"day","interval":2,"basis":"schedule","remaining":2})")},
        NextCase{"remainingTwo", "2026-03-03",
                 rule(R"({"unit":"day","interval":2,"basis":"schedule","remaining":2})"), kToday,
                 "2026-03-05", rule(R"({"unit":"day","interval":2,"basis":"schedule","remaining":1})")},
        NextCase{"remainingOneEnds", "2026-03-05",
                 rule(R"({"unit":"day","interval":2,"basis":"schedule","remaining":1})"), kToday,
                 std::nullopt, ""},
        NextCase{"untilPassedEnds", "2026-03-31",
                 rule(R"({"unit":"day","interval":1,"basis":"schedule","until":"2026-03-31"})"), kToday,
                 std::nullopt, ""},
        NextCase{"untilReachedStillRepeats", "2026-03-30",
                 rule(R"({"unit":"day","interval":1,"basis":"schedule","until":"2026-03-31"})"), kToday,
                 "2026-03-31",
                 rule(R"({"unit":"day","interval":1,"basis":"schedule","until":"2026-03-31"})")},
        NextCase{"noRule", "2026-03-01", "", kToday, std::nullopt, ""}),
    [](const testing::TestParamInfo<NextCase>& info) { return info.param.name; });

// Unlike an empty rule, an unreadable one throws instead of returning nothing.
TEST(RepeatNext, RefusesUnreadableRules) {
  EXPECT_THROW(nextOccurrence(std::string_view("2026-03-01"), "biweekly", kToday), ops::OpError);
}

// Traces: monthly from 01-31 clamps to 02-28, and the carried anchor 31 then gives 03-31 and
// 04-30. With remaining 3 there are only two successors, because the second carries remaining 1.
// Until 03-31 stops before 04-01.
TEST(RepeatPreview, ListsUpToThreeComingDays) {
  const struct {
    std::optional<std::string> day;
    std::string rule;
    std::vector<std::string> days;
  } cases[] = {
      {"2026-01-31", "monthly", {"2026-02-28", "2026-03-31", "2026-04-30"}},
      {std::nullopt, "weekly", {"2026-03-17", "2026-03-24", "2026-03-31"}},
      {"2026-03-01", rule(R"({"unit":"day","interval":1,"basis":"schedule","remaining":3})"),
       {"2026-03-02", "2026-03-03"}},
      {"2026-03-29", rule(R"({"unit":"day","interval":1,"basis":"schedule","until":"2026-03-31"})"),
       {"2026-03-30", "2026-03-31"}},
      // Completion repeats count every step from today.
      {"2026-03-01", rule(R"({"unit":"day","interval":2,"basis":"completion"})"),
       {"2026-03-12", "2026-03-12", "2026-03-12"}},
      {"2026-03-01", "", {}},
  };
  // The trace names the rule, so a failing case can be identified.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(previewOccurrences(c.day ? std::optional<std::string_view>(*c.day) : std::nullopt,
                                 c.rule, kToday),
              c.days);
  }
}

// `{"unit":"day"}` lacks interval and basis, so it is unreadable rather than defaulted.
TEST(RepeatDescribe, DescribesRules) {
  const struct {
    std::string rule;
    std::string text;
  } cases[] = {
      {"", "Never"},
      {"daily", "Every day"},
      {"weekly", "Every week"},
      {"weekdays", "Every weekday"},
      {rule(R"({"unit":"weekdays","interval":2,"basis":"schedule"})"), "Every 2 weekdays"},
      {rule(R"({"unit":"week","interval":2,"basis":"schedule","remaining":3})"), "Every 2 weeks \u00b7 3 left"},
      {rule(R"({"unit":"month","interval":1,"basis":"completion","anchor":"last"})"),
       "Every month \u00b7 last day after completion"},
      {rule(R"({"unit":"year","interval":3,"basis":"schedule","until":"2030-01-01","remaining":2})"),
       "Every 3 years \u00b7 2 left \u00b7 until 2030-01-01"},
      {rule(R"({"unit":"month","interval":1,"basis":"schedule","anchor":15})"), "Every month"},
      {"biweekly", "Unsupported repeat rule"},
      {rule(R"({"unit":"day"})"), "Unsupported repeat rule"},
  };
  for (const auto& c : cases) EXPECT_EQ(describeRepeat(c.rule), c.text) << c.rule;
}

TEST(RepeatWrite, RefusesInvalidRulesAndAddsFieldsInOrder) {
  // A rule with no source gets its fields in the fixed order unit, interval, basis, until,
  // remaining, anchor.
  RepeatRule built;
  built.unit = RepeatUnit::kMonth;
  built.interval = 2;
  built.basis = RepeatBasis::kCompletion;
  built.until = "2026-12-31";
  built.remaining = 4;
  built.anchor = kLastDayAnchor;
  EXPECT_EQ(writeRepeatRule(built),
            rule(R"({"unit":"month","interval":2,"basis":"completion","until":"2026-12-31","remaining":4,"anchor":"last"})"));

  // The source order here is kept on write: the cleared `remaining` is erased and the new `until`
  // is appended at the end.
  RepeatRule kept = readRepeatRule(rule(R"({"remaining":5,"basis":"schedule","interval":1,"unit":"day"})"));
  kept.remaining.reset();
  kept.until = "2026-04-01";
  EXPECT_EQ(writeRepeatRule(kept),
            rule(R"({"basis":"schedule","interval":1,"unit":"day","until":"2026-04-01"})"));

  // Intervals 0 and 400 fall outside 1..365 and must be refused when written, with the generic
  // message.
  for (const auto& broken : {std::pair<int, std::string>{0, "Invalid repeat rule"},
                             std::pair<int, std::string>{400, "Invalid repeat rule"}}) {
    RepeatRule bad;
    bad.interval = broken.first;
    try {
      writeRepeatRule(bad);
      FAIL() << "written";
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.message(), broken.second);
    }
  }
  // Month 13 is not a real date, so writing throws.
  RepeatRule badEnd;
  badEnd.until = "2026-13-01";
  EXPECT_THROW(writeRepeatRule(badEnd), ops::OpError);
}

}  // namespace
}  // namespace nuvra::todos
