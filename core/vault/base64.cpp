#include "core/vault/base64.h"

namespace nuvra::vault {
namespace {

// The value of each Base64 digit, -1 for any other byte.
struct DigitTable {
  signed char value[256];
  constexpr DigitTable() : value() {
    for (int c = 0; c < 256; ++c) value[c] = -1;
    for (int c = 'A'; c <= 'Z'; ++c) value[c] = static_cast<signed char>(c - 'A');
    for (int c = 'a'; c <= 'z'; ++c) value[c] = static_cast<signed char>(c - 'a' + 26);
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<signed char>(c - '0' + 52);
    value[static_cast<int>('+')] = 62;
    value[static_cast<int>('/')] = 63;
  }
};
constexpr DigitTable kDigits;

int digitValue(char c) { return kDigits.value[static_cast<unsigned char>(c)]; }

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  std::size_t body = text.size();
  while (body > 0 && text[body - 1] == '=' && text.size() - body < 2) --body;
  std::size_t padding = text.size() - body;
  if (body % 4 == 1) return std::nullopt;
  // Padding may only complete the last group of four.
  if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
  // A ciphertext near the document limit is about 7 MB of digits: whole
  // groups of four are decoded to three bytes at a time.
  std::string out(body * 3 / 4, '\0');
  char* to = out.data();
  const char* from = text.data();
  const std::size_t groups = body / 4;
  for (std::size_t g = 0; g < groups; ++g, from += 4, to += 3) {
    const int a = digitValue(from[0]), b = digitValue(from[1]), c = digitValue(from[2]), d = digitValue(from[3]);
    if ((a | b | c | d) < 0) return std::nullopt;
    const unsigned n = (static_cast<unsigned>(a) << 18) | (static_cast<unsigned>(b) << 12) |
                       (static_cast<unsigned>(c) << 6) | static_cast<unsigned>(d);
    to[0] = static_cast<char>(n >> 16);
    to[1] = static_cast<char>((n >> 8) & 0xff);
    to[2] = static_cast<char>(n & 0xff);
  }
  // Two or three digits left: one or two more bytes; leftover low bits are dropped.
  const std::size_t rest = body % 4;
  if (rest > 0) {
    unsigned n = 0;
    for (std::size_t i = 0; i < rest; ++i) {
      const int value = digitValue(from[i]);
      if (value < 0) return std::nullopt;
      n = (n << 6) | static_cast<unsigned>(value);
    }
    n <<= 6 * (4 - rest);
    to[0] = static_cast<char>(n >> 16);
    if (rest == 3) to[1] = static_cast<char>((n >> 8) & 0xff);
  }
  return out;
}

}  // namespace nuvra::vault
