/*
 * Writes a Json value as compact JSON text the way the page's JSON.stringify would. appendJsonText
 * walks the value recursively into one output string, sending object keys and string values
 * through appendString and doubles through jsNumberText. appendString copies runs of plain ASCII
 * at once and escapes quote, backslash and control bytes. It checks each non-ASCII byte with
 * sequenceLength, replacing malformed bytes with U+FFFD and escaping encoded surrogates.
 * jsNumberText finds the shortest digits that read back with printf and strtod, then lays them out
 * by JavaScript's rules.
 */
#include "core/kernel/json_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nuvra::kernel {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(unsigned code, std::string& out) {
  out += "\\u";
  out += kHex[(code >> 12) & 0xF];
  out += kHex[(code >> 8) & 0xF];
  out += kHex[(code >> 4) & 0xF];
  out += kHex[code & 0xF];
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at s[i], 0 when malformed.
// Encoded surrogates are reported as -1 through `surrogate`.
std::size_t sequenceLength(const std::string& s, std::size_t i, bool& surrogate) {
  surrogate = false;
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t left = s.size() - i;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    return left >= 2 && isContinuation(s[i + 1]) ? 2 : 0;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !isContinuation(s[i + 1]) || !isContinuation(s[i + 2])) return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c == 0xE0 && c1 < 0xA0) return 0;
    if (c == 0xED && c1 >= 0xA0) surrogate = true;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !isContinuation(s[i + 1]) || !isContinuation(s[i + 2]) ||
        !isContinuation(s[i + 3])) {
      return 0;
    }
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c == 0xF0 && c1 < 0x90) return 0;
    if (c == 0xF4 && c1 >= 0x90) return 0;
    return 4;
  }
  return 0;
}

// Printable ASCII other than the quote and the backslash is written as it is.
bool isPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

void appendString(const std::string& s, std::string& out) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    // Runs of plain characters (Base64, most titles) are copied at once.
    std::size_t plain = i;
    while (plain < s.size() && isPlain(static_cast<unsigned char>(s[plain]))) ++plain;
    if (plain > i) {
      out.append(s, i, plain - i);
      i = plain;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // Only quote, backslash and control bytes get here, because every other ASCII byte was
      // copied as part of a plain run.
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            appendUnicodeEscape(c, out);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    bool surrogate = false;
    const std::size_t length = sequenceLength(s, i, surrogate);
    // Each malformed byte gets its own U+FFFD and scanning resumes at the next byte, so a cut-off
    // E2 82 becomes two replacement characters.
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (surrogate) {
      const unsigned code = ((c & 0x0Fu) << 12) |
                            ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      appendUnicodeEscape(code, out);
    } else {
      out.append(s, i, length);
    }
    i += length;
  }
  out += '"';
}

}  // namespace

std::string jsNumberText(double value) {
  if (std::isnan(value) || std::isinf(value)) return "null";
  // -0 compares equal to 0 too, so it is written as 0, as JavaScript writes it.
  if (value == 0) return "0";
  std::string sign;
  if (value < 0) {
    sign = "-";
    value = -value;
  }
  // Shortest precision that reads back to the same double.
  char buffer[40];
  // Tries 1 to 17 significant digits, and 17 always suffice for a double. For 0.1, one digit
  // (1e-01) already reads back.
  int precision = 1;
  for (; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  // buffer: d[.ddd]e[+-]xx
  std::string digits;
  const char* p = buffer;
  // Collects the significant digits without the point; exponent is the power of ten of the first
  // digit, so 1.5 gives digits 15 and exponent 0.
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // k digits with the point after n of them. 100 gives k = 1, n = 3: 1 plus two zeros. 1.5 gives k
  // = 2, n = 1: 1.5. 1e-6 gives n = -5: 0.000001. 1e-7 gives n = -6 and falls to the exponent form
  // 1e-7, as 1e21 does with n = 22.
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;
  std::string out = sign;
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    // JavaScript always writes the exponent's sign, + included.
    out += n - 1 >= 0 ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

void appendJsonText(const Json& value, std::string& out) {
  switch (value.type()) {
    // Members go out in the order the object iterates them, each key escaped through appendString.
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        appendString(key, out);
        out += ':';
        appendJsonText(item, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += ',';
        first = false;
        appendJsonText(item, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::string:
      appendString(value.get_ref<const std::string&>(), out);
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      out += jsNumberText(value.get<double>());
      return;
    // Null and every other kind, a discarded value among them, are written as null.
    default:
      out += "null";
      return;
  }
}

std::string toJsonText(const Json& value) {
  std::string out;
  appendJsonText(value, out);
  return out;
}

}  // namespace nuvra::kernel
