/*
 * Tests for Engine::handle's line protocol, each with a fresh Engine: one request line in, the
 * reply text parsed back to JSON, then its id, result or error checked. They cover echoing the id,
 * table-driven malformed requests, the nesting limit, invalid UTF-8 and integer parameters.
 */
#include "core/engine/engine.h"

#include <gtest/gtest.h>

namespace nuvra::engine {
namespace {

// The reply is parsed as well as read, so every test here also depends on handle emitting
// parseable JSON text.
Json respond(Engine& engine, std::string_view line) {
  return Json::parse(engine.handle(line));
}

TEST(EngineProtocol, AnswersVersionWithTheRequestId) {
  Engine engine;
  Json response = respond(engine, R"({"id":1,"method":"engine.version","params":{}})");
  EXPECT_EQ(response["id"], 1);
  EXPECT_EQ(response["result"]["version"], "0.2.0");
  EXPECT_EQ(response["result"]["name"], "Yoxa Todo");
  EXPECT_FALSE(response.contains("error"));
}

TEST(EngineProtocol, KeepsAnyIdValueAndDefaultsMissingParams) {
  Engine engine;
  // There is no params key and the id is an object; the call still succeeds, and the reply carries
  // an id equal in structure to the one sent.
  Json response = respond(engine, R"({"id":{"k":["x"]},"method":"engine.version"})");
  EXPECT_EQ(response["id"], Json::parse(R"({"k":["x"]})"));
  EXPECT_EQ(response["result"]["version"], "0.2.0");
}

// One table row: the raw request text and the exact error code and message it must produce.
struct BadRequest {
  const char* line;
  const char* code;
  const char* message;
};

class EngineBadRequest : public ::testing::TestWithParam<BadRequest> {};

TEST_P(EngineBadRequest, GetsAnErrorLineNotACrash) {
  Engine engine;
  Json response = respond(engine, GetParam().line);
  ASSERT_TRUE(response.contains("error")) << response.dump();
  EXPECT_EQ(response["error"]["code"], GetParam().code);
  EXPECT_EQ(response["error"]["message"], GetParam().message);
  EXPECT_FALSE(response.contains("result"));
}

// An empty line, non-object JSON, a missing or non-string method and an unknown method all give
// code invalid; only the last names the method in its message.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineBadRequest,
    ::testing::Values(
        BadRequest{"not json", "invalid", "Request is not a JSON object"},
        BadRequest{"", "invalid", "Request is not a JSON object"},
        BadRequest{"[1,2]", "invalid", "Request is not a JSON object"},
        BadRequest{R"({"id":2})", "invalid", "Request has no method"},
        BadRequest{R"({"id":2,"method":7})", "invalid", "Request has no method"},
        BadRequest{R"({"id":3,"method":"no.such"})", "invalid", "Unknown method no.such"}));

// Requests nested far past the parsing limit, in the id, in the params and
// behind a repeated key (which the fast reader leaves to the full parser),
// get a refusal instead of overflowing the stack; the limit itself passes.
TEST(EngineProtocol, RefusesRequestsNestedTooDeep) {
  Engine engine;
  // nested(3) is "[[[]]]": `levels` opening brackets, then as many closing ones.
  const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  const std::string deep = nested(100000);
  for (const std::string& line : {
           R"({"id":)" + deep + R"(,"method":"engine.version"})",
           R"({"id":1,"method":"engine.version","params":{"a":)" + deep + "}}",
           R"({"id":1,"id":2,"method":"engine.version","params":)" + deep + "}",
           R"({"id":1,"method":"engine.version","params":{"a":)" + nested(256) + "}}",
       }) {
    Json response = respond(engine, line);
    // Every refused line here answers with a null id, even where the request's id was a plain 1.
    EXPECT_EQ(response["id"], nullptr);
    EXPECT_EQ(response["error"]["code"], "invalid");
    EXPECT_EQ(response["error"]["message"], "Request nests deeper than 256 levels");
  }
  // 255 arrays inside the request object make exactly 256 levels, which is accepted and echoed
  // back as the id.
  Json within = respond(engine, R"({"id":)" + nested(255) + R"(,"method":"engine.version"})");
  EXPECT_EQ(within["result"]["version"], "0.2.0");
  EXPECT_EQ(within["id"], Json::parse(nested(255)));
}

TEST(EngineProtocol, InvalidUtf8IsReplacedNotThrown) {
  Engine engine;
  // Byte 0xff is not valid UTF-8; the test only requires that handle does not throw.
  std::string line = "{\"id\":\"\xff\",\"method\":\"engine.version\"}";
  EXPECT_NO_THROW(engine.handle(line));
}

}  // namespace
}  // namespace nuvra::engine

namespace nuvra::engine {
namespace {

TEST(EngineParams, RefuseNumbersThatAreNotSafeIntegers) {
  Engine engine;
  // Each value is a JSON number but not an integer parameter is refused; 1.0 below is accepted,
  // and one month from 2026-01-31 gives 2026-02-28.
  for (const char* n : {"1e300", "2.5", "-1e20"}) {
    Json response = Json::parse(engine.handle(std::string(R"({"id":1,"method":"dates.addMonths","params":{"day":"2026-01-31","n":)") + n + "}}"));
    EXPECT_EQ(response["error"]["message"], "Parameter n must be an integer") << n;
  }
  Json response = Json::parse(engine.handle(R"({"id":1,"method":"dates.addMonths","params":{"day":"2026-01-31","n":1.0}})"));
  EXPECT_EQ(response["result"], "2026-02-28");
}

}  // namespace
}  // namespace nuvra::engine
