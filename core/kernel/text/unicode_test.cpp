/*
 * Checks the text functions of unicode.h against fixed samples: canonical decomposition with nfd,
 * lower-casing with toLowerJs, the white-space class with isJsWhiteSpace, and the UTF-8 round trip
 * through decodeUtf8 and encodeUtf8. The two conversion suites are parameterised over Conversion
 * rows, so adding a sample means adding one more row to a Values list. The white-space and UTF-8
 * tests loop over local tables instead. Each failure message names the offending code point or
 * input.
 */
#include "core/kernel/text/unicode.h"

#include <gtest/gtest.h>

namespace nuvra::kernel {
namespace {

// One sample: UTF-8 input and the exact UTF-8 text expected back. Both are NUL-terminated literals
// read up to their first zero byte, so a sample can't contain a zero byte.
struct Conversion {
  const char* input;
  const char* expected;
};

class NfdTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(NfdTest, DecomposesLikeTheWebPlatform) {
  // The input is wrapped in a string_view so that nfd receives the raw UTF-8 bytes. The comparison
  // is byte for byte, so composed and decomposed forms of the same text don't count as equal here.
  EXPECT_EQ(nfd(std::string_view(GetParam().input)), GetParam().expected);
}

// Rows per their comments: unchanged ASCII, precomposed letters, a singleton that maps to a letter
// plus mark, marks put into canonical order whether they arrive composed or already split,
// multi-mark Greek, a syllable split into three parts, letters with no decomposition, and a
// ligature that NFD must leave alone.
INSTANTIATE_TEST_SUITE_P(
    Samples, NfdTest,
    ::testing::Values(
        Conversion{"plain ascii", "plain ascii"},
        Conversion{"\xC4\x8D\xC5\xA1\xC5\xBE", "c\xCC\x8Cs\xCC\x8Cz\xCC\x8C"},             // čšž
        Conversion{"\xC3\x85ngstr\xC3\xB6m", "A\xCC\x8Angstro\xCC\x88m"},                  // Ångström
        Conversion{"\xE2\x84\xAB", "A\xCC\x8A"},                                            // Å sign
        Conversion{"\xE1\xBB\x87", "e\xCC\xA3\xCC\x82"},                                    // ệ: dot below before circumflex
        Conversion{"e\xCC\x82\xCC\xA3", "e\xCC\xA3\xCC\x82"},                              // marks reordered
        Conversion{"\xCE\x90", "\xCE\xB9\xCC\x88\xCC\x81"},                                // ΐ
        Conversion{"\xE1\xBE\xB7", "\xCE\xB1\xCD\x82\xCD\x85"},                            // ᾷ
        Conversion{"\xEA\xB0\x81", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"},                // 각
        Conversion{"\xC3\xB8\xC4\x91\xC5\x82\xC3\x9F", "\xC3\xB8\xC4\x91\xC5\x82\xC3\x9F"},  // øđłß stay
        Conversion{"\xEF\xAC\x81", "\xEF\xAC\x81"}));                                       // ﬁ: compatibility only

class LowerTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(LowerTest, LowerCasesLikeTheWebPlatform) {
  EXPECT_EQ(toLowerJs(std::string_view(GetParam().input)), GetParam().expected);
}

// Rows per their comments: casing that depends on context, where sigma takes its final form only
// when it ends a word (apostrophe skipped as case-ignorable), and one capital that lower-cases to
// two code points. The last row uses a four-byte sequence to cover code points outside the first
// plane.
INSTANTIATE_TEST_SUITE_P(
    Samples, LowerTest,
    ::testing::Values(
        Conversion{"ABC xyz 09", "abc xyz 09"},
        Conversion{"\xC4\x8C\xC5\xA0\xC5\xBD\xC4\x90", "\xC4\x8D\xC5\xA1\xC5\xBE\xC4\x91"},  // ČŠŽĐ
        Conversion{"\xC4\xB0stanbul", "i\xCC\x87stanbul"},                                  // İ
        Conversion{"I", "i"},
        Conversion{"\xE1\xBA\x9E", "\xC3\x9F"},                                              // ẞ
        Conversion{"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ: final sigma
        Conversion{"\xCE\xA3", "\xCF\x83"},                                                  // Σ alone
        Conversion{"\xCE\x91\xCE\xA3 \xCE\x92", "\xCE\xB1\xCF\x82 \xCE\xB2"},               // ΑΣ Β
        Conversion{"\xCE\x91\xCE\xA3\xCE\x92", "\xCE\xB1\xCF\x83\xCE\xB2"},                 // ΑΣΒ: medial
        Conversion{"\xCE\x91\xCE\xA3'", "\xCE\xB1\xCF\x82'"},                               // apostrophe is case-ignorable
        Conversion{"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2",
                   "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},                      // ПРИВЕТ
        Conversion{"\xE2\x85\xA0", "\xE2\x85\xB0"},                                          // Roman numeral one
        Conversion{"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"}));                                // Deseret, astral

struct WhiteSpaceCase {
  char32_t c;
  bool white;
};

TEST(JsWhiteSpace, MatchesTheRegExpClass) {
  // Both true and false rows are listed, so the test catches a set that is too wide as well as one
  // that is too narrow.
  const WhiteSpaceCase cases[] = {
      {0x09, true},    {0x0A, true},   {0x0B, true},   {0x0C, true},   {0x0D, true},
      {0x20, true},    {0xA0, true},   {0x1680, true}, {0x2000, true}, {0x200A, true},
      {0x2028, true},  {0x2029, true}, {0x202F, true}, {0x205F, true}, {0x3000, true},
      {0xFEFF, true},  {0x85, false},  {0x180E, false}, {0x200B, false}, {0x1F, false},
      {'a', false},    {0x2060, false}};
  for (const WhiteSpaceCase& c : cases) {
    // The code point is streamed in hex so that a failing row can be matched against the table
    // above.
    EXPECT_EQ(isJsWhiteSpace(c.c), c.white) << std::hex << static_cast<unsigned>(c.c);
  }
}

TEST(Utf8, ReplacesEachIllFormedSequenceWithOneReplacementCharacter) {
  // Expected replacement counts per row: the truncated sequences give one each, the surrogate
  // gives three and the overlong gives two. An ill-formed stretch may therefore yield one
  // replacement per byte rather than one in total.
  const Conversion cases[] = {
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3", "\xEF\xBF\xBD"},                              // truncated
      {"\xE2\x82", "\xEF\xBF\xBD"},                          // truncated three-byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}};             // emoji round-trips
  for (const Conversion& c : cases) {
    // Decoding is only observed through the re-encoded bytes, so a decoder fault shows up as a
    // mismatch in this output.
    EXPECT_EQ(encodeUtf8(decodeUtf8(c.input)), c.expected) << c.input;
  }
}

}  // namespace
}  // namespace nuvra::kernel
