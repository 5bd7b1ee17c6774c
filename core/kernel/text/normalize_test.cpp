/*
 * Tests normalizeText and slugify against tables of input and expected output, then checks that
 * normalizeCodePoints reports where each output code point came from. Byte escapes are split into
 * adjacent literals so that a following letter such as e, a or d is not read as part of the hex
 * escape.
 */
#include "core/kernel/text/normalize.h"

#include <string>

#include <gtest/gtest.h>

namespace nuvra::kernel {
namespace {

struct Conversion {
  const char* input;
  const char* expected;
};

class NormalizeTextTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(NormalizeTextTest, Normalizes) {
  EXPECT_EQ(normalizeText(GetParam().input), GetParam().expected);
}

// The Greek case needs toLowerJs to see the whole text: the last capital sigma follows a cased
// letter with nothing after, so it takes the final form. NBSP, U+2028, the ideographic space and
// the BOM all pass isJsWhiteSpace, while U+200B lies just past the U+2000-U+200A range.
INSTANTIATE_TEST_SUITE_P(
    Samples, NormalizeTextTest,
    ::testing::Values(
        Conversion{"", ""},
        Conversion{"  Plan  the\tTrip \n", "plan the trip"},
        Conversion{"\xC4\x8C" "ebula \xC5\xA0" "ola \xC5\xBD" "aba", "cebula sola zaba"},          // Čebula Šola Žaba
        Conversion{"Stra\xC3\x9F" "e & Caf\xC3\xA9", "strasse & cafe"},                            // Straße & Café
        Conversion{"\xC4\x90uro \xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x98resund", "duro lodz oresund"},  // Đuro Łódź Øresund
        Conversion{"Cafe\xCC\x81", "cafe"},                                                        // already decomposed
        Conversion{"\xC4\xB0stanbul", "istanbul"},                                                 // İ loses its dot
        Conversion{"\xE1\xBB\x86 Vi\xE1\xBB\x87t", "e viet"},                                      // Ệ Việt
        Conversion{"a\xC2\xA0" "b\xE2\x80\xA8" "c\xE3\x80\x80" "d\xEF\xBB\xBF", "a b c d"},        // NBSP, U+2028, ideographic, BOM
        Conversion{"a\xE2\x80\x8B" "b", "a\xE2\x80\x8B" "b"},                                      // zero-width space is not white
        Conversion{"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},        // ΟΔΟΣ
        Conversion{"\xE1\xBA\x9E", "\xC3\x9F"},                                                    // ẞ lower-cases to ß after the ß rule
        Conversion{"\xEF\xAC\x81" "le", "\xEF\xAC\x81" "le"}));                                    // ﬁ is not decomposed canonically

struct SlugCase {
  std::string input;
  std::size_t maxLength;
  std::string expected;
};

class SlugifyTest : public ::testing::TestWithParam<SlugCase> {};

TEST_P(SlugifyTest, MakesSlugs) {
  EXPECT_EQ(slugify(GetParam().input, GetParam().maxLength), GetParam().expected);
}

// Traces: "abc def" with 4 becomes "abc-def", is cut to "abc-", then loses the dash; with 0 the
// cut empties the slug, giving "untitled"; the Cyrillic letters fall outside [a-z0-9], and that
// leading run adds no dash because the slug is still empty.
INSTANTIATE_TEST_SUITE_P(
    Samples, SlugifyTest,
    ::testing::Values(
        SlugCase{"Stra\xC3\x9F" "e & Caf\xC3\xA9", 60, "strasse-cafe"},
        SlugCase{"\xC4\x91uro \xC5\x82\xC3\xB3" "d\xC5\xBA \xC3\xB8", 60, "duro-lodz-o"},
        SlugCase{"!!!", 60, "untitled"},
        SlugCase{"", 60, "untitled"},
        SlugCase{"  --Hello,   World!--  ", 60, "hello-world"},
        SlugCase{"R&D", 60, "r-d"},
        SlugCase{"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 2024", 60, "2024"},           // Привет 2024
        SlugCase{"abc def", 4, "abc"},                                                            // cut leaves a '-'
        SlugCase{"abcdef", 3, "abc"},
        SlugCase{"abc", 0, "untitled"}));

// Words of two to five letters put the 60-character cut at different places in the word-and-dash
// pattern; for "ab" the slug repeats "ab-", so its 60th character is a dash that gets popped,
// leaving 59.
TEST(Slugify, LongTitleGivesAtMostSixtyCharactersNeverEndingInADash) {
  const std::string words[] = {"ab", "abc", "abcd", "abcde"};
  for (const std::string& word : words) {
    std::string title;
    while (title.size() < 100) title += word + " ";
    title.resize(100);
    const std::string slug = slugify(title);
    EXPECT_LE(slug.size(), 60u) << title;
    EXPECT_NE(slug.back(), '-') << title;
    EXPECT_EQ(slug.front(), 'a') << title;
  }
}

// Expected origins: the two leading spaces are trimmed, so nothing traces to 0 or 1; the inner
// space takes the index of the first white-space code point in its run (3); both s trace to ß at
// 4.
TEST(NormalizeCodePoints, TracesEveryOutputToItsSource) {
  // "Ǆ ß" : Ǆ decomposes to D Ž→ D Z caron; ß expands to two letters.
  const std::u32string input = U"  \u01C4 \u00DF";
  std::vector<std::uint32_t> origins;
  const std::u32string out = normalizeCodePoints(input, &origins);
  EXPECT_EQ(out, U"\u01C6 ss");
  EXPECT_EQ(origins, (std::vector<std::uint32_t>{2, 3, 4, 4}));
}

}  // namespace
}  // namespace nuvra::kernel
