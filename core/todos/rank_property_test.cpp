// Randomised checks of rank keys with a fixed seed, so every run sees the
// same bounds and a failure can be replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/todos/rank.h"

namespace nuvra::todos {
namespace {

// A random valid key: an integer part near the middle of the key space or
// at its ends, then a fraction of 0 to 6 digits not ending in "0".
std::string randomKey(std::mt19937& rng) {
  static const std::string kHeads = "ABXYZabcyz";
  std::uniform_int_distribution<int> headPick(0, static_cast<int>(kHeads.size()) - 1);
  std::uniform_int_distribution<int> digit(0, 61);
  std::uniform_int_distribution<int> fractionLength(0, 6);
  while (true) {
    const char head = kHeads[static_cast<std::size_t>(headPick(rng))];
    const std::size_t length = head >= 'a' ? static_cast<std::size_t>(head - 'a' + 2)
                                           : static_cast<std::size_t>('Z' - head + 2);
    std::string key(1, head);
    // Mostly small digits, so neighbouring keys share prefixes often.
    for (std::size_t i = 1; i < length; ++i) key.push_back(kRankDigits[static_cast<std::size_t>(digit(rng) % 4 == 0 ? digit(rng) : digit(rng) % 3)]);
    const int extra = fractionLength(rng);
    for (int i = 0; i < extra; ++i) key.push_back(kRankDigits[static_cast<std::size_t>(digit(rng) % 5 == 0 ? digit(rng) : digit(rng) % 2)]);
    while (key.size() > length && key.back() == '0') key.pop_back();
    if (isValidRank(key)) return key;
  }
}

TEST(RankProperty, NBetweenYieldsStrictlyIncreasingValidKeysInsideRandomBounds) {
  std::mt19937 rng(20260316);
  std::uniform_int_distribution<int> countPick(1, 40);
  std::uniform_int_distribution<int> openPick(0, 9);
  for (int round = 0; round < 3000; ++round) {
    std::string a = randomKey(rng);
    std::string b = randomKey(rng);
    if (a == b) continue;
    if (b < a) std::swap(a, b);
    const bool openLower = openPick(rng) == 0;
    const bool openUpper = openPick(rng) == 0;
    const std::optional<std::string_view> lower =
        openLower ? std::nullopt : std::optional<std::string_view>(a);
    const std::optional<std::string_view> upper =
        openUpper ? std::nullopt : std::optional<std::string_view>(b);
    const long n = countPick(rng);
    const std::vector<std::string> keys = rankNBetween(lower, upper, n);
    SCOPED_TRACE((lower ? a : std::string("-")) + " .. " + (upper ? b : std::string("-")));
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_TRUE(isValidRank(keys[i])) << keys[i];
      if (lower) {
        ASSERT_GT(keys[i], *lower);
      }
      if (upper) {
        ASSERT_LT(keys[i], *upper);
      }
      if (i > 0) {
        ASSERT_LT(keys[i - 1], keys[i]);
      }
    }
  }
}

TEST(RankProperty, RepeatedInsertionsKeepKeysShort) {
  constexpr int kInsertions = 10000;
  // At the top: every new todo goes before the current first one.
  std::string top = rankBetween(std::nullopt, std::nullopt);
  std::size_t longestTop = top.size();
  for (int i = 1; i < kInsertions; ++i) {
    const std::string next = rankBetween(std::nullopt, std::string_view(top));
    ASSERT_LT(next, top);
    top = next;
    longestTop = std::max(longestTop, top.size());
  }
  // In the middle: every new todo goes to a random place inside the list.
  std::mt19937 rng(7);
  std::vector<std::string> list = {"a0", "a1"};
  std::size_t longestMiddle = 2;
  for (int i = 0; i < kInsertions; ++i) {
    std::uniform_int_distribution<std::size_t> place(1, list.size() - 1);
    const std::size_t at = place(rng);
    const std::string key = rankBetween(std::string_view(list[at - 1]), std::string_view(list[at]));
    ASSERT_TRUE(isValidRank(key)) << key;
    ASSERT_LT(list[at - 1], key);
    ASSERT_LT(key, list[at]);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), key);
    longestMiddle = std::max(longestMiddle, key.size());
  }
  // At one fixed place: each new todo goes right below the same todo, so the
  // gap halves every time; keys stay valid until the length limit refuses.
  std::string upper = "a1";
  int accepted = 0;
  bool refused = false;
  while (!refused && accepted < kInsertions) {
    try {
      upper = rankBetween(std::string_view("a0"), std::string_view(upper));
      ASSERT_TRUE(isValidRank(upper)) << upper;
      ++accepted;
    } catch (const std::exception&) {
      refused = true;
    }
  }
  std::cout << "[ rank     ] longest key after " << kInsertions << " insertions: at the top "
            << longestTop << ", at random middle places " << longestMiddle
            << "; below one fixed todo " << accepted << " insertions fit before the "
            << kMaxRankLength << "-character limit\n";
  RecordProperty("longestTopKey", static_cast<int>(longestTop));
  RecordProperty("longestMiddleKey", static_cast<int>(longestMiddle));
  RecordProperty("insertionsBelowOneTodo", accepted);
  EXPECT_LE(longestTop, 4u);
  EXPECT_LE(longestMiddle, 12u);
  EXPECT_GE(accepted, 300);
}

}  // namespace
}  // namespace nuvra::todos
