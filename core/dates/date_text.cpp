/*
 * Byte-level text helpers for the date code. They detect and trim blanks, including the two-byte
 * no-break space, check digits and read their values, decode and encode UTF-8, and map case
 * through small tables for Latin, Greek and Cyrillic letters. lower() takes an all-ASCII fast
 * path; otherwise it decodes, maps each code point through lowerCase and encodes again. Nothing is
 * kept between calls.
 */
#include "core/dates/date_text.h"

namespace nuvra::todos::date_text {

// width is written only on a true return; callers advance by it, 1 for an ASCII blank and 2 for
// the no-break space.
bool isBlankAt(std::string_view text, std::size_t at, std::size_t* width) {
  if (at >= text.size()) return false;
  const char c = text[at];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
    *width = 1;
    return true;
  }
  // U+00A0 no-break space, as pasted from other programs.
  if (static_cast<unsigned char>(c) == 0xC2 && at + 1 < text.size() &&
      static_cast<unsigned char>(text[at + 1]) == 0xA0) {
    *width = 2;
    return true;
  }
  return false;
}

std::string_view trim(std::string_view text) {
  std::size_t width = 0;
  std::size_t begin = 0;
  while (isBlankAt(text, begin, &width)) begin += width;
  std::size_t end = text.size();
  // Trailing blanks are matched from the end, so the no-break space is recognised by its last byte
  // 0xA0 with 0xC2 before it. The end >= begin + 2 test keeps both bytes inside the part being
  // kept.
  while (end > begin) {
    const char last = text[end - 1];
    if (last == ' ' || last == '\t' || last == '\n' || last == '\r' || last == '\f' || last == '\v') {
      --end;
    } else if (end >= begin + 2 && static_cast<unsigned char>(text[end - 2]) == 0xC2 &&
               static_cast<unsigned char>(last) == 0xA0) {
      end -= 2;
    } else {
      break;
    }
  }
  // Returns a view into text, so it must not outlive the caller's string.
  return text.substr(begin, end - begin);
}

// Trims, then turns each run of blanks, whether ASCII or no-break, into a single ' ': "a", three
// blanks, "b" becomes "a b".
std::string collapseBlanks(std::string_view text) {
  const std::string_view trimmed = trim(text);
  std::string out;
  out.reserve(trimmed.size());
  std::size_t i = 0;
  while (i < trimmed.size()) {
    std::size_t width = 0;
    if (isBlankAt(trimmed, i, &width)) {
      while (isBlankAt(trimmed, i, &width)) i += width;
      out.push_back(' ');
    } else {
      out.push_back(trimmed[i++]);
    }
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isDigits(std::string_view text, std::size_t min, std::size_t max) {
  if (text.size() < min || text.size() > max) return false;
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Handles no sign and no overflow; every call in calendar.cpp passes two or four characters
// already checked with isDigits.
int digitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Each invalid byte becomes one U+FFFD and decoding resumes at the next byte. A truncated
// three-byte sequence therefore gives one replacement per byte, since its continuation bytes match
// no lead pattern.
std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      len = 1;
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
      len = 2;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07;
    }
    bool ok = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (b & 0x3F);
      }
    }
    // Three- and four-byte results are refused when a shorter form would do, when they fall in the
    // surrogate range, or when they are above 0x10FFFF.
    if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
               (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) {
      ok = false;
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

// Picks the 1- to 4-byte form by the size of cp alone.
std::string encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

std::string encode(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) out += encode(cp);
  return out;
}

namespace {

// Latin Extended-A pairs upper/lower as even/odd, except in the two runs
// 0x139..0x148 and 0x179..0x17E where the upper-case letter is odd.
bool oddUpperRun(char32_t cp) {
  return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
}

}  // namespace

// Examples: 0x100 is even and gives 0x101; 0x139 lies in an odd run and gives 0x13A; 0x138, 0x149
// and 0x17F have no pair and stay as they are.
char32_t lowerCase(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp < 0xC0) return cp;
  // 0xC0..0xDE shift by 0x20 except 0xD7, which isLetter also excludes.
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 0x20;
  if (cp >= 0x100 && cp <= 0x17F) {
    if (cp == 0x130) return 'i';
    // 0x178 pairs with 0xFF outside its block, matching upperCase(0xFF).
    if (cp == 0x178) return 0xFF;
    if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    if (oddUpperRun(cp)) return (cp % 2 == 1) ? cp + 1 : cp;
    return (cp % 2 == 0) ? cp + 1 : cp;
  }
  // 0x3A2 is excluded, so it is not shifted to 0x3C2.
  if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 0x20;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  // 0x400..0x40F sit 0x50 below their lower forms, unlike 0x410..0x42F, which sit 0x20 below.
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  return cp;
}

char32_t upperCase(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp < 0xE0) return cp;
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 0x20;
  if (cp == 0xFF) return 0x178;
  if (cp >= 0x100 && cp <= 0x17F) {
    if (cp == 0x131) return 'I';
    if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    if (oddUpperRun(cp)) return (cp % 2 == 0) ? cp - 1 : cp;
    return (cp % 2 == 1) ? cp - 1 : cp;
  }
  // 0x3C2 and 0x3C3 both map up to 0x3A3.
  if (cp == 0x3C2) return 0x3A3;
  if (cp >= 0x3B1 && cp <= 0x3CB) return cp - 0x20;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  return cp;
}

std::string lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  // Pure ASCII is mapped byte for byte without decoding.
  if (ascii) {
    for (char c : text) out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
    return out;
  }
  // This path replaces invalid bytes with U+FFFD, so the output can differ from the input by more
  // than case.
  for (char32_t cp : decode(text)) out += encode(lowerCase(cp));
  return out;
}

// Recognises only the listed blocks, from ASCII and Latin up to 0x24F through Greek, Cyrillic,
// Hebrew, Arabic, kana, CJK and Hangul ranges; anything else returns false.
bool isLetter(char32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return true;
  if (cp == 0xAA || cp == 0xB5 || cp == 0xBA) return true;
  if (cp >= 0xC0 && cp <= 0x24F) return cp != 0xD7 && cp != 0xF7;
  if (cp >= 0x370 && cp <= 0x3FF) return cp != 0x375 && cp != 0x37E && cp != 0x384 && cp != 0x385 && cp != 0x387;
  if (cp >= 0x400 && cp <= 0x481) return true;
  if (cp >= 0x48A && cp <= 0x52F) return true;
  if (cp >= 0x5D0 && cp <= 0x5EA) return true;
  if (cp >= 0x620 && cp <= 0x64A) return true;
  if (cp >= 0x1E00 && cp <= 0x1EFF) return true;
  if (cp >= 0x3041 && cp <= 0x3096) return true;
  if (cp >= 0x30A1 && cp <= 0x30FA) return true;
  if (cp >= 0x4E00 && cp <= 0x9FFF) return true;
  if (cp >= 0xAC00 && cp <= 0xD7A3) return true;
  return false;
}

// Works on raw bytes without decoding. A stray continuation byte counts as nothing here, whereas
// decode turns it into one U+FFFD.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) ++units;     // a lead byte or ASCII starts a code point
    if ((b & 0xF8) == 0xF0) ++units;     // four-byte sequences are surrogate pairs
  }
  return units;
}

}  // namespace nuvra::todos::date_text
