/*
 * Tests the vault methods with a fresh Engine per call. Refusals must come back as invalid errors
 * with the expected message and, where given, field. A default document must validate, and
 * migration must convert a version-1 document into records and stay stable when its own output is
 * migrated again.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// ok tells whether the reply held result; value then holds either the result or the error object.
struct Response {
  bool ok;
  Json value;  // the result, or the error object
};

// Each call builds its own engine, so no state carries between calls and no vault is open.
Response call(const std::string& method, const Json& params) {
  Engine engine;
  const Json request = {{"id", 1}, {"method", method}, {"params", params}};
  const Json response = Json::parse(engine.handle(request.dump()));
  if (response.contains("result")) return {true, response["result"]};
  return {false, response["error"]};
}

// A version-1 document with an items array holding one done item, id "7", titled "Buy milk", whose
// updated stamp ends in Z.
Json legacy() {
  return {{"version", 1},
          {"items",
           {{{"id", "7"}, {"done", true}, {"title", "Buy milk"}, {"body", ""}, {"date", ""},
             {"end", ""}, {"folder", ""}, {"updated", "2026-03-14T10:30:00Z"}}}}};
}

// The Json params may hold a whole document, built per case when the suite is instantiated.
struct RefusalCase {
  const char* method;
  Json params;
  const char* message;
  const char* field;  // nullptr: no field
};

class VaultMethodRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(VaultMethodRefusals, AreInvalidErrors) {
  const Response response = call(GetParam().method, GetParam().params);
  ASSERT_FALSE(response.ok) << response.value.dump();
  EXPECT_EQ(response.value["code"], "invalid");
  EXPECT_EQ(response.value["message"], GetParam().message);
  if (GetParam().field != nullptr) {
    EXPECT_EQ(response.value["field"], GetParam().field);
  }
}

// Sets ddv on the record at index 15 to null, which the document rules refuse because ddv must be
// an object.
Json brokenDocument() {
  Json document = vault::defaultDocument();
  document["recs"][15]["ddv"] = nullptr;
  return document;
}

// validate refuses a version-2 object without records, a record with a null ddv, a version-1
// document whose items is not an array, and a missing document. migrate also refuses a missing or
// out-of-range offsetMinutes and the same broken record. Only parameter errors name a field.
INSTANTIATE_TEST_SUITE_P(
    Methods, VaultMethodRefusals,
    ::testing::Values(
        RefusalCase{"vault.validate", {{"document", {{"version", 2}}}, {"kind", "todo"}}, "Invalid Zarn vault", nullptr},
        RefusalCase{"vault.validate", {{"document", brokenDocument()}, {"kind", "todo"}},
                    "Invalid record: ddv: must be an object", nullptr},
        RefusalCase{"vault.validate", {{"document", {{"version", 1}, {"items", 3}}}, {"kind", "todo"}},
                    "Invalid vault", nullptr},
        RefusalCase{"vault.validate", {{"kind", "todo"}}, "Missing parameter document", "document"},
        RefusalCase{"vault.migrate", {{"document", legacy()}, {"kind", "todo"}}, "Missing parameter offsetMinutes",
                    "offsetMinutes"},
        RefusalCase{"vault.migrate", {{"document", legacy()}, {"kind", "todo"}, {"offsetMinutes", 5000}},
                    "Parameter offsetMinutes must be between -1440 and 1440", "offsetMinutes"},
        RefusalCase{"vault.migrate", {{"document", brokenDocument()}, {"kind", "todo"}, {"offsetMinutes", 0}},
                    "Invalid record: ddv: must be an object", nullptr}));

TEST(VaultMethods, ValidateAnswersTrue) {
  // The unchanged default document passes the product rules, so validate answers literally true.
  const Response response = call("vault.validate", {{"document", vault::defaultDocument()}, {"kind", "todo"}});
  ASSERT_TRUE(response.ok) << response.value.dump();
  EXPECT_EQ(response.value, true);
}

TEST(VaultMethods, MigrateConvertsTheEarlierFormat) {
  const Response response = call("vault.migrate", {{"document", legacy()}, {"kind", "todo"}, {"offsetMinutes", 120}});
  ASSERT_TRUE(response.ok) << response.value.dump();
  // The migrated item lands last in recs: id "7" becomes "item:7", the slug joins the slugified
  // title and the id, and done true becomes status done.
  const Json& record = response.value["recs"].back();
  EXPECT_EQ(record["id"], "item:7");
  EXPECT_EQ(record["slug"], "buy-milk-7");
  EXPECT_EQ(record["task"]["status"], "done");
  // With offsetMinutes 120 the stamp moves two hours later and loses its Z suffix.
  EXPECT_EQ(record["updated"], "2026-03-14T12:30:00");

  // Feeding the output back with offset 0 must return equal JSON, so a document already in the
  // current form passes through migration unchanged.
  const Response again = call("vault.migrate", {{"document", response.value}, {"kind", "todo"}, {"offsetMinutes", 0}});
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.value, response.value);
}

}  // namespace
}  // namespace nuvra::engine
