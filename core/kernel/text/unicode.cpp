/*
 * Implements UTF-8 decoding and encoding, UTF-16 length counting, the JavaScript white-space test,
 * canonical decomposition and JavaScript-style lower-casing on code-point strings. The string_view
 * overloads decode with decodeUtf8, work on the u32string and encode back with encodeUtf8. nfd
 * runs appendDecomposition per code point and only then orderMarks over the whole result, since a
 * run of marks can span several input code points. toLowerJs passes the full text to isFinalSigma
 * so a sigma's neighbours are visible.
 */
#include "core/kernel/text/unicode.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/kernel/text/unicode_tables.h"

namespace nuvra::kernel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Hangul syllables decompose arithmetically rather than by table: 19 leading, 21 vowel and 28
// trailing slots (trailing slot 0 meaning none) give 11172 syllables starting at U+AC00.
constexpr char32_t kHangulBase = 0xAC00;
constexpr char32_t kJamoLBase = 0x1100;
constexpr char32_t kJamoVBase = 0x1161;
constexpr char32_t kJamoTBase = 0x11A7;
constexpr char32_t kJamoVCount = 21;
constexpr char32_t kJamoTCount = 28;
constexpr char32_t kHangulCount = 19 * kJamoVCount * kJamoTCount;

}  // namespace

void appendDecomposition(std::u32string& out, char32_t c) {
  // Nothing below U+00C0 has a canonical decomposition, so ASCII and Latin-1 punctuation skip the
  // table lookup.
  if (c < 0xC0) {
    out.push_back(c);
    return;
  }
  if (c >= kHangulBase && c < kHangulBase + kHangulCount) {
    // Example: U+AC01 gives s = 1, so L = U+1100 (1 / 588 = 0), V = U+1161 ((1 % 588) / 28 = 0)
    // and, since 1 % 28 = 1, T = U+11A8.
    const char32_t s = c - kHangulBase;
    out.push_back(kJamoLBase + s / (kJamoVCount * kJamoTCount));
    out.push_back(kJamoVBase + (s % (kJamoVCount * kJamoTCount)) / kJamoTCount);
    if (s % kJamoTCount != 0) out.push_back(kJamoTBase + s % kJamoTCount);
    return;
  }
  const std::u32string_view d = unicode_tables::canonicalDecomposition(c);
  if (d.empty()) {
    out.push_back(c);
  } else {
    out.append(d);
  }
}

namespace {

// Canonical ordering: each run of non-starters is stably sorted by class.
void orderMarks(std::u32string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (unicode_tables::combiningClass(text[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && unicode_tables::combiningClass(text[end]) != 0) ++end;
    // Stable sorting keeps marks of equal class in their original order.
    if (end - i > 1) {
      std::stable_sort(text.begin() + i, text.begin() + end, [](char32_t a, char32_t b) {
        return unicode_tables::combiningClass(a) < unicode_tables::combiningClass(b);
      });
    }
    i = end;
  }
}

// Final_Sigma: a cased letter (skipping case-ignorables) before, and none after.
bool isFinalSigma(std::u32string_view text, std::size_t at) {
  bool casedBefore = false;
  // Counting down with i-- > 0 visits at-1 down to 0 without the unsigned index wrapping.
  for (std::size_t i = at; i-- > 0;) {
    if (unicode_tables::isCaseIgnorable(text[i])) continue;
    casedBefore = unicode_tables::isCased(text[i]);
    break;
  }
  if (!casedBefore) return false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (unicode_tables::isCaseIgnorable(text[i])) continue;
    return !unicode_tables::isCased(text[i]);
  }
  return true;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text, std::vector<std::size_t>* byteOffsets) {
  std::u32string out;
  out.reserve(text.size());
  if (byteOffsets != nullptr) byteOffsets->clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // The offset is recorded before decoding, so a U+FFFD gets the offset of the byte that started
    // it.
    if (byteOffsets != nullptr) byteOffsets->push_back(i);
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    std::size_t needed = 0;
    char32_t c = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      needed = 1;
      c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      needed = 2;
      c = b0 & 0x0F;
      // The narrowed second-byte ranges reject overlong forms (E0, F0), surrogates (ED) and values
      // past U+10FFFF (F4); bytes 80-C1 and F5-FF never start a sequence and each become one
      // U+FFFD.
      if (b0 == 0xE0) lower = 0xA0;
      if (b0 == 0xED) upper = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      needed = 3;
      c = b0 & 0x07;
      if (b0 == 0xF0) lower = 0x90;
      if (b0 == 0xF4) upper = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    ++i;
    bool ok = true;
    for (std::size_t k = 0; k < needed; ++k) {
      // On a bad or missing continuation byte the loop stops without consuming it, so that byte
      // starts the next code point: "\xE2\x82" then "a" gives U+FFFD then a.
      if (i >= n) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(text[i]);
      if (b < lower || b > upper) {
        ok = false;
        break;
      }
      lower = 0x80;
      upper = 0xBF;
      c = (c << 6) | (b & 0x3F);
      ++i;
    }
    out.push_back(ok ? c : kReplacement);
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Example for U+00E9: 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | 0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char byte : text) {
    if (byte < 0x80) {
      ++units;  // the common case stays a byte loop
    } else {
      // On the first non-ASCII byte the count restarts from zero over the decoded text, so each
      // U+FFFD counts one unit and astral code points count two.
      units = 0;
      for (char32_t c : decodeUtf8(text)) units += utf16Length(c);
      return units;
    }
  }
  return units;
}

// Empty text is blank, since the loop finds nothing to reject.
bool isBlank(std::string_view text) {
  for (char32_t c : decodeUtf8(text)) {
    if (!isJsWhiteSpace(c)) return false;
  }
  return true;
}

bool isJsWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::u32string nfd(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size() + text.size() / 4);
  for (char32_t c : text) appendDecomposition(out, c);
  orderMarks(out);
  return out;
}

std::string nfd(std::string_view text) { return encodeUtf8(nfd(decodeUtf8(text))); }

std::u32string toLowerJs(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(c >= 'A' && c <= 'Z' ? c + 32 : c);
    } else if (c == 0x130) {
      out.push_back(U'i');
      out.push_back(0x307);
    } else if (c == 0x3A3) {
      out.push_back(isFinalSigma(text, i) ? 0x3C2 : 0x3C3);
    } else {
      out.push_back(unicode_tables::simpleLower(c));
    }
  }
  return out;
}

char32_t lowerInContext(std::u32string_view text, std::size_t at) {
  const char32_t c = text[at];
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (c == 0x3A3) return isFinalSigma(text, at) ? 0x3C2 : 0x3C3;
  return unicode_tables::simpleLower(c);
}

std::string toLowerJs(std::string_view text) { return encodeUtf8(toLowerJs(decodeUtf8(text))); }

}  // namespace nuvra::kernel
