/*
 * Sends raw JSON request strings to one Engine and compares each reply string exactly, covering
 * makeId, blobHash, identityCheck, and the invalid errors for an out-of-range byte and a missing
 * parameter.
 */
#include <gtest/gtest.h>

#include "core/engine/engine.h"

namespace nuvra::engine {
namespace {

TEST(KernelMethods, Answers) {
  Engine engine;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"id":1,"method":"kernel.makeId","params":{"ms":0,"bytes":[0,0,0,0,0,0,0,0,0,0]}})",
       R"({"id":1,"result":"00000000000000000000000000"})"},
      {R"({"id":2,"method":"kernel.blobHash","params":{"text":"hello\n"}})",
       R"({"id":2,"result":"ce013625030ba8dba906f756967f9e9ca394464a"})"},
      {R"({"id":3,"method":"kernel.identityCheck","params":{"text":"EMŠO 0101990500003"}})",
       R"({"id":3,"result":"ID numbers aren't stored in Zarn"})"},
      {R"({"id":4,"method":"kernel.identityCheck","params":{"text":"0101990500004"}})",
       R"({"id":4,"result":null})"},
      {R"({"id":5,"method":"kernel.makeId","params":{"ms":0,"bytes":[256]}})",
       R"({"id":5,"error":{"code":"invalid","message":"Parameter bytes must hold integers from 0 to 255","field":"bytes"}})"},
      {R"({"id":6,"method":"kernel.blobHash","params":{}})",
       R"({"id":6,"error":{"code":"invalid","message":"Missing parameter text","field":"text"}})"},
  };
  // Exact string comparison also fixes key order and formatting of the replies, including the
  // code, message and field of errors.
  for (const auto& [request, response] : cases) EXPECT_EQ(engine.handle(request), response);
}

}  // namespace
}  // namespace nuvra::engine
