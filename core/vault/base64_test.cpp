/*
 * Checks decodeBase64 against a small reference encoder for every input length from 0 to 40 bytes,
 * both with and without padding, and checks that malformed text of several kinds yields no value.
 */
#include "core/vault/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvra::vault {
namespace {

// Encodes three bytes per step and pads a short last group with '='.
std::string reference(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

TEST(Base64, DecodesEveryLengthWithAndWithoutPadding) {
  std::string bytes;
  // Lengths 0 to 40 cover each remainder of 3 many times, so decoding of full, one-byte and
  // two-byte tails is all exercised.
  for (int length = 0; length <= 40; ++length) {
    const std::string text = reference(bytes);
    EXPECT_EQ(decodeBase64(text), bytes) << text;
    std::string bare = text;
    while (!bare.empty() && bare.back() == '=') bare.pop_back();
    EXPECT_EQ(decodeBase64(bare), bytes) << bare;
    // (length * 97 + 13) & 0xff gives varied bytes, some above 127. For example, length 2 gives
    // 207.
    bytes += static_cast<char>((length * 97 + 13) & 0xff);
  }
}

TEST(Base64, RefusesWhatIsNotStrictBase64) {
  // These cover a foreign byte, a space, a body leaving one lone digit, a wrong amount of padding,
  // a leading '=', non-ASCII bytes and '=' in the middle.
  for (const char* text : {"QUJD!", "QU JD", "QUJDR", "QQ=", "QQ===", "=QUJD", "QUJ\xc3\xa9", "QUJDRA=A"}) {
    EXPECT_FALSE(decodeBase64(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace nuvra::vault
