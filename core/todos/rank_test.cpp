/*
 * Pins exact outputs of the rank functions with table tests. These cover rankBetween on open,
 * ordered, reversed and boundary bounds, and its refusal of malformed bounds and over-long
 * results. They also cover the bisection order of rankNBetween, the rules of isValidRank, integer
 * stepping across head changes, and how defaultRank maps identifiers. Rows run under SCOPED_TRACE
 * of their inputs so a failing row is named.
 */
#include "core/todos/rank.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

// The all-zero 'A' integer is reserved; the all-'z' one has no successor.
const std::string kSmallest = "A" + std::string(26, '0');
const std::string kLargest = "z" + std::string(26, 'z');

// A null pointer becomes an absent bound, as the rankNBetween rows need.
std::optional<std::string_view> opt(const char* s) {
  if (s == nullptr) return std::nullopt;
  return std::string_view(s);
}

struct BetweenCase {
  std::optional<std::string> lower;
  std::optional<std::string> upper;
  std::string expected;
};

// The view points into the row's string, which outlives each call.
std::optional<std::string_view> opt(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return std::string_view(*s);
}

// Rows trace distinct paths: "a0","a1" has no free integer and gives midpoint "a0V"; "Yzz" with no
// upper crosses heads to "Z0"; kSmallest+"1" has no integer below it, so midpoint("", "1") gives
// "0V".
TEST(RankBetween, Table) {
  const std::vector<BetweenCase> cases = {
      {std::nullopt, std::nullopt, "a0"},
      {"a0", std::nullopt, "a1"},
      {std::nullopt, "a0", "Zz"},
      {std::nullopt, "Zz", "Zy"},
      {"a0", "a1", "a0V"},
      {"a1", "a0", "a2"},  // out of order: goes after lower
      {"a1", "a1", "a2"},  // equal: goes after lower
      {"a0", "a0V", "a0G"},
      {"a0V", "a1", "a0l"},
      {std::nullopt, "a0V", "a0"},
      {"Zz", "a0", "ZzV"},
      {"az", std::nullopt, "b00"},
      {"bzz", std::nullopt, "c000"},
      {"Yzz", std::nullopt, "Z0"},
      {std::nullopt, "Z0", "Yzz"},
      {std::nullopt, "b00", "az"},
      {"a0", "a01", "a00V"},
      {"a0V", "a0V1", "a0V0V"},
      {"a0z", "a1", "a0zV"},
      {"a0", "a2", "a1"},
      {kLargest, std::nullopt, kLargest + "V"},
      {std::nullopt, kSmallest + "1", kSmallest + "0V"},
      {std::nullopt, kSmallest + "V", kSmallest + "G"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lower.value_or("-") + " .. " + c.upper.value_or("-"));
    std::string key;
    ASSERT_NO_THROW(key = rankBetween(opt(c.lower), opt(c.upper)));
    EXPECT_EQ(key, c.expected);
    EXPECT_TRUE(isValidRank(key));
    if (c.lower) {
      EXPECT_GT(key, *c.lower);
    }
    // Reversed or equal rows drop upper inside rankBetween, so only lower is checked there.
    if (c.upper && (!c.lower || *c.lower < *c.upper)) {
      EXPECT_LT(key, *c.upper);
    }
  }
}

// Each insert goes before the previous top: an empty list gives "a0", then decrementing gives "Zz"
// and "Zy".
TEST(RankBetween, SuccessiveTopInsertsIntoAnEmptyList) {
  std::optional<std::string> top;
  std::vector<std::string> keys;
  for (int i = 0; i < 3; ++i) {
    top = rankBetween(std::nullopt, top ? std::optional<std::string_view>(*top) : std::nullopt);
    keys.push_back(*top);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a0", "Zz", "Zy"}));
}

TEST(RankBetween, RefusesInvalidBounds) {
  // Each breaks a rule of isValidRank: empty, shorter than its head announces ("a", "b0"), a
  // fraction ending in '0', a non-digit, no letter head, or an all-zero 'A' integer. Both bound
  // positions are tried.
  const char* bad[] = {"", "a", "b0", "a00", "a0-", "0a", "A00000000000000000000000000"};
  for (const char* key : bad) {
    SCOPED_TRACE(key);
    EXPECT_THROW(rankBetween(std::string_view(key), std::nullopt), ops::OpError);
    EXPECT_THROW(rankBetween(std::nullopt, std::string_view(key)), ops::OpError);
  }
  // Besides the type, the error must carry kInvalid and the exact requireValid message.
  try {
    rankBetween(std::string_view("a"), std::nullopt);
    FAIL();
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.code(), ops::ErrorCode::kInvalid);
    EXPECT_EQ(e.message(), "Invalid rank key");
  }
}

TEST(RankBetween, RefusesAKeyLongerThanTheStoredLimitInsteadOfReturningIt) {
  // Inserting again and again directly below the same todo halves the gap
  // each time; the keys grow until the limit, then placing there is refused.
  std::string upper = "a1";
  bool refused = false;
  for (int i = 0; i < 2000 && !refused; ++i) {
    try {
      // Each key halves the gap above "a0", so the fraction grows until checked refuses it; the
      // 2000 cap ends the loop if that never happens.
      upper = rankBetween(std::string_view("a0"), std::string_view(upper));
      ASSERT_TRUE(isValidRank(upper)) << upper;
      ASSERT_LE(upper.size(), kMaxRankLength);
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.code(), ops::ErrorCode::kInvalid);
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
}

// Rows follow collectBetween: middle key, then the lower and upper halves; zero and negative n
// give empty lists.
TEST(RankNBetween, Table) {
  struct Case {
    const char* lower;
    const char* upper;
    long n;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a0", "a1", 3, {"a0G", "a0V", "a0l"}},
      {nullptr, nullptr, 3, {"Zz", "a0", "a1"}},
      {"a0", "a1", 1, {"a0V"}},
      {"a0", "a1", 0, {}},
      {"a0", "a1", -4, {}},
      {nullptr, nullptr, 1, {"a0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(rankNBetween(opt(c.lower), opt(c.upper), c.n), c.expected);
  }
}

// Rows probe the 64-character limit, trailing zeros, non-digit and non-ASCII bytes, and the bare
// reserved integer.
TEST(RankValidity, Table) {
  struct Case {
    std::string key;
    bool valid;
  };
  const Case cases[] = {
      {"a0", true},
      {"Zz", true},
      {"a0V", true},
      {"b00", true},
      {kLargest, true},
      {kSmallest + "V", true},
      {"a0" + std::string(61, 'z'), true},  // 63 characters
      {"a0" + std::string(62, 'z'), true},  // 64 characters
      {"a0" + std::string(63, 'z'), false},  // 65 characters
      {"", false},
      {"a", false},
      {"b0", false},
      {"a00", false},
      {"a0V0", false},
      {"Zz0", false},
      {"a0-", false},
      {"a0 ", false},
      {"0a", false},
      {kSmallest, false},
      {"a0\xC4\x8D", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(isValidRank(c.key), c.valid);
  }
}

// Rows cross head boundaries both ways, and the two ends of the key space step to nothing.
TEST(RankIntegers, IncrementAndDecrementTable) {
  struct Case {
    std::string integer;
    std::optional<std::string> up;
    std::optional<std::string> down;
  };
  const Case cases[] = {
      {"a0", "a1", "Zz"},
      {"az", "b00", "ay"},
      {"b00", "b01", "az"},
      {"Zz", "a0", "Zy"},
      {"Z0", "Z1", "Yzz"},
      {"Yzz", "Z0", "Yzy"},
      {kLargest, std::nullopt, "z" + std::string(25, 'z') + "y"},
      {kSmallest, "A" + std::string(25, '0') + "1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.integer);
    EXPECT_EQ(incrementRankInteger(c.integer), c.up);
    EXPECT_EQ(decrementRankInteger(c.integer), c.down);
  }
}

// Rows cover a hyphen becoming '0', cutting at 26, one or two zeros per non-ASCII character, and
// only the first colon splitting. Each default key must also sort after "Zz", the key placed
// before "a0".
TEST(DefaultRank, Table) {
  struct Case {
    std::string id;
    std::string expected;
  };
  const Case cases[] = {
      {"todo:abc-def", "a0abc0def" + std::string(19, '0') + "V"},
      {"item:01jq8z3m5k7n9p1r3t5v7x9zab", "a001jq8z3m5k7n9p1r3t5v7x9zabV"},
      {"item:01jq8z3m5k7n9p1r3t5v7x9zabEXTRA", "a001jq8z3m5k7n9p1r3t5v7x9zabV"},
      {"todo:AZaz09", "a0AZaz09" + std::string(20, '0') + "V"},
      // One zero per UTF-16 unit: "č" is one unit, an emoji two.
      {"todo:\xC4\x8D" "x", "a00x" + std::string(24, '0') + "V"},
      {"todo:\xF0\x9F\x98\x80" "x", "a000x" + std::string(23, '0') + "V"},
      {"todo:a:b", "a0a0b" + std::string(23, '0') + "V"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string key = defaultRank(c.id);
    EXPECT_EQ(key, c.expected);
    EXPECT_TRUE(isValidRank(key));
    EXPECT_LT(rankBetween(std::nullopt, std::string_view("a0")), key);
  }
}

}  // namespace
}  // namespace nuvra::todos
