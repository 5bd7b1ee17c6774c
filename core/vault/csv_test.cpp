/*
 * Tests parseCsv's quoting, blank rows, line endings, separators, row and size limits, and each
 * refusal message. The refusal helper also expects every refusal to carry the invalid code. It
 * returns an empty string when parsing succeeds.
 */
#include "core/vault/csv.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/op_error.h"

namespace nuvra::vault {
namespace {

std::string refusal(std::string_view text, char separator = ',') {
  try {
    parseCsv(text, separator);
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.code(), ops::ErrorCode::kInvalid);
    return e.message();
  }
  return "";
}

TEST(ParseCsv, KeepsLineBreaksAndDoubledQuotesInsideQuotes) {
  auto rows = parseCsv("Title,Notes\r\n\"Buy \"\"oat\"\" milk\",\"line one\nline two\"\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "Buy \"oat\" milk");
  EXPECT_EQ(rows[1][1], "line one\nline two");
}

TEST(ParseCsv, SkipsBlankRowsAndCountsCarriageReturnLineFeedOnce) {
  // "\r\n" counts as one break and a lone "\r" is also a break. The empty and space-only rows are
  // dropped, leaving the header, A and B.
  auto rows = parseCsv("Title\r\n\r\n  \r\nA\rB\n\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0], "A");
  EXPECT_EQ(rows[2][0], "B");
}

TEST(ParseCsv, DropsALeadingByteOrderMark) {
  EXPECT_EQ(parseCsv("\xEF\xBB\xBFTitle\nA")[0][0], "Title");
  EXPECT_EQ(parseCsv("\xEF\xBB\xBF\"Title\"\nA")[0][0], "Title");
}

TEST(ParseCsv, UsesTheGivenSeparator) {
  EXPECT_EQ(parseCsv("Title;Notes\na;b", ';')[1][1], "b");
  EXPECT_EQ(parseCsv("Title\tNotes\na\tb", '\t')[1][1], "b");
  // With the default comma separator, a semicolon is ordinary text.
  EXPECT_EQ(parseCsv("Title;Notes\na;b")[1][0], "a;b");
}

TEST(ParseCsv, AcceptsFiveHundredDataRowsButNotMore) {
  std::string text = "Title\n";
  // Blank lines between rows do not count, so 500 data rows plus the header pass and a 501st row
  // is refused.
  for (int i = 0; i < 500; ++i) text += "row " + std::to_string(i) + "\n\n";
  EXPECT_EQ(parseCsv(text).size(), 501u);
  EXPECT_EQ(refusal(text + "one more\n"), "Choose at most 500 rows");
}

struct Refusal {
  std::string text;
  char separator;
  const char* message;
};

class ParseCsvRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ParseCsvRefusal, Says) {
  EXPECT_EQ(refusal(GetParam().text, GetParam().separator), GetParam().message);
}

// Each entry pairs an input and separator with its refusal message. The last entry is one
// character over kMaxCsvChars.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCsvRefusal,
    ::testing::Values(
        Refusal{"Title\n", ',', "Include a header and at least one transaction"},
        Refusal{"", ',', "Include a header and at least one transaction"},
        Refusal{"Title\n\n  \n", ',', "Include a header and at least one transaction"},
        Refusal{"Title\nab\"c\n", ',', "Invalid CSV quote"},
        Refusal{"Title\n\"ab\"c\n", ',', "Unexpected text after a quoted field"},
        Refusal{"Title\n\"\"\"\n", ',', "A quoted CSV field is unfinished"},
        Refusal{"Title,Notes\na\n", ',', "All rows must have the same number of columns"},
        Refusal{"Title\na\n", '|', "Invalid separator"},
        Refusal{std::string(1000001, 'a'), ',', "Choose a CSV smaller than 1 MB"}));

TEST(ParseCsv, CountsLengthInUtf16UnitsLikeThePage) {
  // 'č' is one UTF-16 unit but two UTF-8 bytes: 600.000 of them fit.
  std::string text = "Title\n";
  for (int i = 0; i < 600000; ++i) text += "\xC4\x8D";
  // That is 1,200,000 bytes, above the 1,000,000 limit, yet the file parses because the limit
  // counts UTF-16 units.
  EXPECT_EQ(parseCsv(text).size(), 2u);
}

}  // namespace
}  // namespace nuvra::vault
