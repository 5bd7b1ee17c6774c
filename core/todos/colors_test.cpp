/*
 * Tests the UTF-16 FNV-1a hash against fixed values, the precedence of a stored colour over the
 * hash, and which projects leastUsedColor counts.
 */
#include "core/todos/colors.h"

#include <gtest/gtest.h>

#include "core/kernel/state.h"

namespace nuvra::todos {
namespace {

TEST(Colors, Fnv1aOverUtf16Units) {
  const struct {
    const char* text;
    std::uint32_t hash;
  } cases[] = {
      {"", 0x811c9dc5u},
      {"a", 0xe40c292cu},
      {"project:abc", 0x851f92e4u},
      {"project:\xC4\x8D", 0x43f3cbd3u},  // č is one unit
      {"\xF0\x9F\x98\x80", 0xcb31c4b8u},  // U+1F600 hashes as its surrogate pair
  };
  // The empty string hashes to the offset basis itself, because no unit is mixed in.
  for (const auto& c : cases) EXPECT_EQ(fnv1a32Utf16(c.text), c.hash) << c.text;
}

TEST(Colors, StoredColourWinsOverTheHash) {
  const struct {
    Json project;
    const char* color;
  } cases[] = {
      {Json{{"id", "project:abc"}}, "teal"},
      {Json{{"id", "project:abc"}, {"color", "gray"}}, "gray"},
      {Json{{"id", "project:abc"}, {"color", "amber"}}, "amber"},
      {Json{{"id", "project:abc"}, {"color", "neon"}}, "teal"},
      {Json{{"id", "project:01hzx"}}, "plum"},
  };
  // "neon" is not storable, so project:abc falls back to its hashed colour, teal.
  for (const auto& c : cases) EXPECT_EQ(projectColor(c.project), c.color) << c.project.dump();
}

TEST(Colors, LeastUsedCountsOpenPaletteProjects) {
  const struct {
    const char* records;
    const char* color;
  } cases[] = {
      {"[]", "blue"},
      // project:abc hashes to teal; blue is still free and first.
      {R"([{"id":"project:abc","type":"project","status":"Active"}])", "blue"},
      {R"([{"id":"project:b1","type":"project","status":"Active","color":"blue"}])", "plum"},
      // Done and archived projects do not count.
      {R"([{"id":"project:b1","type":"project","status":"Done","color":"blue"},
           {"id":"project:b2","type":"project","status":"Active","color":"blue",
            "archived":"2026-01-01T00:00:00"}])",
       "blue"},
      // gray is kept by its project but not counted.
      {R"([{"id":"project:g","type":"project","status":"Active","color":"gray"}])", "blue"},
      {R"([{"id":"project:1","type":"project","color":"blue"},{"id":"project:2","type":"project","color":"plum"},
           {"id":"project:3","type":"project","color":"crimson"},{"id":"project:4","type":"project","color":"brown"},
           {"id":"project:5","type":"project","color":"orange"},{"id":"project:6","type":"project","color":"blue"}])",
       "teal"},
  };
  for (const auto& c : cases) {
    // In the last case blue is used twice, four other colours once each and teal not at all, so
    // teal wins. Projects without a status are counted, since only "Done" is skipped.
    const kernel::StatePtr state = kernel::makeStateFromJson(Json::parse(c.records));
    EXPECT_EQ(leastUsedColor(*state), c.color) << c.records;
  }
}

}  // namespace
}  // namespace nuvra::todos
