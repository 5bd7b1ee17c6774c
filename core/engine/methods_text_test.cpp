/*
 * Runs each Call through a fresh Engine. A case with a result must answer exactly that JSON, and a
 * case with nullptr must fail with code invalid and the named errorField. The cases cover
 * normalisation, missing and mistyped text, slugify's length limit, and the refusal of a negative
 * or string maxLength.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/engine/engine.h"

namespace nuvra::engine {
namespace {

struct Call {
  const char* request;
  const char* result;  // JSON of the expected result, or nullptr for an error
  const char* errorField;
};

class TextMethodsTest : public ::testing::TestWithParam<Call> {};

TEST_P(TextMethodsTest, Answers) {
  // A new engine per case with no vault opened, since these text methods need no state.
  Engine engine;
  const Json response = Json::parse(engine.handle(GetParam().request));
  if (GetParam().result != nullptr) {
    ASSERT_TRUE(response.contains("result")) << response.dump();
    EXPECT_EQ(response["result"], Json::parse(GetParam().result));
  } else {
    ASSERT_TRUE(response.contains("error")) << response.dump();
    EXPECT_EQ(response["error"]["code"], "invalid");
    EXPECT_EQ(response["error"]["field"], GetParam().errorField);
  }
}

// With maxLength 4, "abc def" must give "abc", not "abc-", and "Straße & Café" shows letters being
// transliterated and the ampersand dropped.
INSTANTIATE_TEST_SUITE_P(
    Calls, TextMethodsTest,
    ::testing::Values(
        Call{R"({"id":1,"method":"kernel.normalizeText","params":{"text":"  Čaj  ZA Ano "}})", R"("caj za ano")", nullptr},
        Call{R"({"id":1,"method":"kernel.normalizeText","params":{}})", nullptr, "text"},
        Call{R"({"id":1,"method":"kernel.normalizeText","params":{"text":5}})", nullptr, "text"},
        Call{R"({"id":1,"method":"kernel.slugify","params":{"text":"Straße & Café"}})", R"("strasse-cafe")", nullptr},
        Call{R"({"id":1,"method":"kernel.slugify","params":{"text":"abc def","maxLength":4}})", R"("abc")", nullptr},
        Call{R"({"id":1,"method":"kernel.slugify","params":{"text":"abc","maxLength":-1}})", nullptr, "maxLength"},
        Call{R"({"id":1,"method":"kernel.slugify","params":{"text":"abc","maxLength":"4"}})", nullptr, "maxLength"}));

}  // namespace
}  // namespace nuvra::engine
