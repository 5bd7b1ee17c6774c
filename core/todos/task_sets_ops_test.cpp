#include "core/todos/task_sets_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kernel/json_text.h"
#include "core/ops/op_test_harness.h"
#include "core/todos/task_sets.h"
#include "core/todos/todo_ops.h"

namespace nuvra::todos {
namespace {

Json parse(const std::string& text) { return Json::parse(text); }

// The first task carries every field a set task may hold, including a checklist step already
// marked done, so tests can see which fields copies keep and that done flags reset. The third task
// holds a hashtag word so tests can show it stays plain text.
const char* kTrip = R"({"id":"s1","name":"Trip","tasks":[
    {"text":"Pack","notes":"Passport and tickets","tags":["travel"],"estimate":30,
     "checklist":[{"id":"c1","text":"Socks","done":true},{"id":"c2","text":"Charger","done":false}]},
    {"text":"Book a taxi"},
    {"text":"Water the plants #home"}]})";

// One todo exists already, so its identifier is not fresh.
const char* kExisting = R"([{"id":"item:old","type":"item","slug":"old","title":"Old","aliases":[],"archived":null,
    "created":"2026-03-01T08:00:00","createdBy":"mervo@mac","updated":"2026-03-01T08:00:00","updatedBy":"mervo@mac",
    "task":{"status":"todo","done":null}}])";

struct Bench : ops::OpBench {
  Bench() : ops::OpBench(Json::parse(kExisting)) {
    registerTodoOps(ops);
    registerTaskSetOps(ops);
  }
  // Dereferences settings:main without a check, so the bench state must hold that record. An empty
  // array stands for the state before any set is saved, when the nuvraTodo key is absent.
  Json templates() const {
    const Json& settings = *record("settings:main");
    if (!settings.contains("nuvraTodo")) return Json::array();
    return settings.at("nuvraTodo").at("templates");
  }
  Json settings() const { return *record("settings:main"); }
};

// Compares records apart from their update stamps, so a restored record can equal the original
// even when its stamp fields differ.
Json unstamped(const kernel::RecordPtr& record) {
  Json copy = *record;
  copy.erase("updated");
  copy.erase("updatedBy");
  return copy;
}

// Yields an empty string when the op gave no toast, so a missing toast fails the comparison
// instead of dereferencing an empty optional.
std::string toast(const ops::RunResult& result) {
  return result.toast ? result.toast->at("text").get<std::string>() : "";
}

// One fresh id per task in kTrip. The TooFewIds case shows that instantiation refuses when the
// count does not match.
const Json kThreeIds = Json::array({"item:c1", "item:c2", "item:c3"});

// The saved entry equals readTaskSet of the input, so sets are stored in their normalised form,
// and one undo returns settings:main to its pre-save content.
TEST(TaskSetOps, SavingIsUndoneExactly) {
  Bench bench;
  const Json original = unstamped(bench.record("settings:main"));
  const ops::RunResult saved = bench.run("nuvra.template", Json{{"template", parse(kTrip)}});
  EXPECT_EQ(toast(saved), "Template saved");
  EXPECT_TRUE(saved.toast->at("undo").get<bool>());
  EXPECT_EQ(bench.templates(), Json::array({readTaskSet(parse(kTrip))}));
  bench.run("undo", Json{{"txId", saved.txId}});
  EXPECT_EQ(unstamped(bench.record("settings:main")), original);
}

// Saving again under id s1 replaces that entry in place. It stays ahead of s2 and its name " Short
// trip " is stored trimmed as "Short trip".
TEST(TaskSetOps, ReplacingKeepsThePlaceAndRemovingIsUndoneExactly) {
  Bench bench;
  bench.run("nuvra.template", Json{{"template", parse(kTrip)}});
  bench.run("nuvra.template", Json{{"template", parse(R"({"id":"s2","name":"Two","tasks":[{"text":"x"}]})")}});
  const Json beforeReplace = unstamped(bench.record("settings:main"));
  const ops::RunResult replaced = bench.run(
      "nuvra.template", Json{{"template", parse(R"({"id":"s1","name":" Short trip ","tasks":[{"text":"Pack"}]})")}});
  EXPECT_EQ(bench.templates(), parse(R"([{"id":"s1","name":"Short trip","tasks":[{"text":"Pack"}]},
                                         {"id":"s2","name":"Two","tasks":[{"text":"x"}]}])"));
  bench.run("undo", Json{{"txId", replaced.txId}});
  EXPECT_EQ(unstamped(bench.record("settings:main")), beforeReplace);

  // A removal passes only the set id under "remove". Its undo brings back the same content the
  // replace-undo restored.
  const ops::RunResult removed = bench.run("nuvra.template", Json{{"remove", "s1"}});
  EXPECT_EQ(toast(removed), "Template removed");
  EXPECT_EQ(bench.templates(), parse(R"([{"id":"s2","name":"Two","tasks":[{"text":"x"}]}])"));
  bench.run("undo", Json{{"txId", removed.txId}});
  EXPECT_EQ(unstamped(bench.record("settings:main")), beforeReplace);
}

// Copies keep tags, estimate and checklist, but every checklist step starts undone (Socks goes
// from true to false). Notes become the record body, and no day, deadline, time, reminders or
// project link is carried over.
TEST(TaskSetOps, CopiesStartInTheInboxWithoutDatesOrReminders) {
  Bench bench;
  bench.run("nuvra.template", Json{{"template", parse(kTrip)}});
  const kernel::StatePtr before = bench.state();
  const ops::RunResult used = bench.run("nuvra.instantiate", Json{{"template", "s1"}, {"ids", kThreeIds}});
  EXPECT_EQ(toast(used), "Created 3 tasks from template");
  EXPECT_TRUE(used.undoable);

  const Json& pack = *bench.record("item:c1");
  EXPECT_EQ(pack["title"], "Pack");
  EXPECT_EQ(pack["task"]["status"], "todo");
  EXPECT_TRUE(pack["task"]["done"].is_null());
  EXPECT_EQ(pack["task"]["tags"], parse(R"(["travel"])"));
  EXPECT_EQ(pack["task"]["estimate"], 30);
  EXPECT_EQ(pack["task"]["checklist"],
            parse(R"([{"id":"c1","text":"Socks","done":false},{"id":"c2","text":"Charger","done":false}])"));
  ASSERT_NE(bench.body("item:c1"), nullptr);
  EXPECT_EQ(*bench.body("item:c1"), "Passport and tickets");
  // The text is taken literally: a tag word stays in the title.
  EXPECT_EQ((*bench.record("item:c3"))["title"], "Water the plants #home");
  for (const Json& id : kThreeIds) {
    const Json& copy = *bench.record(id.get<std::string>());
    EXPECT_FALSE(copy["task"].contains("day")) << id;
    EXPECT_FALSE(copy["task"].contains("deadline")) << id;
    EXPECT_FALSE(copy.contains("reminders")) << id;
    EXPECT_FALSE(copy.contains("time")) << id;
    EXPECT_FALSE(copy.contains("links")) << id;
  }

  bench.run("undo", Json{{"txId", used.txId}});
  for (const Json& id : kThreeIds) EXPECT_FALSE(bench.record(id.get<std::string>())) << id;
  EXPECT_EQ(bench.body("item:c1"), nullptr);
  // Matching the record count shows the undo left no extra record behind, beyond the three copies
  // checked above.
  EXPECT_EQ(bench.state()->recs().size(), before->recs().size());
}

// The project argument gives the new project's id, its folder id and its name. The test shows both
// records are created, each copy links to the project, and one undo removes the project, folder
// and copies together.
TEST(TaskSetOps, ACopyCanStartInANewProject) {
  Bench bench;
  bench.run("nuvra.template", Json{{"template", parse(kTrip)}});
  const ops::RunResult used = bench.run(
      "nuvra.instantiate",
      Json{{"template", "s1"}, {"ids", kThreeIds}, {"project", {{"id", "project:trip"}, {"folder", "folder:trip"}, {"name", "Trip to Rome"}}}});
  const Json& project = *bench.record("project:trip");
  EXPECT_EQ(project["type"], "project");
  EXPECT_EQ(project["title"], "Trip to Rome");
  EXPECT_TRUE(bench.record("folder:trip"));
  for (const Json& id : kThreeIds) {
    EXPECT_EQ((*bench.record(id.get<std::string>()))["links"]["project"], "project:trip") << id;
  }
  bench.run("undo", Json{{"txId", used.txId}});
  EXPECT_FALSE(bench.record("project:trip"));
  EXPECT_FALSE(bench.record("folder:trip"));
  EXPECT_FALSE(bench.record("item:c1"));
}

// The expected text is taskSetText of the stored set, the form the user reviewed. A day plans
// every copy on that date, and the toast differs from plain instantiation.
TEST(TaskSetOps, AReviewedSetIsPlannedOnTheChosenDay) {
  Bench bench;
  bench.run("nuvra.template", Json{{"template", parse(kTrip)}});
  const std::string shown = taskSetText(bench.templates()[0]);
  const ops::RunResult created = bench.run(
      "nuvra.template.reviewed",
      Json{{"template", "s1"}, {"expected", shown}, {"ids", kThreeIds}, {"day", "2026-03-14"}});
  EXPECT_EQ(toast(created), "Created 3 tasks \u00b7 Undo available");
  for (const Json& id : kThreeIds) {
    const Json& copy = *bench.record(id.get<std::string>());
    EXPECT_EQ(copy["task"]["day"], "2026-03-14") << id;
    EXPECT_FALSE(copy.contains("reminders")) << id;
  }
  bench.run("undo", Json{{"txId", created.txId}});
  for (const Json& id : kThreeIds) EXPECT_FALSE(bench.record(id.get<std::string>())) << id;

  // Without a day the copies stay unplanned.
  const ops::RunResult unplanned = bench.run(
      "nuvra.template.reviewed", Json{{"template", "s1"}, {"expected", shown}, {"ids", Json::array({"item:d1", "item:d2", "item:d3"})}});
  EXPECT_FALSE((*bench.record("item:d1"))["task"].contains("day"));
  EXPECT_EQ(toast(unplanned), "Created 3 tasks \u00b7 Undo available");
}

// The name becomes the generated test-name suffix. The code is compared through codeName, and an
// empty field means the error names no field.
struct RefusalCase {
  const char* name;
  const char* op;
  Json args;
  const char* code;
  const char* message;
  const char* field;
};

class TaskSetRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Each case starts from a bench with Trip saved as s1, so "s1" is known and "s9" is not.
TEST_P(TaskSetRefusalTest, RefusesAndChangesNothing) {
  const RefusalCase& c = GetParam();
  Bench bench;
  bench.run("nuvra.template", Json{{"template", parse(kTrip)}});
  const ops::OpError error = bench.refuse(c.op, c.args);
  EXPECT_EQ(ops::codeName(error.code()), c.code);
  EXPECT_EQ(error.message(), c.message);
  // An error without a field compares as an empty string.
  EXPECT_EQ(error.field().value_or(""), c.field);
}

// Wraps one task in a fresh set s3, so only that task's rule can fail.
Json withTask(const char* task) {
  return Json{{"template", Json{{"id", "s3"}, {"name", "Three"}, {"tasks", Json::array({parse(task)})}}}};
}

// Builds valid reviewed arguments whose expected text comes from kTrip, read the same way saving
// reads it, so it matches the stored s1. Keys in extra overwrite the base; for example
// {"template":"s9"} yields the RemovedSinceReview case.
Json reviewed(const Json& extra) {
  Json args = Json{{"template", "s1"}, {"expected", taskSetText(readTaskSet(parse(kTrip)))}, {"ids", kThreeIds}};
  for (const auto& [key, value] : extra.items()) args[key] = value;
  return args;
}

// The id cases show that fresh ids must number one per task, be distinct, use the item group, have
// no blank in the suffix, and not name an existing record (item:old comes from kExisting). A
// changed or removed set gives a conflict, and 2026-02-30 is refused as a planning day that does
// not exist.
INSTANTIATE_TEST_SUITE_P(
    TaskSets, TaskSetRefusalTest,
    testing::Values(
        RefusalCase{"NothingToSave", "nuvra.template", Json::object(), "invalid", "Choose a task set", "template"},
        RefusalCase{"AllLinesBlank", "nuvra.template",
                    Json{{"template", parse(R"({"id":"s3","name":"Three","tasks":[]})")}}, "invalid",
                    "Add at least one task to the set", "template"},
        RefusalCase{"BlankName", "nuvra.template",
                    Json{{"template", parse(R"({"id":"s3","name":" ","tasks":[{"text":"a"}]})")}}, "invalid",
                    "Name the task set", "template"},
        RefusalCase{"BadEstimate", "nuvra.template", withTask(R"({"text":"a","estimate":0})"), "invalid",
                    "Estimate must be a whole number of minutes from 1 to 1440", "template"},
        RefusalCase{"RepeatedTag", "nuvra.template", withTask(R"({"text":"a","tags":["a","A"]})"), "invalid",
                    "Each tag should appear once", "tags"},
        RefusalCase{"RemoveUnknown", "nuvra.template", Json{{"remove", "s9"}}, "not-found", "Template not found",
                    "remove"},
        RefusalCase{"UseUnknown", "nuvra.instantiate", Json{{"template", "s9"}, {"ids", kThreeIds}}, "not-found",
                    "Template not found", "template"},
        RefusalCase{"TooFewIds", "nuvra.instantiate",
                    Json{{"template", "s1"}, {"ids", Json::array({"item:c1", "item:c2"})}}, "invalid",
                    "Template needs fresh task IDs", "ids"},
        RefusalCase{"RepeatedIds", "nuvra.instantiate",
                    Json{{"template", "s1"}, {"ids", Json::array({"item:c1", "item:c2", "item:c1"})}}, "invalid",
                    "Template needs fresh task IDs", "ids"},
        RefusalCase{"TodoPrefix", "nuvra.instantiate",
                    Json{{"template", "s1"}, {"ids", Json::array({"item:c1", "item:c2", "todo:c3"})}}, "invalid",
                    "Template needs fresh task IDs", "ids"},
        RefusalCase{"BlankSuffix", "nuvra.instantiate",
                    Json{{"template", "s1"}, {"ids", Json::array({"item:c1", "item:c2", "item:a b"})}}, "invalid",
                    "Template needs fresh task IDs", "ids"},
        RefusalCase{"IdTaken", "nuvra.instantiate",
                    Json{{"template", "s1"}, {"ids", Json::array({"item:c1", "item:c2", "item:old"})}}, "invalid",
                    "Template needs fresh task IDs", "ids"},
        RefusalCase{"ProjectWithoutFolder", "nuvra.instantiate",
                    Json{{"template", "s1"}, {"ids", kThreeIds}, {"project", {{"id", "project:x"}, {"name", "X"}}}},
                    "invalid", "boundFolderId required", "boundFolderId"},
        RefusalCase{"ChangedSinceReview", "nuvra.template.reviewed",
                    reviewed(Json{{"expected", R"({"id":"s1","name":"Trip","tasks":[{"text":"Pack"}]})"}}), "conflict",
                    "This task set changed. Choose it again to refresh the review.", "template"},
        RefusalCase{"RemovedSinceReview", "nuvra.template.reviewed", reviewed(Json{{"template", "s9"}}), "conflict",
                    "This task set changed. Choose it again to refresh the review.", "template"},
        RefusalCase{"UnrealDay", "nuvra.template.reviewed", reviewed(Json{{"day", "2026-02-30"}}), "invalid",
                    "Choose a valid planning date.", "day"},
        RefusalCase{"ReviewedWithTakenIds", "nuvra.template.reviewed",
                    reviewed(Json{{"ids", Json::array({"item:c1", "item:c1", "item:c3"})}}), "invalid",
                    "Template needs fresh task IDs", "ids"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Fills the cap with s0 to s49, then shows that a fifty-first id is refused while replacing an
// existing id is allowed. Index 7 holds s7 because each new save was appended in order.
TEST(TaskSetOps, AtMostFiftySets) {
  Bench bench;
  for (int i = 0; i < 50; ++i) {
    bench.run("nuvra.template",
              Json{{"template", {{"id", "s" + std::to_string(i)}, {"name", "Set"}, {"tasks", {{{"text", "a"}}}}}}});
  }
  const ops::OpError error = bench.refuse(
      "nuvra.template", Json{{"template", parse(R"({"id":"s50","name":"One more","tasks":[{"text":"a"}]})")}});
  EXPECT_EQ(error.message(), "Keep at most 50 task sets");
  // Replacing one of the fifty is still allowed.
  bench.run("nuvra.template", Json{{"template", parse(R"({"id":"s7","name":"Renamed","tasks":[{"text":"a"}]})")}});
  EXPECT_EQ(bench.templates()[7]["name"], "Renamed");
}

// Checks each op's label, undo support, offline mode and role count, with web as the first role.
// The reviewed op has one role; the other two have two.
TEST(TaskSetOps, Definitions) {
  Bench bench;
  const struct {
    const char* name;
    const char* label;
    std::size_t roles;
  } cases[] = {{"nuvra.template", "Save template", 2},
               {"nuvra.instantiate", "Use template", 2},
               {"nuvra.template.reviewed", "Create reviewed task set", 1}};
  for (const auto& c : cases) {
    const ops::OpDef* def = bench.ops.opDef(c.name);
    ASSERT_NE(def, nullptr) << c.name;
    EXPECT_EQ(def->label, c.label);
    EXPECT_TRUE(def->undoable);
    EXPECT_EQ(def->mode, ops::OpMode::kOffline);
    EXPECT_EQ(def->roles.size(), c.roles) << c.name;
    EXPECT_EQ(def->roles.front(), "web");
  }
}

}  // namespace
}  // namespace nuvra::todos
