/*
 * Detects identity numbers in record text and refuses records that contain one. Each string is
 * decoded to code points; a lower-cased copy feeds the keyword scanners for passport, tax,
 * registration and key-style numbers, and the unfolded text feeds the upper-case VAT scan and the
 * checksummed personal-number scan. The scanners chain combinators (words, repeat, digitRun) that
 * pass sorted, duplicate-free sets of end positions from one step to the next. identityNumberField
 * walks a record's top-level fields depth first and names the first one that matches, and
 * checkIdentityNumbers reports that field through invalid with kIdNumbersMessage.
 */
#include "core/ops/identity_check.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

// The scanners work on code points. Each step takes the set of positions
// where a partial match may stand and returns the positions after the step,
// so every alternative and repetition is tried without backtracking.
using Positions = std::vector<std::size_t>;
using Text = std::u32string;

// Decodes UTF-8 by lead byte alone, without checking continuation bytes; a byte that starts no
// sequence, or a sequence cut off by the end of the input, becomes U+FFFD and consumes one byte,
// so decoding always moves forward.
Text decode(std::string_view s) {
  Text out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    out += cp;
    i += len;
  }
  return out;
}

// Simple lower-case folding for the Latin letters the patterns use.
char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Latin-1 capitals sit 32 below their small letters; 0xD7 is the multiplication sign and is left
  // alone.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // In these Latin Extended-A ranges the capital is the even code point and the small letter the
  // next one, so setting bit 0 folds: U+0160 becomes U+0161.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1u;
  // Here the capital is odd, so an odd code point moves up by one: U+017D becomes U+017E, and even
  // code points stay as they are.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c + 1 : c;
  return c;
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  if (c >= 0x250 && c <= 0x2C1) return true;
  if (c >= 0x370 && c <= 0x3FF) return c != 0x375 && c != 0x37E && c != 0x384 && c != 0x385 &&
                                       c != 0x387;
  if (c >= 0x400 && c <= 0x52F) return !(c >= 0x482 && c <= 0x489);
  if (c >= 0x531 && c <= 0x587) return true;
  if (c >= 0x5D0 && c <= 0x5EA) return true;
  if (c >= 0x620 && c <= 0x64A) return true;
  if (c >= 0x1E00 && c <= 0x1FFF) return true;
  if (c >= 0x3041 && c <= 0x30FF) return true;
  if (c >= 0x4E00 && c <= 0x9FFF) return true;
  if (c >= 0xAC00 && c <= 0xD7A3) return true;
  return false;
}

bool isSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isLetterOrDigit(char32_t c) { return isLetter(c) || isDigit(c); }

// Every combinator returns its positions sorted and without duplicates, which keeps the sets small
// as steps are chained.
void normalise(Positions& p) {
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
}

Positions unite(Positions a, const Positions& b) {
  a.insert(a.end(), b.begin(), b.end());
  normalise(a);
  return a;
}

// One of the literal words (already folded) at each position.
Positions words(const Text& t, const Positions& in, std::initializer_list<std::u32string_view> alts) {
  Positions out;
  for (std::size_t p : in) {
    for (auto alt : alts) {
      // Skips an alternative that would run past the end of the text, so equal never reads beyond
      // it.
      if (p + alt.size() > t.size()) continue;
      if (std::equal(alt.begin(), alt.end(), t.begin() + static_cast<std::ptrdiff_t>(p))) {
        out.push_back(p + alt.size());
      }
    }
  }
  normalise(out);
  return out;
}

// Between `min` and `max` characters satisfying `pred`.
template <typename Pred>
Positions repeat(const Text& t, const Positions& in, Pred pred, std::size_t min,
                 std::size_t max = static_cast<std::size_t>(-1)) {
  Positions out;
  for (std::size_t p : in) {
    std::size_t n = 0;
    std::size_t q = p;
    while (true) {
      // Records an end after every accepted count from min up, so with text "ab1", start 0,
      // isLetter and min 0 the result is {0, 1, 2}.
      if (n >= min) out.push_back(q);
      if (n == max || q >= t.size() || !pred(t[q])) break;
      ++q;
      ++n;
    }
  }
  normalise(out);
  return out;
}

// A digit followed by `min` to `max` further digits, each optionally preceded
// by one separator.
template <typename Sep>
Positions digitRun(const Text& t, const Positions& in, Sep sep, std::size_t min,
                   std::size_t max = static_cast<std::size_t>(-1)) {
  Positions current;
  for (std::size_t p : in) {
    // The first digit is required, so a start that does not sit on a digit drops out here.
    if (p < t.size() && isDigit(t[p])) current.push_back(p + 1);
  }
  normalise(current);
  Positions out;
  for (std::size_t n = 0; !current.empty(); ++n) {
    // After n extra digits, current holds the ends of runs with n + 1 digits; taxNumber's bounds
    // of 7 and 7 therefore accept exactly 8 digits.
    if (n >= min) out.insert(out.end(), current.begin(), current.end());
    if (n == max) break;
    Positions next;
    for (std::size_t p : current) {
      if (p < t.size() && isDigit(t[p])) next.push_back(p + 1);
      // A separator counts only when a digit follows it directly, so one separator at most stands
      // between two digits and a run never ends on one.
      if (p + 1 < t.size() && sep(t[p]) && isDigit(t[p + 1])) next.push_back(p + 2);
    }
    normalise(next);
    current = std::move(next);
  }
  normalise(out);
  return out;
}

Positions notFollowedByDigit(const Text& t, const Positions& in) {
  Positions out;
  for (std::size_t p : in) {
    // Keeps only ends with no digit right after them, so a match cannot be just the front of a
    // longer number.
    if (p >= t.size() || !isDigit(t[p])) out.push_back(p);
  }
  return out;
}

// True when neither neighbour of the span [start, end) is a letter or digit, treating the text
// edges as boundaries.
bool standsAlone(const Text& t, std::size_t start, std::size_t end) {
  return (start == 0 || !isLetterOrDigit(t[start - 1])) &&
         (end >= t.size() || !isLetterOrDigit(t[end]));
}

Positions allStarts(const Text& t) {
  Positions out(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) out[i] = i;
  return out;
}

Positions startsNotAfterLetterOrDigit(const Text& t) {
  Positions out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i == 0 || !isLetterOrDigit(t[i - 1])) out.push_back(i);
  }
  return out;
}

// "davčn…"/"matičn…" followed by " številk…" or " št".
Positions numberPhrase(const Text& t, const Positions& starts, std::u32string_view stem) {
  // The stem, the rest of that word, one space, then either the rest of the word starting with the
  // stem of the "številk" literal or the short form "št".
  Positions p = words(t, starts, {stem});
  p = repeat(t, p, isLetter, 0);
  p = words(t, p, {U" "});
  const Positions long_ = repeat(t, words(t, p, {U"številk"}), isLetter, 0);
  return unite(long_, words(t, p, {U"št"}));
}

// A standalone two-letter abbreviation such as DŠ or MŠ.
Positions abbreviation(const Text& t, std::u32string_view abbr) {
  Positions out;
  for (std::size_t p : words(t, startsNotAfterLetterOrDigit(t), {abbr})) {
    // The start position already rules out a letter or digit before the word; standsAlone adds the
    // same check after it.
    if (standsAlone(t, p - abbr.size(), p)) out.push_back(p);
  }
  return out;
}

bool isKeySeparator(char32_t c) {
  return isSpace(c) || c == '|' || c == ':' || c == '.' || c == '#' || c == '=' || c == '-';
}

Positions optionalSiPrefix(const Text& t, const Positions& in, bool spaceOnly) {
  // The result keeps the original positions and adds those after "si" with at most one separator,
  // so the prefix is optional.
  Positions si = words(t, in, {U"si"});
  Positions withSep = repeat(
      t, si, [spaceOnly](char32_t c) { return c == '-' || (spaceOnly ? c == ' ' : isSpace(c)); },
      0, 1);
  return unite(in, withSep);
}

bool passportNumber(const Text& t) {
  // Any of the keywords, the rest of the word, optionally whitespace and a number label, an
  // optional dot, spaces, an optional ':' or '#' with spaces, up to two ASCII letters, at most one
  // whitespace, then 6 to 9 digits.
  Positions p = words(t, allStarts(t),
                      {U"passport", U"potni list", U"potnega list", U"osebna izkaznic",
                       U"osebne izkaznic", U"id-card", U"id card", U"identity card"});
  p = repeat(t, p, isLetter, 0);
  Positions label = repeat(t, p, isSpace, 1);
  label = words(t, label, {U"no", U"number", U"št", U"številka"});
  p = unite(p, label);
  p = repeat(t, p, [](char32_t c) { return c == '.'; }, 0, 1);
  p = repeat(t, p, isSpace, 0);
  Positions mark = repeat(t, repeat(t, p, [](char32_t c) { return c == ':' || c == '#'; }, 1, 1),
                          isSpace, 0);
  p = unite(p, mark);
  p = repeat(t, p, [](char32_t c) { return c >= 'a' && c <= 'z'; }, 0, 2);
  p = repeat(t, p, isSpace, 0, 1);
  p = digitRun(t, p, isSpace, 5, 8);
  return !notFollowedByDigit(t, p).empty();
}

bool taxNumber(const Text& t) {
  // The phrase, the standalone abbreviation and the English or ID-style keys are united, and then
  // key separators, an optional "si" and exactly 8 digits separated by spaces or dots must follow.
  Positions p = unite(numberPhrase(t, allStarts(t), U"davčn"), abbreviation(t, U"dš"));
  p = unite(p, words(t, allStarts(t),
                     {U"id za ddv", U"vat id", U"tax number", U"tax no"}));
  Positions taxId = words(t, allStarts(t), {U"tax"});
  taxId = repeat(t, taxId, [](char32_t c) { return isSpace(c) || c == '_' || c == '-'; }, 0, 1);
  p = unite(p, words(t, taxId, {U"id"}));
  p = repeat(t, p, isKeySeparator, 0);
  p = optionalSiPrefix(t, p, false);
  p = digitRun(t, p, [](char32_t c) { return isSpace(c) || c == '.'; }, 7, 7);
  return !notFollowedByDigit(t, p).empty();
}

bool registrationNumber(const Text& t) {
  Positions p = unite(numberPhrase(t, allStarts(t), U"matičn"), abbreviation(t, U"mš"));
  p = unite(p, words(t, allStarts(t), {U"registration number", U"reg. no"}));
  p = repeat(t, p, isKeySeparator, 0);
  // Bounds of 6 and 9 extra digits mean 7 to 10 digits in all.
  p = digitRun(t, p, [](char32_t c) { return isSpace(c) || c == '.'; }, 6, 9);
  return !notFollowedByDigit(t, p).empty();
}

// "SI" and eight digits, upper-case only.
bool vatIdentifier(const Text& raw) {
  Positions p;
  for (std::size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] == 'S' && raw[i + 1] == 'I' && (i == 0 || !isLetterOrDigit(raw[i - 1]))) {
      p.push_back(i + 2);
    }
  }
  p = repeat(raw, p, [](char32_t c) { return isSpace(c) || c == '-'; }, 0, 1);
  p = repeat(raw, p, isDigit, 8, 8);
  return !notFollowedByDigit(raw, p).empty();
}

bool numberAfterKey(const Text& t) {
  const Positions starts = startsNotAfterLetterOrDigit(t);
  Positions p = words(t, starts, {U"taxno", U"regno", U"taxid"});
  p = unite(p, repeat(t, words(t, starts, {U"davčn", U"matičn"}), isLetter, 0));
  p = repeat(t, p, [](char32_t c) {
    return isSpace(c) || c == '"' || c == '\'' || c == '`' || c == ':' || c == '=' || c == '|';
  }, 0);
  p = optionalSiPrefix(t, p, true);
  // Five or more digits, separated only by single plain spaces; with no upper bound the longest
  // run is always among the ends, so no follow-up digit check is applied.
  p = digitRun(t, p, [](char32_t c) { return c == ' '; }, 4);
  return !p.empty();
}

bool personalNumber(const Text& t) {
  for (std::size_t start = 0; start < t.size(); ++start) {
    // Starts only at the first digit of a run, so each run is tried once from its beginning.
    if (!isDigit(t[start]) || (start > 0 && isDigit(t[start - 1]))) continue;
    std::string digits(1, static_cast<char>(t[start]));
    std::size_t p = start + 1;
    // Gathers up to 13 digits and allows one space or hyphen between two digits; the separators
    // are not copied into digits.
    while (digits.size() < 13) {
      if (p < t.size() && isDigit(t[p])) {
        digits += static_cast<char>(t[p]);
        p += 1;
      } else if (p + 1 < t.size() && (t[p] == ' ' || t[p] == '-') && isDigit(t[p + 1])) {
        digits += static_cast<char>(t[p + 1]);
        p += 2;
      } else {
        break;
      }
    }
    // Exactly 13 digits with no digit directly after them, and the checksum must hold.
    if (digits.size() == 13 && (p >= t.size() || !isDigit(t[p])) && isValidEmso(digits)) {
      return true;
    }
  }
  return false;
}

// Walks arrays and object values depth first and tests only strings; numbers, booleans, null and
// nested object keys are never tested.
const Json* findFirstMatch(const Json& value) {
  if (value.is_string()) {
    return containsIdentityNumber(value.get_ref<const std::string&>()) ? &value : nullptr;
  }
  if (value.is_array() || value.is_object()) {
    for (const auto& item : value) {
      if (const Json* hit = findFirstMatch(item)) return hit;
    }
  }
  return nullptr;
}

}  // namespace

// Needs 13 ASCII digits, a day of 01 to 31 and a month of 01 to 12 in the first four digits, and a
// last digit equal to the weighted check.
bool isValidEmso(std::string_view digits) {
  if (digits.size() != 13) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  const int day = (digits[0] - '0') * 10 + (digits[1] - '0');
  const int month = (digits[2] - '0') * 10 + (digits[3] - '0');
  if (day < 1 || day > 31 || month < 1 || month > 12) return false;
  static constexpr int kWeights[12] = {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += kWeights[i] * (digits[static_cast<std::size_t>(i)] - '0');
  // For 0101000000001 the weighted sum is 1·6 + 1·4 = 10, and 11 - 10 % 11 gives 1, which equals
  // the last digit; a remainder of 0 gives check 0, and a remainder of 1 gives 10, which no digit
  // can match.
  int check = 11 - sum % 11;
  if (check == 11) check = 0;
  if (check == 10) return false;
  return check == digits[12] - '0';
}

bool containsIdentityNumber(std::string_view text) {
  const Text raw = decode(text);
  Text folded = raw;
  for (char32_t& c : folded) c = fold(c);
  // Runs the keyword scanners on the folded copy and the VAT and personal-number scanners on the
  // raw text, stopping at the first scanner that matches.
  return passportNumber(folded) || taxNumber(folded) || registrationNumber(folded) ||
         vatIdentifier(raw) || numberAfterKey(folded) || personalNumber(raw);
}

std::optional<std::string> identityNumberField(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  const auto type = record.find("type");
  // An org record may carry its own tax number, so its top-level taxId field is not scanned.
  const bool org = type != record.end() && *type == "org";
  for (const auto& [key, value] : record.items()) {
    if (org && key == "taxId") continue;
    // Returns the first top-level key, in the object's iteration order, whose value holds a match
    // anywhere inside it.
    if (findFirstMatch(value) != nullptr) return key;
  }
  return std::nullopt;
}

void checkIdentityNumbers(const Json& record) {
  if (auto field = identityNumberField(record)) {
    invalid(std::string(kIdNumbersMessage), *field);
  }
}

}  // namespace nuvra::ops
