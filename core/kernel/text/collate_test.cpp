/*
 * Checks the collation through its three entry points. Ordered sample lists must agree with
 * compareSl in both directions, with byte order of collationKey, and with sortSl. Other cases
 * cover pairs that must collate equal, a contraction across an unrelated mark, stable sorting of
 * equal texts, and ill-formed UTF-8.
 */
#include "core/kernel/text/collate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace nuvra::kernel {
namespace {

struct OrderCase {
  const char* name;
  std::vector<std::string> expected;  // strictly increasing
};

class CollationOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CollationOrderTest, SortsAndComparesInOrder) {
  const std::vector<std::string>& expected = GetParam().expected;
  // Each adjacent pair is checked both ways and by its keys, which catches a compareSl that is not
  // antisymmetric.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    EXPECT_EQ(compareSl(expected[i], expected[i + 1]), -1) << expected[i] << " < " << expected[i + 1];
    EXPECT_EQ(compareSl(expected[i + 1], expected[i]), 1) << expected[i + 1] << " > " << expected[i];
    EXPECT_LT(collationKey(expected[i]), collationKey(expected[i + 1])) << expected[i];
  }
  // The list is reversed and its first and middle entries are swapped, so sortSl gets an input
  // that is neither sorted nor simply reversed; with 20 entries that swaps positions 0 and 10.
  std::vector<std::string> shuffled(expected.rbegin(), expected.rend());
  std::swap(shuffled.front(), shuffled[shuffled.size() / 2]);
  EXPECT_EQ(sortSl(shuffled), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, CollationOrderTest,
    ::testing::Values(
        OrderCase{"SlovenianLetters", {"c", "cz", "č", "Č", "čz", "ć", "ćz", "d", "dz", "dž", "đ", "Đ", "e",
                                       "s", "sz", "š", "šz", "z", "zz", "ž"}},
        OrderCase{"SlovenianWords", {"cesta", "cvet", "čaj", "Čebula", "človek", "ćevapi", "dom", "džem", "đak",
                                     "sonce", "sveča", "šola", "zima", "zvezda", "žaba"}},
        OrderCase{"AccentsBreakTiesOnly", {"a", "á", "à", "ä", "ab", "ál", "b"}},
        OrderCase{"CaseBreaksTiesAfterAccents", {"a", "A", "á", "Á", "b", "B"}},
        OrderCase{"StrokeAndExpansions", {"ae", "æ", "af", "l", "ł", "Ł", "lm", "o", "ø", "Ø", "oz", "ss", "ß", "st"}},
        OrderCase{"SpacesPunctuationDigitsLetters", {" a", "_", "-", ",", "!", "?", ".", "(", "@", "&", "#", "+",
                                                     "$", "0", "1", "10", "2", "9", "a", "a b", "a-b", "ab"}},
        OrderCase{"NordicAndGerman", {"Aachen", "Ærø", "Ålborg", "Äpfel", "Bergen", "Öl", "Østerbro", "Zürich",
                                      "Þórshöfn"}},
        OrderCase{"LatinBeforeGreekBeforeCyrillicBeforeOthers", {"alfa", "zzz", "άλφα", "β", "абв", "й", "я",
                                                                  "אב", "漢"}}));

struct EqualCase {
  const char* a;
  const char* b;
};

TEST(Collation, IgnoresOnlyWhatTheCollationIgnores) {
  // The keys must match exactly, not only compare as 0, and the empty pair checks that an empty
  // text yields a valid key.
  const EqualCase cases[] = {
      {"Čaj", "C\xCC\x8C" "aj"},            // precomposed and decomposed
      {"ab", "a\xC2\xAD" "b"},               // soft hyphen
      {"ab", "a\xE2\x80\x8B" "b"},           // zero-width space
      {"Ćevapi", "C\xCC\x81" "evapi"},
      {"", ""}};
  for (const EqualCase& c : cases) {
    EXPECT_EQ(compareSl(c.a, c.b), 0) << c.a << " = " << c.b;
    EXPECT_EQ(collationKey(c.a), collationKey(c.b)) << c.a;
  }
}

TEST(Collation, ContractsTheCaronAcrossAnUnrelatedMark) {
  // c + cedilla + caron is č with a cedilla: after every plain c word.
  EXPECT_EQ(compareSl("c\xCC\xA7\xCC\x8C", "cz"), 1);
  EXPECT_EQ(compareSl("c\xCC\xA7\xCC\x8C", "d"), -1);
  // c + caron + cedilla has the same canonical form.
  EXPECT_EQ(compareSl("c\xCC\x8C\xCC\xA7", "c\xCC\xA7\xCC\x8C"), 0);
}

TEST(Collation, SortKeepsTheOrderOfEqualTexts) {
  // The two spellings of the same word have equal keys, so they keep their input order behind "a"
  // and "b".
  const std::vector<std::string> input = {"b", "C\xCC\x8C" "aj", "a", "Čaj"};
  const std::vector<std::string> sorted = sortSl(input);
  EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "C\xCC\x8C" "aj", "Čaj"}));
}

TEST(Collation, OrdersIllFormedTextWithoutFailing) {
  EXPECT_EQ(compareSl("a\xFF", "a\xFE"), 0);  // both decode to a + U+FFFD
  // The replacement character does not outweigh the first primary: "a" still decides against "b".
  EXPECT_EQ(compareSl("a\xFF", "b"), -1);
}

}  // namespace
}  // namespace nuvra::kernel
