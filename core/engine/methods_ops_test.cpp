/*
 * Checks ops.def through the engine's text request handler. Each case pairs a raw request with the
 * exact response text it must produce. Together the cases cover online and offline modes, the
 * optional bulk, protected and ids keys, null for an unknown op, and the invalid error for a
 * missing op parameter.
 */
#include <gtest/gtest.h>

#include "core/engine/engine.h"

namespace nuvra::engine {
namespace {

TEST(OpsMethods, DescribesOperations) {
  Engine engine;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"id":1,"method":"ops.def","params":{"op":"delete"}})",
       R"({"id":1,"result":{"name":"delete","label":"Delete","mode":"online","undoable":true,"bulk":true}})"},
      {R"({"id":2,"method":"ops.def","params":{"op":"undo"}})",
       R"({"id":2,"result":{"name":"undo","label":"Undo","mode":"offline","undoable":false}})"},
      {R"({"id":3,"method":"ops.def","params":{"op":"settings.set"}})",
       R"({"id":3,"result":{"name":"settings.set","label":"Change setting","mode":"online","undoable":true,"protected":true}})"},
      {R"({"id":4,"method":"ops.def","params":{"op":"page.create"}})",
       R"({"id":4,"result":{"name":"page.create","label":"Create page","mode":"offline","undoable":true,"ids":["id","boundFolderId"]}})"},
      {R"({"id":5,"method":"ops.def","params":{"op":"no.such"}})", R"({"id":5,"result":null})"},
      {R"({"id":6,"method":"ops.def","params":{}})",
       R"({"id":6,"error":{"code":"invalid","message":"Missing parameter op","field":"op"}})"},
  };
  // Responses are compared as whole strings, so key order and spacing matter as well as content.
  for (const auto& [request, response] : cases) EXPECT_EQ(engine.handle(request), response);
}

}  // namespace
}  // namespace nuvra::engine
