/*
 * Tests identifier encoding and parsing with table-driven cases. They cover makeId's time digits
 * and byte packing, the fallback when random bytes are missing or short, and the suffix, group and
 * shape rules.
 */
#include "core/kernel/ids.h"

#include <gtest/gtest.h>

namespace nuvra::kernel {
namespace {

struct MakeIdCase {
  double ms;
  std::vector<std::uint8_t> bytes;
  std::string expected;
};

TEST(MakeId, EncodesTimeAndRandomBits) {
  // -5 clamps to time 0; 32.9 floors to 32, written as digits 1 then 0; a lone 0xFF packs to "zw"
  // because its last 3 bits join the zero bits that follow.
  const std::vector<MakeIdCase> cases = {
      {0, std::vector<std::uint8_t>(10, 0), std::string(26, '0')},
      {-5, std::vector<std::uint8_t>(10, 0), std::string(26, '0')},
      {0, {}, std::string(26, '0')},  // missing bytes are zero bits
      {31, std::vector<std::uint8_t>(10, 0), "000000000z" + std::string(16, '0')},
      {32.9, std::vector<std::uint8_t>(10, 0), "0000000010" + std::string(16, '0')},
      {0, std::vector<std::uint8_t>(10, 0xFF), "0000000000" + std::string(16, 'z')},
      {0, {0xFF}, "0000000000zw" + std::string(14, '0')},
      {1469918176385, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23},
       "01aryz6s41" "04hmasw9nf6yy093"},
  };
  for (const auto& c : cases) {
    // Streaming ms names the failing case.
    EXPECT_EQ(makeId(c.ms, c.bytes), c.expected) << c.ms;
  }
}

TEST(MakeId, LaterTimesSortLater) {
  const std::vector<std::uint8_t> high(10, 0xFF);
  const std::vector<std::uint8_t> low(10, 0);
  // The time digits come first and the alphabet rises in character order, so one millisecond later
  // outweighs any byte values.
  EXPECT_LT(makeId(1700000000000, high), makeId(1700000000001, low));
}

TEST(NewId, FallsBackToTimeDerivedBytes) {
  const double ms = 1700000000123;
  const auto bytes = fallbackIdBytes(ms);
  ASSERT_EQ(bytes.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    // An exact integer product is the reference for the double arithmetic in fallbackIdBytes.
    const auto product = static_cast<std::int64_t>(ms) * static_cast<std::int64_t>(i + 7);
    EXPECT_EQ(bytes[i], static_cast<std::uint8_t>(product & 0xFF)) << i;
  }
  EXPECT_EQ(newId(ms, std::nullopt), makeId(ms, bytes));
  // Two bytes are too few, so the result matches the nullopt fallback.
  EXPECT_EQ(newId(ms, std::vector<std::uint8_t>{1, 2}), makeId(ms, bytes));
  const std::vector<std::uint8_t> random(10, 7);
  EXPECT_EQ(newId(ms, random), makeId(ms, random));
}

TEST(IdParts, SuffixAndGroup) {
  // "item:x:y" checks that only the first colon splits, and "folder:" gives an empty suffix.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"todo:abc", "abc", "item"},   {"item:x:y", "x:y", "item"},
      {"event:e1", "e1", "item"},    {"note:n", "n", "item"},
      {"person:me", "me", "person"}, {"plain", "plain", "plain"},
      {"folder:", "", "folder"},
  };
  for (const auto& [id, suffix, group] : cases) {
    EXPECT_EQ(idSuffix(id), suffix) << id;
    EXPECT_EQ(idGroup(id), group) << id;
  }
}

TEST(IdParts, RecordIdShape) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"todo:abc", true},  {"Todo:abc", false}, {"todo:", false}, {":abc", false},
      {"todo:a b", false}, {"todo:" + std::string(200, 'a'), true},
      {"todo:" + std::string(201, 'a'), false}, {"todo:čž", true},
  };
  for (const auto& [id, ok] : cases) EXPECT_EQ(isRecordId(id), ok) << id;
}

}  // namespace
}  // namespace nuvra::kernel
