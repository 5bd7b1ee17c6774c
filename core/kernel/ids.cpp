/*
 * Builds and splits record identifiers. makeId writes 10 base-32 time digits and then 16
 * characters packed from 10 bytes. newId chooses between the given random bytes and time-derived
 * ones, and the remaining functions split or check the `type:suffix` form.
 */
#include "core/kernel/ids.h"

#include <cmath>

namespace nuvra::kernel {

std::string makeId(double ms, const std::vector<std::uint8_t>& bytes) {
  std::string id(26, '0');
  // NaN and negative times become 0, and a fraction is dropped, so 32.9 is written as 32.
  double n = std::isnan(ms) ? 0 : std::floor(std::max(0.0, ms));
  // Digits are written from the last position backwards, so the most significant comes first and
  // identifiers sort by time as strings; e.g. 33 ms ends in "11".
  for (int i = 9; i >= 0; --i) {
    const double digit = std::fmod(n, 32.0);
    id[static_cast<std::size_t>(i)] = kIdAlphabet[static_cast<std::size_t>(digit)];
    n = std::floor(n / 32.0);
  }
  std::uint32_t buffer = 0;
  int bits = 0;
  std::size_t out = 10;
  // Ten bytes are 80 bits, exactly 16 five-bit characters. Leftover bits carry into the next byte:
  // a lone 0xFF emits 'z' from its top 5 bits, keeps 3, and with the following zero byte emits
  // 'w'.
  for (std::size_t i = 0; i < 10; ++i) {
    buffer = (buffer << 8) | (i < bytes.size() ? bytes[i] : 0u);
    bits += 8;
    while (bits >= 5) {
      id[out++] = kIdAlphabet[(buffer >> (bits - 5)) & 31u];
      bits -= 5;
    }
    // Only the not yet emitted low bits are kept, so the 32-bit buffer never overflows.
    buffer &= (1u << bits) - 1u;
  }
  return id;
}

std::vector<std::uint8_t> fallbackIdBytes(double ms) {
  std::vector<std::uint8_t> bytes(10);
  for (std::size_t i = 0; i < 10; ++i) {
    // JavaScript's `x | 0` on the product: ToInt32, then the low byte.
    const double product = std::trunc(ms * static_cast<double>(i + 7));
    // fmod keeps the sign of a negative product, but the low byte of the two's complement value is
    // the same as JavaScript's.
    const double wrapped = std::fmod(product, 4294967296.0);
    const auto low = static_cast<std::int64_t>(wrapped);
    bytes[i] = static_cast<std::uint8_t>(low & 0xFF);
  }
  return bytes;
}

std::string newId(double ms, const std::optional<std::vector<std::uint8_t>>& random) {
  // Fewer than 10 bytes counts as a failed source, not as zero padding.
  if (random && random->size() >= 10) return makeId(ms, *random);
  return makeId(ms, fallbackIdBytes(ms));
}

std::string idSuffix(std::string_view id) {
  const auto colon = id.find(':');
  return std::string(colon == std::string_view::npos ? id : id.substr(colon + 1));
}

std::string idGroup(std::string_view id) {
  const auto colon = id.find(':');
  const std::string_view group = colon == std::string_view::npos ? id : id.substr(0, colon);
  if (group == "todo" || group == "event" || group == "note" || group == "item") return "item";
  return std::string(group);
}

bool isRecordId(std::string_view id) {
  const auto colon = id.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (id[i] < 'a' || id[i] > 'z') return false;
  }
  // Counted in UTF-16 units, as the page counts them.
  std::size_t units = 0;
  for (std::size_t i = colon + 1; i < id.size(); ++i) {
    const auto c = static_cast<unsigned char>(id[i]);
    // Rejects ASCII white space, and U+00A0 and U+0085 by their two-byte UTF-8 forms.
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return false;
    if (c == 0xC2 && i + 1 < id.size() &&
        (static_cast<unsigned char>(id[i + 1]) == 0xA0 ||
         static_cast<unsigned char>(id[i + 1]) == 0x85)) {
      return false;
    }
    // Only lead bytes are counted; a four-byte sequence is a surrogate pair in UTF-16 and counts
    // 2, while "čž" counts 2 in all.
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  return units >= 1 && units <= 200;
}

}  // namespace nuvra::kernel
