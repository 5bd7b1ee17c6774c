#include <gtest/gtest.h>

#include "core/engine/engine.h"

namespace nuvra::engine {
namespace {

Json call(Engine& engine, const Json& params) {
  Json request = Json::object();
  request["id"] = 1;
  request["method"] = "todos.color";
  request["params"] = params;
  return Json::parse(engine.handle(request.dump()));
}

TEST(TodosMethods, ColorFollowsTheHash) {
  Engine engine;
  // The expected names pin the hash: different keys may share a color, as "a" and "project:abc"
  // do, and a key given as escaped bytes must map too.
  const struct {
    const char* key;
    const char* color;
  } cases[] = {{"a", "teal"}, {"project:abc", "teal"}, {"project:01hzx", "plum"},
               {"\xF0\x9F\x98\x80", "crimson"}};
  for (const auto& c : cases) {
    const Json response = call(engine, Json{{"key", c.key}});
    ASSERT_TRUE(response.contains("result")) << response.dump();
    EXPECT_EQ(response["result"], c.color) << c.key;
  }
}

TEST(TodosMethods, ColorNeedsAKey) {
  Engine engine;
  // Empty params lack key, so requireString refuses the call with code invalid.
  const Json response = call(engine, Json::object());
  ASSERT_TRUE(response.contains("error")) << response.dump();
  EXPECT_EQ(response["error"]["code"], "invalid");
}

}  // namespace
}  // namespace nuvra::engine
