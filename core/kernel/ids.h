// Record identifiers: `type:suffix`, where new suffixes are 26-character
// time-ordered identifiers in the lower-case Crockford base-32 alphabet.
#ifndef NUVRA_KERNEL_IDS_H_
#define NUVRA_KERNEL_IDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::kernel {

inline constexpr std::string_view kIdAlphabet = "0123456789abcdefghjkmnpqrstvwxyz";

// 10 characters of time (milliseconds, negative counts as 0) followed by 16
// characters from the first 10 bytes; missing bytes count as zero bits.
std::string makeId(double ms, const std::vector<std::uint8_t>& bytes);

// A fresh identifier at `ms`. `random` holds bytes from a cryptographic
// source; when the source failed (nullopt or fewer than 10 bytes), byte i is
// the low 8 bits of (ms * (i + 7)) taken as a 32-bit integer.
std::string newId(double ms, const std::optional<std::vector<std::uint8_t>>& random);

// The 10 fallback bytes used when no random source is available.
std::vector<std::uint8_t> fallbackIdBytes(double ms);

// The text after the first colon, or the whole identifier without one.
std::string idSuffix(std::string_view id);

// The text before the first colon; `todo`, `event`, `note` and `item` all
// give `item`.
std::string idGroup(std::string_view id);

// Whether `id` has the form of a record identifier: lower-case letters, a
// colon, then 1 to 200 characters without white space.
bool isRecordId(std::string_view id);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_IDS_H_
