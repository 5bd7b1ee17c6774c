// Lists, counts and save checks on a state derived by an operation are
// patched from the previous state's. After every adopted change in a long
// mixed run, each answer must equal the one a fresh engine computes from the
// same document.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/vault_generator.h"
#include "core/kernel/json.h"
#include "core/kernel/json_text.h"
#include "core/kernel/op_error.h"

namespace nuvra::engine {
namespace {

constexpr const char* kToday = "2026-03-10";

const std::string& sampleText() {
  static const std::string text = [] {
    VaultRecipe recipe;
    recipe.todos = 150;
    recipe.seed = 3;
    return generateVault(recipe).text;
  }();
  return text;
}

// Every list answer and the counts, as JSON text.
std::vector<std::string> answers(Engine& engine, const std::vector<std::string>& projects) {
  std::vector<std::string> out;
  const auto list = [&](Json params) {
    params["today"] = kToday;
    out.push_back(kernel::toJsonText(engine.call("todos.list", params)));
  };
  for (const char* view : {"all", "inbox", "today", "evening", "upcoming", "someday", "done"}) list({{"view", view}});
  list({{"view", "all"}, {"g", "status"}});
  list({{"view", "today"}, {"s", "-title"}});
  list({{"view", "upcoming"}, {"layout", "board"}});
  for (const std::string& project : projects) list({{"view", "project"}, {"key", project}});
  out.push_back(kernel::toJsonText(engine.call("todos.counts", {{"today", kToday}})));
  return out;
}

class DerivedViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.call("engine.open", {{"documentText", sampleText()}});
    const Json document = engine_.call("engine.snapshot", Json::object());
    for (const Json& record : document["recs"]) {
      const std::string id = record.value("id", "");
      if (record.value("type", "") == "project") projects_.push_back(id);
      if (record.contains("task")) todos_.push_back(id);
    }
  }

  // Runs `op`; true when it changed the vault and was adopted.
  bool run(const std::string& op, const Json& args) {
    const Json call = {{"opId", "t-" + std::to_string(tx_++)}, {"op", op}, {"args", args},
                       {"at", "2026-03-10T09:00:00"}, {"actor", {{"who", "mervo"}, {"device", "mac"}}}};
    Json prepared;
    try {
      prepared = engine_.call("engine.prepare", {{"call", call}, {"nowMs", 1773133200000.0}});
    } catch (const ops::OpError&) {
      return false;  // refused: nothing changed
    }
    engine_.call("engine.adopt", Json::object());
    lastTx_ = call["opId"].get<std::string>();
    return prepared.value("changed", false);
  }

  std::string pick(const std::vector<std::string>& ids) { return ids[random_() % ids.size()]; }
  std::string day(int from, int to) {
    const int offset = from + static_cast<int>(random_() % static_cast<unsigned>(to - from + 1));
    return "2026-03-" + std::string(offset + 10 < 10 ? "0" : "") + std::to_string(offset + 10);
  }

  Engine engine_;
  std::vector<std::string> projects_;
  std::vector<std::string> todos_;
  std::mt19937 random_{11};
  int tx_ = 0;
  std::string lastTx_;
};

TEST_F(DerivedViewsTest, PatchedAnswersEqualFreshOnesAfterEveryChange) {
  ASSERT_FALSE(todos_.empty());
  ASSERT_FALSE(projects_.empty());
  answers(engine_, projects_);  // the first state's memos, which later states patch
  int adopted = 0;
  for (int step = 0; step < 90; ++step) {
    const std::string id = pick(todos_);
    bool changed = false;
    switch (step % 13) {
      case 0: changed = run("todo.toggle", {{"id", id}}); break;
      case 1: changed = run("todo.plan", {{"id", id}, {"day", day(-3, 5)}}); break;
      case 2: changed = run("todo.plan", {{"id", id}, {"day", kToday}, {"time", "18:30"}}); break;
      case 3: changed = run("todo.unplan", {{"id", id}}); break;
      case 4: {
        const std::string fresh = "item:derived" + std::to_string(step);
        changed = run("todo.add", {{"id", fresh}, {"text", "Added in step " + std::to_string(step) + " tomorrow"}});
        if (changed) todos_.push_back(fresh);
        break;
      }
      case 5: changed = run("todo.edit", {{"id", id}, {"text", "Renamed " + std::to_string(step)}}); break;
      case 6: changed = run("todo.status", {{"id", id}, {"status", step % 2 ? "doing" : "waiting"}}); break;
      case 7: changed = run("todo.move", {{"id", id}, {"project", pick(projects_)}}); break;
      case 8: changed = run("nuvra.subtask", {{"ids", Json::array({id})}, {"parent", pick(todos_)}}); break;
      case 9: changed = !lastTx_.empty() && run("undo", {{"txId", lastTx_}}); break;
      case 10: changed = run("delete", {{"id", id}}); break;
      case 11: changed = run(step % 2 ? "page.archive" : "page.restore", {{"id", pick(projects_)}}); break;
      case 12: changed = run("todo.move", {{"id", id}, {"rank", "0" + std::to_string(step)}}); break;
    }
    if (!changed) continue;
    ++adopted;
    Engine fresh;
    fresh.call("engine.open",
               {{"documentText", kernel::toJsonText(engine_.call("engine.snapshot", Json::object()))}});
    ASSERT_EQ(answers(engine_, projects_), answers(fresh, projects_)) << "after step " << step;
  }
  EXPECT_GT(adopted, 50);
}

}  // namespace
}  // namespace nuvra::engine
