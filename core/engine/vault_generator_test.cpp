#include "core/engine/vault_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "core/engine/engine.h"
#include "core/kernel/json.h"
#include "core/kernel/op_error.h"

namespace nuvra::engine {
namespace {

VaultRecipe small(std::uint64_t seed) {
  VaultRecipe recipe;
  recipe.todos = 200;
  recipe.seed = seed;
  return recipe;
}

const GeneratedVault& sample() {
  // A function-local static, so the first test to call it pays for the generation.
  static const GeneratedVault vault = generateVault(small(7));
  return vault;
}

TEST(VaultGeneratorTest, PassesTheDocumentCheckAndReopens) {
  const GeneratedVault& vault = sample();
  Engine engine;
  const Json document = Json::parse(vault.text);
  EXPECT_EQ(engine.call("vault.validate", {{"document", document}, {"kind", "todo"}}), Json(true));
  const Json opened = engine.call("engine.open", {{"documentText", vault.text}});
  EXPECT_FALSE(opened["legacy"].get<bool>());
  // Reopened, it saves back to the same bytes.
  EXPECT_EQ(engine.call("engine.snapshot", Json::object()), document);
  EXPECT_EQ(vault.todos, 200u);
  EXPECT_EQ(document["recs"].size(), vault.records);
  EXPECT_EQ(document["bodies"].size(), vault.bodies);
  EXPECT_EQ(document["activity"].size(), vault.activity);
  // Greater because projects, places, people, nesting, checklists and edits add operations beyond
  // the adds.
  EXPECT_GT(vault.operations, vault.todos);
}

TEST(VaultGeneratorTest, SameSeedSameBytes) {
  EXPECT_EQ(generateVault(small(7)).text, sample().text);
  EXPECT_NE(generateVault(small(8)).text, sample().text);
}

TEST(VaultGeneratorTest, ActivityLimitKeepsTheNewestLines) {
  VaultRecipe recipe = small(7);
  recipe.activityLimit = 50;
  const Json limited = Json::parse(generateVault(recipe).text);
  const Json full = Json::parse(sample().text);
  ASSERT_EQ(limited["activity"].size(), 50u);
  EXPECT_EQ(limited["activity"].back(), full["activity"].back());
  // The same seed gives the same records; only the activity written out differs.
  EXPECT_EQ(limited["recs"], full["recs"]);
}

// The member `key`, or null when it is absent.
const Json& at(const Json& object, const char* key) {
  // Missing keys and non-objects both give this shared null, so chains such as at(at(r, "links"),
  // "project") never throw.
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

// True only when the key is present and not null.
bool has(const Json& object, const char* key) { return !at(object, key).is_null(); }

// Every kind of todo the benchmarks rely on is present.
TEST(VaultGeneratorTest, HoldsEveryKindOfTodo) {
  const Json document = Json::parse(sample().text);
  struct Kind {
    const char* name;
    std::function<bool(const Json& record, const Json& task)> matches;
  };
  // Each kind must match at least one record with a task. A place counts either through
  // links.place or through a context id starting with "place:". Trashed needs both an archived
  // record and a deleted task.
  const Kind kinds[] = {
      {"in a project", [](const Json& r, const Json&) { return has(at(r, "links"), "project"); }},
      {"at a place", [](const Json& r, const Json&) {
         const Json& links = at(r, "links");
         return has(links, "place") ||
                (has(links, "context") && at(links, "context").get<std::string>().rfind("place:", 0) == 0);
       }},
      {"with people", [](const Json& r, const Json&) { return has(at(r, "links"), "people") && !at(at(r, "links"), "people").empty(); }},
      {"a subtask", [](const Json&, const Json& t) { return has(t, "parentTask"); }},
      {"with a checklist", [](const Json&, const Json& t) { return has(t, "checklist"); }},
      {"repeating", [](const Json&, const Json& t) { return has(t, "repeat"); }},
      {"a repeat successor", [](const Json&, const Json& t) { return has(t, "repeatNext"); }},
      {"with a fixed reminder", [](const Json& r, const Json&) { return has(r, "reminders") && has(at(r, "reminders")[0], "at"); }},
      {"with an offset reminder", [](const Json& r, const Json&) { return has(r, "reminders") && has(at(r, "reminders")[0], "offset"); }},
      {"with notes", [](const Json& r, const Json&) { return has(r, "body"); }},
      {"done", [](const Json&, const Json& t) { return t.value("status", "") == "done"; }},
      {"trashed", [](const Json& r, const Json& t) { return has(r, "archived") && has(t, "deleted"); }},
      {"planned", [](const Json&, const Json& t) { return has(t, "day"); }},
      {"someday", [](const Json&, const Json& t) { return t.value("someday", false); }},
  };
  for (const Kind& kind : kinds) {
    bool found = false;
    for (const Json& record : document["recs"]) {
      if (has(record, "task") && kind.matches(record, at(record, "task"))) found = true;
    }
    EXPECT_TRUE(found) << kind.name;
  }
  EXPECT_FALSE(document["bodies"].empty());
}

TEST(VaultGeneratorTest, SubtasksNestSeveralLevels) {
  const Json document = Json::parse(sample().text);
  std::map<std::string, std::string> parents;
  for (const Json& record : document["recs"]) {
    if (has(at(record, "task"), "parentTask")) {
      parents[at(record, "id").get<std::string>()] = at(at(record, "task"), "parentTask").get<std::string>();
    }
  }
  int deepest = 0;
  for (const auto& entry : parents) {
    int depth = 1;
    // Walks up from each child's parent, adding one for each ancestor that itself has a parent. A
    // chain of three parentTask links gives depth 3.
    for (auto it = parents.find(entry.second); it != parents.end(); it = parents.find(it->second)) ++depth;
    deepest = std::max(deepest, depth);
  }
  EXPECT_GE(deepest, 3);
}

TEST(VaultGeneratorTest, RefusesABadRecipe) {
  VaultRecipe negative = small(1);
  negative.todos = -1;
  EXPECT_THROW(generateVault(negative), ops::OpError);
  VaultRecipe badDay = small(1);
  badDay.today = "2026-02-30";
  EXPECT_THROW(generateVault(badDay), ops::OpError);
}

}  // namespace
}  // namespace nuvra::engine
