// Rank keys: base-62 fractional-index strings whose plain character order is
// list order, so a todo can always be placed between two others without
// renumbering. A key is an integer part (a head letter fixing its length,
// then digits) followed by an optional fraction.
#ifndef NUVRA_TODOS_RANK_H_
#define NUVRA_TODOS_RANK_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::todos {

inline constexpr std::string_view kRankDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::size_t kMaxRankLength = 64;
inline constexpr std::string_view kRankUnderflow = "rank underflow";
inline constexpr std::string_view kRankOverflow = "rank overflow";

bool isValidRank(std::string_view key);

// The rank of a todo that has none stored: "a0", the identifier's suffix made
// of rank digits (others become "0"), cut or padded to 26, then "V".
std::string defaultRank(std::string_view id);

// A key strictly between lower and upper; either may be absent. When both are
// given and lower >= upper the key goes after lower. Refuses invalid keys
// ("Invalid rank key"), exhausted integer parts ("rank underflow", "rank
// overflow") and a result longer than 64 characters, all as `invalid` OpErrors.
std::string rankBetween(std::optional<std::string_view> lower,
                        std::optional<std::string_view> upper);

// n keys in ascending order, all strictly between lower and upper.
std::vector<std::string> rankNBetween(std::optional<std::string_view> lower,
                                      std::optional<std::string_view> upper, long n);

// Integer parts one step up or down; nothing at the ends of the key space.
std::optional<std::string> incrementRankInteger(std::string_view integer);
std::optional<std::string> decrementRankInteger(std::string_view integer);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_RANK_H_
