/*
 * Table tests for date_ranges.h, each row giving the input, today and the expected ends, with
 * kOpen marking an open end. Named ranges and "A..B" spans share RangeCase, where ok says whether
 * a range is expected at all. Typed spans use their own rows, which carry an expected refusal
 * message instead.
 */
#include "core/dates/date_ranges.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nuvra::todos {
namespace {

// A named nullopt so that table rows read as open ends.
const std::optional<std::string> kOpen = std::nullopt;

struct RangeCase {
  std::string text;
  std::string today;
  // When ok is false, from and to are not compared.
  bool ok;
  std::optional<std::string> from;
  std::optional<std::string> to;
};

TEST(DateRanges, NamedRanges) {
  // Rows cover a Sunday as today (this-week ends that day), a leap February and year ends, and
  // show that names are matched case-sensitively.
  const std::vector<RangeCase> cases = {
      {"today", "2026-03-10", true, "2026-03-10", "2026-03-10"},
      {"tomorrow", "2026-03-10", true, "2026-03-11", "2026-03-11"},
      {"this-week", "2026-03-10", true, "2026-03-09", "2026-03-15"},
      {"next-week", "2026-03-10", true, "2026-03-16", "2026-03-22"},
      {"last-week", "2026-03-10", true, "2026-03-02", "2026-03-08"},
      {"this-month", "2026-03-10", true, "2026-03-01", "2026-03-31"},
      {"last-30-days", "2026-03-10", true, "2026-02-09", "2026-03-10"},
      {"this-year", "2026-03-10", true, "2026-01-01", "2026-12-31"},
      {"overdue", "2026-03-10", true, kOpen, "2026-03-09"},
      {"this-week", "2026-03-15", true, "2026-03-09", "2026-03-15"},  // a Sunday
      {"next-week", "2026-03-15", true, "2026-03-16", "2026-03-22"},
      {"this-month", "2024-02-10", true, "2024-02-01", "2024-02-29"},
      {"last-30-days", "2027-01-01", true, "2026-12-03", "2027-01-01"},
      {"last-week", "2027-01-01", true, "2026-12-21", "2026-12-27"},
      {"this-week", "2027-01-01", true, "2026-12-28", "2027-01-03"},
      {"overdue", "2027-01-01", true, kOpen, "2026-12-31"},
      {"yesterday", "2026-03-10", false, kOpen, kOpen},
      {"This-Week", "2026-03-10", false, kOpen, kOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " " + c.today);
    const std::optional<DayRange> got = namedRange(c.text, c.today);
    // ASSERT stops the row before from and to are read from an empty optional.
    ASSERT_EQ(got.has_value(), c.ok);
    if (!got) continue;
    EXPECT_EQ(got->from, c.from);
    EXPECT_EQ(got->to, c.to);
  }
}

TEST(DateRanges, Spans) {
  // Spans resolve a name to its start on the left and its end on the right. A day without "..", an
  // impossible day such as 2026-02-30 and a reversed span are all refused.
  const std::vector<RangeCase> cases = {
      {"2026-03-01..2026-03-31", "2026-03-10", true, "2026-03-01", "2026-03-31"},
      {"..2026-03-31", "2026-03-10", true, kOpen, "2026-03-31"},
      {"2026-03-01..", "2026-03-10", true, "2026-03-01", kOpen},
      {"this-week..next-week", "2026-03-10", true, "2026-03-09", "2026-03-22"},
      {"overdue..today", "2026-03-10", true, kOpen, "2026-03-10"},
      {"2026-03-10..2026-03-10", "2026-03-10", true, "2026-03-10", "2026-03-10"},
      {"today..overdue", "2026-03-10", false, kOpen, kOpen},
      // On a Monday this week starts today, after yesterday.
      {"this-week..overdue", "2026-03-09", false, kOpen, kOpen},
      {"this-week..overdue", "2026-03-10", true, "2026-03-09", "2026-03-09"},
      {"..", "2026-03-10", false, kOpen, kOpen},
      {"overdue..", "2026-03-10", false, kOpen, kOpen},
      {"a..b", "2026-03-10", false, kOpen, kOpen},
      {"2026-03-01..2026-03-05..2026-03-09", "2026-03-10", false, kOpen, kOpen},
      {"2026-03-01", "2026-03-10", false, kOpen, kOpen},
      {"2026-02-30..2026-03-05", "2026-03-10", false, kOpen, kOpen},
      {"2026-03-05..2026-03-01", "2026-03-10", false, kOpen, kOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " " + c.today);
    const std::optional<DayRange> got = spanRange(c.text, c.today);
    ASSERT_EQ(got.has_value(), c.ok);
    if (!got) continue;
    EXPECT_EQ(got->from, c.from);
    EXPECT_EQ(got->to, c.to);
  }
}

TEST(DateRanges, TypedSpans) {
  const std::string typeDates(kTypeOneOrTwoDates);
  const std::string firstAfter(kFirstDateAfterSecond);
  struct Case {
    std::string text;
    std::string today;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::string message;  // empty when the span reads
  };
  // "1.10.-31.10." splits at the '-' after a full stop and "2026-10-01 - 2026-10-31" at a
  // blank-flanked '-'. "2026-10-01-2026-10-31" has no split and is refused as one unreadable date.
  // A lone separator, blank text or a third date gives the generic refusal.
  const std::vector<Case> cases = {
      {"1. 10. \xE2\x80\x93 31. 10.", "2026-06-15", "2026-10-01", "2026-10-31", ""},
      // In March, 1 October of last year is nearer than the coming one.
      {"1. 10. \xE2\x80\x93 31. 10.", "2026-03-10", "2025-10-01", "2025-10-31", ""},
      {"1.10.-31.10.", "2026-06-15", "2026-10-01", "2026-10-31", ""},
      {"1.10.\xE2\x80\x94" "31.10.", "2026-06-15", "2026-10-01", "2026-10-31", ""},
      {"2026-10-01 - 2026-10-31", "2026-06-15", "2026-10-01", "2026-10-31", ""},
      {"2026-10-01..2026-10-31", "2026-06-15", "2026-10-01", "2026-10-31", ""},
      {"jutri .. fri", "2026-03-10", "2026-03-11", "2026-03-13", ""},
      {"28.12. \xE2\x80\x93 3.1.", "2026-12-20", "2026-12-28", "2027-01-03", ""},
      {"1.10. \xE2\x80\x93 ", "2026-06-15", "2026-10-01", kOpen, ""},
      {" \xE2\x80\x93 31.10.", "2026-06-15", kOpen, "2026-10-31", ""},
      {"1.10.", "2026-06-15", "2026-10-01", "2026-10-01", ""},
      {"31.10. \xE2\x80\x93 1.10.", "2026-06-15", kOpen, kOpen, firstAfter},
      {"2026-10-31..2026-10-01", "2026-06-15", kOpen, kOpen, firstAfter},
      {"\xE2\x80\x93", "2026-06-15", kOpen, kOpen, typeDates},
      {"", "2026-06-15", kOpen, kOpen, typeDates},
      {"   ", "2026-06-15", kOpen, kOpen, typeDates},
      {"1.10. \xE2\x80\x93 foo", "2026-06-15", kOpen, kOpen, typeDates},
      {"1.10. \xE2\x80\x93 2.10. \xE2\x80\x93 3.10.", "2026-06-15", kOpen, kOpen, typeDates},
      {"2026-10-01-2026-10-31", "2026-06-15", kOpen, kOpen, typeDates},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " " + c.today);
    const std::variant<DayRange, std::string> got = parseTypedSpan(c.text, c.today);
    // A non-empty message marks a row that must be refused with exactly that text.
    if (!c.message.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(got));
      EXPECT_EQ(std::get<std::string>(got), c.message);
      continue;
    }
    // The streamed std::get runs only when the assertion fails, which is exactly when got holds
    // the refusal text it prints.
    ASSERT_TRUE(std::holds_alternative<DayRange>(got)) << std::get<std::string>(got);
    EXPECT_EQ(std::get<DayRange>(got).from, c.from);
    EXPECT_EQ(std::get<DayRange>(got).to, c.to);
  }
}

}  // namespace
}  // namespace nuvra::todos
