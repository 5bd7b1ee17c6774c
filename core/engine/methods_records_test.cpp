#include <gtest/gtest.h>

#include <map>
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
        // Only the first folder is used; the loop stops there.
        break;
      }
    }
    for (const auto& [id, title, archived] : {std::tuple{"project:garden", "Garden", false},
                                              std::tuple{"project:old", "Old garden", true}}) {
      // Slug and tag come from substr(8), so "project:garden" gives "garden" and "project:old"
      // gives "old". archived is an instant for the archived project and null otherwise.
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
  // "Old garden" also contains "gard", yet only the live Garden project is among the hits.
  EXPECT_EQ(call("records.search", {{"query", "gard"}, {"kinds", {"project"}}})["result"],
            Json::parse(R"([{"id":"project:garden","title":"Garden","kind":"project"}])"));
  // No match gives an empty array, not null.
  EXPECT_EQ(call("records.search", {{"query", "zzz"}})["result"], Json::array());
}

TEST_F(RecordsMethods, DescribesKnownRecordsInOrder) {
  // Results follow the order of the given ids and skip the unknown "project:none". archived is
  // true for an instant and false for null.
  EXPECT_EQ(call("records.describe", {{"ids", {"project:old", "project:none", "project:garden"}}})["result"],
            Json::parse(R"([{"id":"project:old","title":"Old garden","kind":"project","archived":true},
                            {"id":"project:garden","title":"Garden","kind":"project","archived":false}])"));
}

TEST_F(RecordsMethods, RefusesBadParameters) {
  // Each of these must be refused: a limit of 0, below the allowed range; kinds given as a string
  // instead of a list; and a numeric query.
  for (const Json& params : {Json{{"query", "g"}, {"limit", 0}}, Json{{"query", "g"}, {"kinds", "project"}},
                             Json{{"query", 3}}}) {
    EXPECT_EQ(call("records.search", params)["error"]["code"], "invalid") << params.dump();
  }
  // An id list holding a number is refused as a whole.
  EXPECT_EQ(call("records.describe", {{"ids", {1}}})["error"]["code"], "invalid");
}

// The catalog holds the project and place records as the document stores
// them, and todos.done answers each todo's completion as the state holds it
// after changes.
TEST_F(RecordsMethods, CatalogHoldsProjectsPlacesAndDoneAnswersCompletion) {
  // The counter gives each run a distinct opId: tx1, tx2 and so on.
  int tx = 0;
  const auto run = [&](const std::string& op, const Json& args) {
    const Json call_ = {{"opId", "tx" + std::to_string(++tx)}, {"op", op}, {"at", "2026-03-10T09:00:00"},
                        {"actor", {{"who", "mervo"}, {"device", "mac"}}}, {"args", args}};
    const Json prepared = call("engine.prepare", {{"call", call_}, {"nowMs", 1773133200000}});
    // ASSERT inside the lambda returns from the lambda only, so the test goes on after a failed
    // prepare with the failure recorded.
    ASSERT_TRUE(prepared.contains("result")) << prepared.dump();
    call("engine.adopt", Json::object());
  };
  run("todo.add", {{"id", "item:open"}, {"text", "Still to do"}});
  run("todo.add", {{"id", "item:closed"}, {"text", "Finished"}});
  // Toggling sets a done instant on item:closed, while item:open keeps a null done.
  run("todo.toggle", {{"id", "item:closed"}});

  const Json catalog = call("todos.catalog", Json::object())["result"];
  const Json document = call("engine.snapshot", Json::object())["result"];
  Json recs = Json::array();
  std::map<std::string, bool> stored;
  for (const Json& rec : document["recs"]) {
    if (rec["type"] == "project" || rec["type"] == "place") recs.push_back(rec);
    if (rec.contains("task") && rec["task"].is_object()) {
      stored[rec["id"]] = rec["task"].value("done", Json(nullptr)).is_string() && rec["task"]["done"] != "";
    }
  }
  EXPECT_EQ(catalog["recs"], recs);
  // The two projects added in SetUp guarantee the catalog is not trivially empty.
  EXPECT_GE(recs.size(), 2u);
  std::map<std::string, bool> done;
  // Every record with a task object is asked separately, and the answers must match the snapshot
  // exactly.
  for (const auto& [id, value] : stored) done[id] = call("todos.done", {{"id", id}})["result"].get<bool>();
  EXPECT_EQ(done, stored);
  EXPECT_EQ(done.at("item:closed"), true);
  EXPECT_EQ(done.at("item:open"), false);
  EXPECT_TRUE(call("todos.done", {{"id", "item:nowhere"}})["result"].is_null());
  // A catalog record with no task object answers null, just like an unknown id.
  EXPECT_TRUE(call("todos.done", {{"id", recs[0]["id"]}})["result"].is_null());
  // A missing id is refused with the invalid code.
  EXPECT_EQ(call("todos.done", Json::object())["error"]["code"], "invalid");
}

}  // namespace
}  // namespace nuvra::engine
