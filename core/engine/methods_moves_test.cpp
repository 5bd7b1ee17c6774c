#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// The task facet starts open with done null, and `task` entries override it; the slug drops the
// "item:" prefix.
Json todo(const std::string& id, const std::string& title, const Json& task) {
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  return {{"id", id},
          {"type", "item"},
          {"slug", id.substr(5)},
          {"title", title},
          {"aliases", Json::array()},
          {"archived", nullptr},
          {"created", "2026-03-01T08:00:00"},
          {"createdBy", "mervo@mac"},
          {"updated", "2026-03-01T08:00:00"},
          {"updatedBy", "mervo@mac"},
          {"task", facet}};
}

// Plan > Ask > Deep, a chain c1 > … > c9 whose last sits eight levels down, and Solo.
class MoveReads : public testing::Test {
 protected:
  void SetUp() override {
    Json document = vault::defaultDocument();
    document["recs"].push_back(todo("item:plan", "Plan", {{"rank", "a1"}}));
    document["recs"].push_back(todo("item:ask", "Ask", {{"rank", "a2"}, {"parentTask", "item:plan"}}));
    document["recs"].push_back(todo("item:deep", "Deep", {{"rank", "a3"}, {"parentTask", "item:ask"}}));
    document["recs"].push_back(todo("item:solo", "Solo", {{"rank", "a4"}, {"day", "2026-03-09"}}));
    Json parent = nullptr;
    for (int level = 1; level <= 9; ++level) {
      const std::string id = "item:c" + std::to_string(level);
      Json task = {{"rank", std::string("a") + static_cast<char>('A' + level)}};
      if (!parent.is_null()) task["parentTask"] = parent;
      document["recs"].push_back(todo(id, "Chain " + std::to_string(level), task));
      parent = id;
    }
    const Json opened = call("engine.open", {{"document", document}});
    ASSERT_TRUE(opened.contains("result")) << opened.dump();
  }

  Json call(const std::string& method, const Json& params) {
    return Json::parse(engine_.handle(Json{{"id", 1}, {"method", method}, {"params", params}}.dump()));
  }

  Json result(const std::string& method, const Json& params) {
    const Json answer = call(method, params);
    EXPECT_TRUE(answer.contains("result")) << answer.dump();
    return answer.value("result", Json());
  }

  // Runs an operation as the page does; answers the engine's reply to prepare.
  Json run(const std::string& op, const Json& args) {
    // serial_ gives each call its own opId, while the at stamp and actor stay fixed.
    const Json call_ = {{"opId", "op" + std::to_string(++serial_)},
                        {"op", op},
                        {"args", args},
                        {"at", "2026-03-08T09:00:00"},
                        {"actor", {{"who", "mervo"}, {"device", "mac"}}}};
    const Json prepared = call("engine.prepare", {{"call", call_}, {"nowMs", 0}});
    // A refused prepare is not adopted, so the state stays as it was.
    if (prepared.contains("result")) call("engine.adopt", Json::object());
    return prepared;
  }

  Engine engine_;
  int serial_ = 0;
};

TEST_F(MoveReads, NestCheckGivesTheRefusalOfTheSubtaskMove) {
  struct Case {
    Json ids;
    Json parent;
    Json refusal;
  };
  // Counting c1 as level 0: Solo under c8 lands at level 8 and passes, under c9 at level 9 and is
  // refused; Plan under c7 would put Deep at level 9. One bad id refuses the whole set, as with
  // Solo and Ask under Deep. A parent with no record, item:gone, is refused.
  const Case cases[] = {
      {{"item:solo"}, "item:deep", nullptr},
      {{"item:plan"}, "item:plan", "A todo cannot be nested under itself or its descendants"},
      {{"item:plan"}, "item:deep", "A todo cannot be nested under itself or its descendants"},
      {{"item:solo", "item:ask"}, "item:deep", "A todo cannot be nested under itself or its descendants"},
      {{"item:solo"}, "item:c9", "Use at most 8 levels of subtasks"},
      {{"item:plan"}, "item:c7", "Use at most 8 levels of subtasks"},
      {{"item:solo"}, "item:c8", nullptr},
      {{"item:deep"}, nullptr, nullptr},
      {{"item:solo"}, "item:gone", "Choose an available parent todo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(result("todos.nestCheck", {{"ids", c.ids}, {"parent", c.parent}}), c.refusal)
        << c.ids.dump() << " under " << c.parent.dump();
  }
  // A parent left out means the top level.
  EXPECT_EQ(result("todos.nestCheck", {{"ids", {"item:ask"}}}), Json(nullptr));
}

TEST_F(MoveReads, NestCheckAgreesWithTheOperation) {
  // The read accepts what the operation accepts, and refuses with its text.
  const Json refused = run("nuvra.subtask", {{"ids", {"item:plan"}}, {"parent", "item:deep"}});
  ASSERT_TRUE(refused.contains("error")) << refused.dump();
  // The operation's error message must equal the read's refusal text word for word.
  EXPECT_EQ(refused["error"]["message"], result("todos.nestCheck", {{"ids", {"item:plan"}}, {"parent", "item:deep"}}));
  const Json accepted = run("nuvra.subtask", {{"ids", {"item:solo"}}, {"parent", "item:deep"}});
  EXPECT_TRUE(accepted.contains("result")) << accepted.dump();
}

TEST_F(MoveReads, NestCheckRefusesMalformedParameters) {
  // ids given as a string instead of an array, or a numeric parent, is refused with an error.
  EXPECT_TRUE(call("todos.nestCheck", {{"ids", "item:solo"}}).contains("error"));
  EXPECT_TRUE(call("todos.nestCheck", {{"ids", {"item:solo"}}, {"parent", 3}}).contains("error"));
}

TEST_F(MoveReads, SnapshotsAreWhatTheBulkPlanExpects) {
  const Json texts = result("todos.snapshots", {{"ids", {"item:solo", "item:plan", "item:none", "project:x"}}});
  ASSERT_EQ(texts.size(), 2u) << texts.dump();
  const Json planned = run("nuvra.bulkPlan", {{"tasks", {{{"id", "item:solo"}, {"expected", texts["item:solo"]}},
                                                         {{"id", "item:plan"}, {"expected", texts["item:plan"]}}}},
                                              {"day", "2026-03-12"}});
  ASSERT_TRUE(planned.contains("result")) << planned.dump();
  // The texts read before that change are stale now; the batch is refused.
  const Json stale = run("nuvra.bulkPlan", {{"tasks", {{{"id", "item:solo"}, {"expected", texts["item:solo"]}}}}});
  ASSERT_TRUE(stale.contains("error")) << stale.dump();
  EXPECT_EQ(stale["error"]["code"], "conflict");
  const Json fresh = result("todos.snapshots", {{"ids", {"item:solo"}}});
  // The plan changed Solo, so its snapshot text differs, which is why the old one no longer
  // matches.
  EXPECT_NE(fresh["item:solo"], texts["item:solo"]);
  // A snapshot read after the change is accepted again.
  EXPECT_TRUE(run("nuvra.bulkPlan", {{"tasks", {{{"id", "item:solo"}, {"expected", fresh["item:solo"]}}}}}).contains("result"));
}

}  // namespace
}  // namespace nuvra::engine
