/*
 * Builds and checks base-62 rank keys whose plain byte order is list order. The head letter of a
 * key fixes the length of its integer part. 'a' to 'z' give 2 to 27 characters going up, and 'Z'
 * down to 'A' give 2 to 27 going down, so "Zz" < "a0" < "az" < "b00". rankBetween first tries to
 * step an integer part with incrementRankInteger or decrementRankInteger. Otherwise it falls back
 * to midpoint on the fraction, and checked refuses results longer than kMaxRankLength.
 * rankNBetween builds many keys by calling rankBetween recursively.
 */
#include "core/todos/rank.h"

#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

// Count of digit values; midpoint also uses it as the value one past 'z' when there is no upper
// bound.
constexpr int kBase = 62;
// The smallest integer part: head "A" and 26 zero digits. It stays unused so
// that there is always room before every key.
const std::string kSmallestInteger = "A" + std::string(26, '0');

// The three ranges rise in ASCII in the same order as kRankDigits, so comparing digit characters
// compares their values.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return -1;
}

// Expects 0 to 61; nothing here checks the range.
char digitAt(int value) { return kRankDigits[static_cast<std::size_t>(value)]; }

// Length of the integer part that a head letter announces; 0 for no head.
std::size_t integerLength(char head) {
  // For example 'a' gives 2 ("a0"), 'c' gives 4 ("c000"), 'Z' gives 2 and 'A' gives 27.
  if (head >= 'a' && head <= 'z') return static_cast<std::size_t>(head - 'a' + 2);
  if (head >= 'A' && head <= 'Z') return static_cast<std::size_t>('Z' - head + 2);
  return 0;
}

// Both read key[0], so the key must not be empty; rankBetween calls them only on keys that passed
// requireValid.
std::string_view integerPart(std::string_view key) { return key.substr(0, integerLength(key[0])); }
std::string_view fractionPart(std::string_view key) { return key.substr(integerLength(key[0])); }

// A fraction strictly between a and b (b absent means the end of the digits).
std::string midpoint(std::string_view a, std::optional<std::string_view> upper) {
  bool hasB = upper.has_value();
  std::string_view b = hasB ? *upper : std::string_view();
  std::string prefix;
  while (true) {
    if (hasB) {
      std::size_t n = 0;
      while (n < b.size() && (n < a.size() ? a[n] : '0') == b[n]) ++n;
      if (n > 0) {
        prefix.append(b.substr(0, n));
        a = n < a.size() ? a.substr(n) : std::string_view();
        b = b.substr(n);
        continue;
      }
    }
    const int da = a.empty() ? 0 : digitValue(a[0]);
    const int db = hasB && !b.empty() ? digitValue(b[0]) : kBase;
    // Rounding up means an empty a with no bound yields 'V' (31), not 'U'.
    if (db - da > 1) {
      prefix.push_back(digitAt((da + db + 1) / 2));
      return prefix;
    }
    // A gap of exactly one: prefix plus b[0] is above a because da < db, and below b because b has
    // more digits after that one.
    if (hasB && b.size() > 1) {
      prefix.push_back(b[0]);
      return prefix;
    }
    // With no room at this digit, a's digit (or '0' once a has run out) is kept. Anything appended
    // after it stays below b, so the upper bound is dropped.
    prefix.push_back(a.empty() ? '0' : a[0]);
    a = a.empty() ? std::string_view() : a.substr(1);
    hasB = false;
  }
}

// Refuses results longer than kMaxRankLength (64) with an `invalid` error.
std::string checked(std::string key) {
  if (key.size() > kMaxRankLength) {
    ops::invalid("This position is too crowded. Move a neighbouring todo first.");
  }
  return key;
}

// An absent bound is always accepted.
void requireValid(std::optional<std::string_view> key) {
  if (key.has_value() && !isValidRank(*key)) ops::invalid("Invalid rank key");
}

}  // namespace

// Needs a non-empty key of rank digits, at most 64 long, with a letter head and at least as many
// characters as that head announces.
bool isValidRank(std::string_view key) {
  if (key.empty() || key.size() > kMaxRankLength) return false;
  for (char c : key) {
    if (digitValue(c) < 0) return false;
  }
  const std::size_t length = integerLength(key[0]);
  if (length == 0 || key.size() < length) return false;
  // No key sorts between "a0V" and "a0V0", so a fraction ending in '0' is refused.
  if (key.size() > length && key.back() == '0') return false;
  // Only the bare reserved integer is refused; with a fraction after it, it is valid.
  return key != kSmallestInteger;
}

std::string defaultRank(std::string_view id) {
  const std::size_t colon = id.find(':');
  const std::string_view suffix = colon == std::string_view::npos ? id : id.substr(colon + 1);
  std::string body;
  // One "0" per UTF-16 code unit of a character outside the rank digits, so
  // the key matches what the page derives from the same identifier.
  for (std::size_t i = 0; i < suffix.size() && body.size() < 26; ++i) {
    const auto byte = static_cast<unsigned char>(suffix[i]);
    if (byte < 0x80) {
      body.push_back(digitValue(suffix[i]) >= 0 ? suffix[i] : '0');
    } else if ((byte & 0xC0) != 0x80) {
      body.push_back('0');
      if ((byte & 0xF8) == 0xF0 && body.size() < 26) body.push_back('0');
    }
  }
  body.resize(26, '0');
  return "a0" + body + "V";
}

// Adds one with carry from the last digit. When every digit was 'z', the head moves on: "az" gives
// "b00", "Yzz" gives "Z0", and "Zz" gives "a0". A 'z' head of all 'z' has no successor.
std::optional<std::string> incrementRankInteger(std::string_view integer) {
  const char head = integer[0];
  std::string digits(integer.substr(1));
  bool carry = true;
  for (std::size_t i = digits.size(); i-- > 0 && carry;) {
    const int d = digitValue(digits[i]);
    if (d == kBase - 1) {
      digits[i] = '0';
    } else {
      digits[i] = digitAt(d + 1);
      carry = false;
    }
  }
  if (!carry) return std::string(1, head) + digits;
  if (head == 'Z') return std::string("a0");
  if (head == 'z') return std::nullopt;
  const char next = static_cast<char>(head + 1);
  // Lowercase heads gain a digit per letter and uppercase ones lose one. After a full carry every
  // digit is '0', so adding or dropping a '0' gives the smallest integer of the new length.
  if (next > 'a') {
    digits.push_back('0');
  } else {
    digits.pop_back();
  }
  return std::string(1, next) + digits;
}

// Mirrors incrementRankInteger with borrow: "b00" gives "az", "Z0" gives "Yzz", "a0" gives "Zz",
// and an all-zero 'A' integer has no predecessor.
std::optional<std::string> decrementRankInteger(std::string_view integer) {
  const char head = integer[0];
  std::string digits(integer.substr(1));
  bool borrow = true;
  for (std::size_t i = digits.size(); i-- > 0 && borrow;) {
    const int d = digitValue(digits[i]);
    if (d == 0) {
      digits[i] = 'z';
    } else {
      digits[i] = digitAt(d - 1);
      borrow = false;
    }
  }
  if (!borrow) return std::string(1, head) + digits;
  if (head == 'a') return std::string("Zz");
  if (head == 'A') return std::nullopt;
  const char previous = static_cast<char>(head - 1);
  if (previous < 'Z') {
    digits.push_back('z');
  } else {
    digits.pop_back();
  }
  return std::string(1, previous) + digits;
}

std::string rankBetween(std::optional<std::string_view> lower,
                        std::optional<std::string_view> upper) {
  requireValid(lower);
  requireValid(upper);
  // Reversed or equal bounds drop upper, so "a1","a1" gives "a2".
  if (lower.has_value() && upper.has_value() && *lower >= *upper) upper.reset();
  if (!lower.has_value() && !upper.has_value()) return "a0";
  if (!lower.has_value()) {
    const std::string_view integer = integerPart(*upper);
    const std::string_view fraction = fractionPart(*upper);
    // Nothing lies below this integer, so the key goes inside its fraction, which isValidRank
    // guarantees is not empty.
    if (integer == kSmallestInteger) return checked(std::string(integer) + midpoint("", fraction));
    // A bare integer sorts before the same integer with a fraction, so upper "a0V" gives "a0".
    if (integer.size() < upper->size()) return std::string(integer);
    std::optional<std::string> before = decrementRankInteger(integer);
    if (!before) ops::invalid(std::string(kRankUnderflow));
    return *before;
  }
  const std::string_view lowInteger = integerPart(*lower);
  const std::string_view lowFraction = fractionPart(*lower);
  if (!upper.has_value()) {
    // For example "az" gives "b00". Only the largest integer falls back to extending its fraction,
    // giving kLargest + "V".
    std::optional<std::string> after = incrementRankInteger(lowInteger);
    if (after) return *after;
    return checked(std::string(lowInteger) + midpoint(lowFraction, std::nullopt));
  }
  const std::string_view highInteger = integerPart(*upper);
  if (lowInteger == highInteger) {
    return checked(std::string(lowInteger) + midpoint(lowFraction, fractionPart(*upper)));
  }
  std::optional<std::string> after = incrementRankInteger(lowInteger);
  if (!after) ops::invalid(std::string(kRankOverflow));
  // The next integer can equal upper itself: "Zz","a0" steps to "a0", which is not below it, so
  // the key becomes "ZzV". With upper "a1V", though, "a1" is accepted.
  if (*after < *upper) return *after;
  return checked(std::string(lowInteger) + midpoint(lowFraction, std::nullopt));
}

namespace {

// Places the middle key first, then (n-1)/2 keys below it and the rest above, pushing in order so
// out ascends. For n=3 between "a0" and "a1", the middle is "a0V", then "a0G" below and "a0l"
// above. Recursion depth grows with log2 n.
void collectBetween(std::optional<std::string_view> lower, std::optional<std::string_view> upper,
                    long n, std::vector<std::string>& out) {
  if (n <= 0) return;
  const std::string middle = rankBetween(lower, upper);
  const long below = (n - 1) / 2;
  collectBetween(lower, std::string_view(middle), below, out);
  out.push_back(middle);
  collectBetween(std::string_view(middle), upper, n - 1 - below, out);
}

}  // namespace

std::vector<std::string> rankNBetween(std::optional<std::string_view> lower,
                                      std::optional<std::string_view> upper, long n) {
  std::vector<std::string> out;
  // Reserves only for a positive n, because a negative one cast to size_t would be huge.
  if (n > 0) out.reserve(static_cast<std::size_t>(n));
  collectBetween(lower, upper, n, out);
  return out;
}

}  // namespace nuvra::todos
