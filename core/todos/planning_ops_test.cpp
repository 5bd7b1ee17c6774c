#include "core/todos/planning_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ops/op_test_harness.h"
#include "core/todos/todo_ops.h"

namespace nuvra::todos {
namespace {

// Today is Tuesday 2026-03-10, now 09:00.
Json todo(const std::string& id, const Json& task = Json::object(), const Json& extra = Json::object()) {
  // The slug is the id after its first colon, so "item:a" gives "a". With no colon, find returns
  // npos, npos + 1 wraps to 0, and the whole id becomes the slug.
  Json record = {{"id", id}, {"type", "item"}, {"slug", id.substr(id.find(':') + 1)}, {"title", "T " + id},
                 {"aliases", Json::array()}, {"archived", nullptr}};
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  record["task"] = facet;
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

// A timed block as records store it under "time": start and end are local ISO timestamps with no
// zone.
Json block(const std::string& start, const std::string& end) {
  return Json{{"source", "zarn"}, {"start", start}, {"end", end}, {"allDay", false}};
}

// The fixture relations the tests rely on: item:b is blocked by item:a, item:past2 is blocked by
// item:past1, item:gone is archived, item:late becomes available only later, and item:busy holds
// the block that the overlap test collides with.
Json world() {
  return Json::array({
      todo("item:a", {{"someday", true}, {"inbox", true}}),
      todo("item:b", {{"blockedBy", {"item:a"}}}),
      todo("item:c"),
      todo("item:timed", {}, {{"time", block("2026-03-12T14:00:00", "2026-03-12T14:30:00")},
                              {"reminders", {{{"key", "r1"}, {"at", "2026-03-12T13:00:00"}}}}}),
      todo("item:late", {{"available", "2026-03-20"}}),
      todo("item:past1", {{"day", "2026-03-05"}}),
      todo("item:past2", {{"deadline", "2026-03-08"}, {"blockedBy", {"item:past1"}}}),
      todo("item:pastRep", {{"day", "2026-03-06"}, {"repeat", "weekly"}}),
      todo("item:busy", {}, {{"time", block("2026-03-11T10:00:00", "2026-03-11T11:00:00")}}),
      todo("item:gone", {}, {{"archived", "2026-03-01T10:00:00"}}),
      todo("item:list", {{"checklist", {{{"id", "s1"}, {"text", "One"}, {"done", false}}}}}),
  });
}

class PlanningOps : public ::testing::Test {
 protected:
  PlanningOps() : bench(world()) { registerTodoOps(bench.ops); }
  // Returns a copy of the facet, so call it again after each run to see the newly stored record.
  Json task(const std::string& id) const { return bench.record(id)->at("task"); }
  std::string snapshot(const std::string& id) const { return todoSnapshot(*bench.record(id)); }
  // Gives an empty string when the run produced no toast, so a missing toast fails the comparison
  // instead of throwing.
  std::string toast(const ops::RunResult& result) const {
    return result.toast ? result.toast->value("text", std::string()) : std::string();
  }
  ops::OpBench bench;
};

// Setting availability clears someday and inbox as a side effect. A null patch value removes the
// field rather than storing null.
TEST_F(PlanningOps, AvailabilityTakesATodoOffSomedayAndOutOfTheInbox) {
  bench.run("nuvra.task", {{"id", "item:a"}, {"patch", {{"available", "2026-03-12"}, {"estimate", 30}}}});
  EXPECT_EQ(task("item:a")["someday"], false);
  EXPECT_EQ(task("item:a")["inbox"], false);
  EXPECT_EQ(task("item:a")["estimate"], 30);
  bench.run("nuvra.task", {{"id", "item:a"}, {"patch", {{"estimate", nullptr}}}});
  EXPECT_FALSE(task("item:a").contains("estimate"));
}

// Once a step is removed, a done-only change refuses with "Step not found". A change that carries
// text re-adds the step under the same key, with the text trimmed.
TEST_F(PlanningOps, ChecklistStepsAreReAddedOnlyWithText) {
  bench.run("nuvra.check", {{"id", "item:list"}, {"key", "s1"}, {"remove", true}});
  EXPECT_EQ(bench.refuse("nuvra.check", {{"id", "item:list"}, {"key", "s1"}, {"done", true}}).message(), "Step not found");
  bench.run("nuvra.check", {{"id", "item:list"}, {"key", "s1"}, {"text", "  Again "}, {"done", true}});
  EXPECT_EQ(task("item:list")["checklist"], Json::array({{{"id", "s1"}, {"text", "Again"}, {"done", true}}}));
}

TEST_F(PlanningOps, EveningKeepsTheClockTimeAndSomedayKeepsAFixedReminder) {
  EXPECT_EQ(toast(bench.run("nuvra.bucket", {{"id", "item:timed"}, {"target", "evening"}})), "Planned for This Evening");
  const Json record = *bench.record("item:timed");
  EXPECT_EQ(record["time"]["start"], "2026-03-10T14:00:00");
  EXPECT_EQ(record["task"]["evening"], "2026-03-10");
  EXPECT_EQ(record["reminders"][0]["at"], "2026-03-10T13:00:00");
  EXPECT_EQ(toast(bench.run("nuvra.bucket", {{"id", "item:timed"}, {"target", "someday"}})), "Moved to Someday");
  const Json after = *bench.record("item:timed");
  EXPECT_FALSE(after.contains("time"));
  EXPECT_EQ(after["task"]["someday"], true);
  EXPECT_EQ(after["reminders"][0]["at"], "2026-03-10T13:00:00");
}

// bulkPlan pairs each task with an expected snapshot, and replan pairs each choice with a base
// snapshot. Completing item:past2 together with its prerequisite item:past1 in one replan
// succeeds, even though past2 is listed first.
TEST_F(PlanningOps, BulkPlanAndReplan) {
  EXPECT_EQ(toast(bench.run("nuvra.bulkPlan", {{"tasks", {{{"id", "item:a"}, {"expected", snapshot("item:a")}},
                                                          {{"id", "item:c"}, {"expected", snapshot("item:c")}}}},
                                               {"day", "2026-03-12"}})),
            "Planned 2 tasks");
  EXPECT_EQ(task("item:c")["day"], "2026-03-12");
  const ops::RunResult result = bench.run(
      "nuvra.replan", {{"choices", {{{"id", "item:past2"}, {"base", snapshot("item:past2")}, {"action", "complete"}},
                                    {{"id", "item:past1"}, {"base", snapshot("item:past1")}, {"action", "complete"}}}}});
  EXPECT_EQ(toast(result), "Replanned 2 tasks");
  EXPECT_EQ(task("item:past1")["status"], "done");
  EXPECT_EQ(task("item:past2")["status"], "done");
}

// item:c at 10:30 for 30 minutes falls inside item:busy's 10:00–11:00 block on the same day, so
// the op refuses. item:timed at 08:00 for an hour has no block to collide with.
TEST_F(PlanningOps, ScheduleRefusesAnOverlapAsAWhole) {
  const ops::OpError error = bench.refuse(
      "nuvra.schedule", {{"id", "item:c"}, {"base", snapshot("item:c")}, {"day", "2026-03-11"}, {"time", "10:30"}, {"duration", 30}});
  EXPECT_EQ(error.message(), "That time overlaps another block. Choose a free slot.");
  EXPECT_EQ(toast(bench.run("nuvra.schedule", {{"id", "item:timed"}, {"base", snapshot("item:timed")}, {"day", "2026-03-11"},
                                               {"time", "08:00"}, {"duration", 60}})),
            "Task scheduled");
}

// One refusal case. name becomes the instance name, op and args make up the run, and message and
// code are the expected error. code defaults to kInvalid, so only conflict cases need to set it.
struct Refusal {
  const char* name;
  const char* op;
  Json args;
  const char* message;
  ops::ErrorCode code = ops::ErrorCode::kInvalid;
};

class PlanningRefusals : public PlanningOps, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PlanningRefusals, LeaveTheStateUntouched) {
  const Refusal& r = GetParam();
  Json args = r.args;
  // "@snapshot:<id>" stands for the current snapshot of that todo.
  const auto fill = [this](Json& object) {
    for (auto& [key, value] : object.items()) {
      if (value.is_string() && value.get<std::string>().rfind("@snapshot:", 0) == 0) {
        value = snapshot(value.get<std::string>().substr(10));
      }
    }
  };
  // A placeholder may sit in any entry of tasks or choices or at the top level, so all three
  // places are filled before the run.
  if (args.contains("tasks")) for (Json& entry : args["tasks"]) fill(entry);
  if (args.contains("choices")) for (Json& entry : args["choices"]) fill(entry);
  fill(args);
  const ops::OpError error = bench.refuse(r.op, args);
  EXPECT_EQ(error.message(), r.message);
  EXPECT_EQ(error.code(), r.code);
}

// Some cases depend on the fixture. DependencyCycle refuses because item:a already blocks item:b.
// BulkOneChanged gives item:c an expected "{}" that cannot equal its snapshot, so the whole bulk
// refuses as a conflict. ReplanNestedPrerequisite completes past2 while its prerequisite past1 is
// only being replanned.
const Refusal kRefusals[] = {
    {"TaskOtherField", "nuvra.task", {{"id", "item:a"}, {"patch", {{"day", "2026-03-12"}}}}, "A task detail can't include day"},
    {"TaskArchived", "nuvra.task", {{"id", "item:gone"}, {"patch", {{"inbox", true}}}}, "Restore this task before editing"},
    {"BucketUnknownList", "nuvra.bucket", {{"id", "item:a"}, {"target", "today"}}, "Choose a planning list"},
    {"BucketUnavailable", "nuvra.bucket", {{"id", "item:late"}, {"target", "evening"}},
     "This task is not available today. Change its availability first."},
    {"DependencyOnItself", "nuvra.dependency", {{"id", "item:a"}, {"prerequisite", "item:a"}}, "A task cannot depend on itself"},
    {"DependencyCycle", "nuvra.dependency", {{"id", "item:a"}, {"prerequisite", "item:b"}}, "Task prerequisites cannot form a cycle"},
    {"BulkOneChanged", "nuvra.bulkPlan",
     {{"tasks", {{{"id", "item:a"}, {"expected", "@snapshot:item:a"}}, {{"id", "item:c"}, {"expected", "{}"}}}},
      {"day", "2026-03-12"}},
     "A selected task changed. Review the planning change again.", ops::ErrorCode::kConflict},
    {"BulkBadDay", "nuvra.bulkPlan", {{"tasks", {{{"id", "item:a"}, {"expected", "@snapshot:item:a"}}}}, {"day", "soon"}},
     "Choose valid tasks and a real planning day."},
    {"ScheduleBadTime", "nuvra.schedule", {{"id", "item:c"}, {"base", "@snapshot:item:c"}, {"day", "2026-03-11"}, {"time", "25:00"}, {"duration", 30}},
     "Choose a valid time"},
    {"SchedulePastMidnight", "nuvra.schedule", {{"id", "item:c"}, {"base", "@snapshot:item:c"}, {"day", "2026-03-11"}, {"time", "23:30"}, {"duration", 60}},
     "This block extends past midnight. Choose a shorter duration or an earlier time."},
    {"ScheduleFraction", "nuvra.schedule", {{"id", "item:c"}, {"base", "@snapshot:item:c"}, {"day", "2026-03-11"}, {"time", "08:00"}, {"duration", 1.5}},
     "Use whole minutes"},
    {"ReplanNotPast", "nuvra.replan", {{"choices", {{{"id", "item:c"}, {"base", "@snapshot:item:c"}, {"action", "inbox"}}}}},
     "Only unfinished past plans or deadlines can be replanned"},
    {"ReplanRepeatNeedsId", "nuvra.replan", {{"choices", {{{"id", "item:pastRep"}, {"base", "@snapshot:item:pastRep"}, {"action", "complete"}}}}},
     "A recurring completion needs a fresh occurrence ID"},
    {"ReplanNestedPrerequisite", "nuvra.replan",
     {{"choices", {{{"id", "item:past1"}, {"base", "@snapshot:item:past1"}, {"action", "plan"}, {"day", "2026-03-12"}},
                   {{"id", "item:past2"}, {"base", "@snapshot:item:past2"}, {"action", "complete"}}}}},
     "Complete or remove the prerequisites before finishing these tasks"},
};
// Each instance is named after its case's name field, so names in kRefusals must be unique and
// must use only characters valid in test names.
INSTANTIATE_TEST_SUITE_P(Table, PlanningRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvra::todos
