/*
 * Checks the search-folding functions with GoogleTest: foldText must equal normalizeText,
 * foldedContains must ignore accents, case and spacing, and findFoldedMatches must map each hit
 * back onto the original text. The parameterised suite turns each match's byte range into the
 * matched substring and records its UTF-16 start, so one case states both offsets in readable
 * form.
 */
#include "core/kernel/text/fold.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/kernel/text/normalize.h"

namespace nuvra::kernel {
namespace {

TEST(FoldText, IsTheNormalisationNamesAreComparedBy) {
  const char* samples[] = {"  Čaj   s PRIJATELJI ", "Straße", "Łódź", "ΟΔΟΣ", "İstanbul", "Ærø"};
  // Streaming the sample into the failure message names which input broke.
  for (const char* s : samples) EXPECT_EQ(foldText(s), normalizeText(s)) << s;
}

struct ContainsCase {
  const char* text;
  const char* query;
  bool contains;
};

TEST(FoldedContains, IgnoresAccentsCaseAndSpacing) {
  // "strasse" finds "Straße" because ß becomes ss before lower-casing; the empty query holds
  // because finding an empty string returns 0.
  const ContainsCase cases[] = {
      {"Kupi ČEBULO", "cebulo", true},
      {"Kupi čebulo", "ČEB", true},
      {"Große Straße", "strasse", true},
      {"Đakovo  trip", "dakovo trip", true},
      {"Ærø", "aero", false},  // æ is a letter of its own, not a folded pair
      {"café", "cafe ", true},   // the query is trimmed
      {"abc", "", true},
      {"abc", "abd", false}};
  for (const ContainsCase& c : cases) {
    EXPECT_EQ(foldedContains(c.text, c.query), c.contains) << c.text << " / " << c.query;
  }
}

struct MatchCase {
  std::string text;
  std::string query;
  std::vector<std::string> matched;  // the original text of each match
  std::vector<std::size_t> utf16Begins;
};

class FindFoldedMatchesTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FindFoldedMatchesTest, MapsMatchesBackToTheOriginalText) {
  const MatchCase& c = GetParam();
  const std::vector<TextMatch> matches = findFoldedMatches(c.text, c.query);
  std::vector<std::string> matched;
  std::vector<std::size_t> begins;
  for (const TextMatch& m : matches) {
    // These fatal asserts stop the case before substr, which throws when the start lies past the
    // end.
    ASSERT_LE(m.byteBegin, m.byteEnd);
    ASSERT_LE(m.byteEnd, c.text.size());
    matched.push_back(c.text.substr(m.byteBegin, m.byteEnd - m.byteBegin));
    begins.push_back(m.utf16Begin);
  }
  EXPECT_EQ(matched, c.matched);
  EXPECT_EQ(begins, c.utf16Begins);
}

// UTF-16 starts differ from byte starts: č is two bytes but one unit, so the second match starts
// at 5 + 6 + 4 = 15; the astral code point counts two units plus the space, giving 3; the
// ill-formed byte becomes one U+FFFD of one unit, so y starts at 2.
INSTANTIATE_TEST_SUITE_P(
    Samples, FindFoldedMatchesTest,
    ::testing::Values(
        MatchCase{"Kupi čebulo in Čebulo", "cebulo", {"čebulo", "Čebulo"}, {5, 15}},
        MatchCase{"Cafe\xCC\x81 au lait", "cafe", {"Cafe\xCC\x81"}, {0}},         // dropped accent is taken in
        MatchCase{"Große Straße", "ss", {"ß", "ß"}, {3, 10}},
        MatchCase{"Große Straße", "strasse", {"Straße"}, {6}},
        MatchCase{"a  \t b", "a b", {"a  \t b"}, {0}},                             // collapsed white space
        MatchCase{"\xF0\x9F\x8F\xA0 Dom", "dom", {"Dom"}, {3}},                    // astral: two UTF-16 units
        MatchCase{"aaa", "aa", {"aa"}, {0}},                                        // non-overlapping
        MatchCase{"x\xFFy", "y", {"y"}, {2}},                                       // ill-formed byte keeps offsets
        MatchCase{"abc", "  ", {}, {}},
        MatchCase{"abc", "d", {}, {}}));

}  // namespace
}  // namespace nuvra::kernel
