#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

class RecordsMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    Json document = vault::defaultDocument();
    std::string folder;
    for (const Json& rec : document["recs"]) {
      if (rec["type"] == "folder") {
        folder = rec["id"];
        break;
      }
    }
    for (const auto& [id, title, archived] : {std::tuple{"project:garden", "Garden", false},
                                              std::tuple{"project:old", "Old garden", true}}) {
      document["recs"].push_back({{"id", id}, {"type", "project"}, {"slug", std::string(id).substr(8)},
                                  {"title", title}, {"aliases", Json::array()},
                                  {"archived", archived ? Json("2026-01-01T00:00:00") : Json(nullptr)},
                                  {"created", "2026-03-01T09:00:00"}, {"createdBy", "manual"},
                                  {"updated", "2026-03-01T09:00:00"}, {"updatedBy", "manual"},
                                  {"folder", folder}, {"tag", std::string(id).substr(8)}, {"status", "Active"}});
    }
    const Json opened = call("engine.open", {{"document", document}});
    ASSERT_TRUE(opened.contains("result")) << opened.dump();
  }

  Json call(const std::string& method, const Json& params) {
    return Json::parse(engine_.handle(Json{{"id", 1}, {"method", method}, {"params", params}}.dump()));
  }

  Engine engine_;
};

TEST_F(RecordsMethods, SearchesTheOpenVault) {
  EXPECT_EQ(call("records.search", {{"query", "gard"}, {"kinds", {"project"}}})["result"],
            Json::parse(R"([{"id":"project:garden","title":"Garden","kind":"project"}])"));
  EXPECT_EQ(call("records.search", {{"query", "zzz"}})["result"], Json::array());
}

TEST_F(RecordsMethods, DescribesKnownRecordsInOrder) {
  EXPECT_EQ(call("records.describe", {{"ids", {"project:old", "project:none", "project:garden"}}})["result"],
            Json::parse(R"([{"id":"project:old","title":"Old garden","kind":"project","archived":true},
                            {"id":"project:garden","title":"Garden","kind":"project","archived":false}])"));
}

TEST_F(RecordsMethods, RefusesBadParameters) {
  for (const Json& params : {Json{{"query", "g"}, {"limit", 0}}, Json{{"query", "g"}, {"kinds", "project"}},
                             Json{{"query", 3}}}) {
    EXPECT_EQ(call("records.search", params)["error"]["code"], "invalid") << params.dump();
  }
  EXPECT_EQ(call("records.describe", {{"ids", {1}}})["error"]["code"], "invalid");
}

}  // namespace
}  // namespace nuvra::engine
