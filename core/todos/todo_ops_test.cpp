#include "core/todos/todo_ops.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/kernel/record.h"
#include "core/ops/op_test_harness.h"
#include "core/todos/planning_ops.h"
#include "core/todos/subtask_ops.h"

namespace nuvra::todos {
namespace {

// Today is Tuesday 2026-03-10, now 09:00.
Json todo(const std::string& id, const std::string& title, const Json& task = Json::object(),
          const Json& extra = Json::object()) {
  // The slug is the part of the id after the first colon, so "item:rep" gives "rep". With no
  // colon, find returns npos, and npos + 1 wraps to 0, so the slug becomes the whole id.
  Json record = {{"id", id}, {"type", "item"}, {"slug", id.substr(id.find(':') + 1)}, {"title", title},
                 {"aliases", Json::array()}, {"archived", nullptr}};
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  record["task"] = facet;
  // extra sets top-level record members such as reminders, links or time, beside the task facet
  // rather than inside it.
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

// item:last carries a nuvra: repeat rule with one occurrence remaining. item:blocked depends on
// item:a, item:gone is trashed and archived, item:done is completed, and item:note is an item with
// a body but no task facet.
Json world() {
  return Json::array({
      {{"id", "project:q"}, {"type", "project"}, {"slug", "garden"}, {"title", "Garden"}, {"tag", "garden"},
       {"status", "Active"}, {"archived", nullptr}},
      {{"id", "project:r"}, {"type", "project"}, {"slug", "roof"}, {"title", "Roof"}, {"tag", "roof"},
       {"status", "Active"}, {"archived", nullptr}},
      {{"id", "place:home"}, {"type", "place"}, {"slug", "home"}, {"title", "Home"}, {"tag", "home"},
       {"archived", nullptr}},
      {{"id", "person:landlord"}, {"type", "person"}, {"slug", "landlord"}, {"title", "Lan Lord"},
       {"handle", "landlord"}, {"archived", nullptr}},
      todo("item:a", "Water plants"),
      todo("item:rep", "Stretch", {{"day", "2026-03-10"}, {"repeat", "daily"}, {"deadline", "2026-03-13"},
                                   {"tags", {"health"}}, {"checklist", {{{"id", "s1"}, {"text", "Arms"}, {"done", true}}}}},
           {{"reminders", {{{"key", "r1"}, {"offset", -15}}}}}),
      todo("item:last", "Last one", {{"day", "2026-03-10"},
                                      {"repeat", R"(nuvra:{"unit":"day","interval":1,"basis":"schedule","remaining":1})"}}),
      todo("item:blocked", "Blocked", {{"blockedBy", {"item:a"}}}),
      todo("item:fixed", "Call bank", {{"day", "2026-03-10"}},
           {{"reminders", {{{"key", "r1"}, {"at", "2026-03-10T15:00:00"}}}}}),
      todo("item:timed", "Meeting", {{"duration", 60}},
           {{"time", {{"source", "zarn"}, {"start", "2026-03-10T09:00:00"}, {"end", "2026-03-10T10:00:00"}, {"allDay", false}}},
            {"reminders", {{{"key", "r1"}, {"at", "2026-03-10T08:50:00"}}}}}),
      todo("item:offset", "Pack", {{"day", "2026-03-11"}}, {{"reminders", {{{"key", "r1"}, {"offset", -30}}}}}),
      todo("item:placed", "Fix door", {}, {{"links", {{"place", "place:home"}, {"project", "project:q"}}}}),
      todo("item:gone", "Old", {{"deleted", "2026-03-01"}}, {{"archived", "2026-03-01T10:00:00"}}),
      todo("item:done", "Finished", {{"status", "done"}, {"done", "2026-03-09T10:00:00"}}),
      {{"id", "item:note"}, {"type", "item"}, {"slug", "note"}, {"title", "Just a note"}, {"aliases", Json::array()},
       {"archived", nullptr}, {"body", Json::object()}},
  });
}

class TodoOps : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so every test starts from a fresh bench seeded by
  // world().
  TodoOps() : bench(world()) {
    registerTodoModelOps(bench.ops);
    registerTodoOps(bench.ops);
  }
  Json rec(const std::string& id) const {
    const kernel::RecordPtr record = bench.record(id);
    // An absent record yields a null Json. On such a value task() throws from at, because null has
    // no "task" member.
    return record ? *record : Json();
  }
  Json task(const std::string& id) const { return rec(id).at("task"); }
  std::string toast(const ops::RunResult& result) const {
    // Gives an empty string when the run produced no toast or its toast has no text.
    return result.toast ? result.toast->value("text", std::string()) : std::string();
  }
  ops::OpBench bench;
};

// Today is 2026-03-10, so "tomorrow" parses to 2026-03-11. That differs from the evening default
// day 2026-03-10, so the evening mark is not kept.
TEST_F(TodoOps, AddingTomorrowInThisEveningDropsTheEveningMark) {
  bench.run("todo.add", {{"id", "todo:n1"}, {"text", "Call mum tomorrow"},
                         {"defaults", {{"day", "2026-03-10"}, {"evening", "2026-03-10"}}}});
  const Json t = task("todo:n1");
  EXPECT_EQ(rec("todo:n1")["title"], "Call mum");
  EXPECT_EQ(t["day"], "2026-03-11");
  EXPECT_FALSE(t.contains("evening"));
  EXPECT_EQ(t["someday"], false);
}

struct AddCase {
  const char* name;
  Json args;
  Json expectTask;  // fields of the stored task facet
  const char* toast;
};

class TodoAdd : public TodoOps, public ::testing::WithParamInterface<AddCase> {};

TEST_P(TodoAdd, StoresAndSummarises) {
  const AddCase& c = GetParam();
  Json args = c.args;
  args["id"] = "todo:n1";
  const ops::RunResult result = bench.run("todo.add", args);
  const Json t = task("todo:n1");
  for (const auto& [key, value] : c.expectTask.items()) {
    // A null expectation means the key must be missing from the facet, not stored as null.
    if (value.is_null()) {
      EXPECT_FALSE(t.contains(key)) << key;
    } else {
      // value(key, Json()) yields null for a missing key, so a missing key fails against any
      // non-null expectation.
      EXPECT_EQ(t.value(key, Json()), value) << key;
    }
  }
  EXPECT_EQ(toast(result), c.toast);
}

// With today Tuesday 2026-03-10, "fri" is 2026-03-13. "14:00 for 1h remind 15m" gives 14:00–15:00
// with a reminder at 13:45. A stored default duration of 30 shows no range, while a duration
// passed in fields does. The long title keeps 31 characters plus an ellipsis.
const AddCase kAdds[] = {
    {"ParsedDayDropsDefaultTime", {{"text", "Swim fri"}, {"defaults", {{"day", "2026-03-10"}, {"time", "18:00"}}}},
     {{"day", "2026-03-13"}}, "Added Swim \u00b7 Fri 13. 3."},
    {"RepeatWithoutDayPlansToday", {{"text", "Stretch every day"}}, {{"day", "2026-03-10"}, {"repeat", "daily"}},
     "Added Stretch \u00b7 today"},
    {"DoneStatusStoresDone", {{"fields", {{"text", "Paid"}, {"status", "done"}}}},
     {{"status", "done"}, {"done", "2026-03-10T09:00:00"}}, "Added Paid \u00b7 no date"},
    {"ContextAndDeadline", {{"text", "Dig #garden due fri"}}, {{"deadline", "2026-03-13"}, {"inbox", false}},
     "Added Dig \u00b7 Garden \u00b7 due Fri 13. 3."},
    {"TimedWithRangeAndReminder", {{"text", "Review tomorrow 14:00 for 1h remind 15m"}}, {{"duration", 60}},
     "Added Review \u00b7 tomorrow 14:00\u201315:00 \u00b7 reminder 13:45"},
    {"TimeWithoutDurationShowsNoRange", {{"text", "Call mum tomorrow 18:00"}}, {{"duration", 30}},
     "Added Call mum \u00b7 tomorrow 18:00"},
    {"DurationInFieldsShowsARange", {{"text", "Call mum tomorrow 18:00"}, {"fields", {{"duration", 45}}}},
     {{"duration", 45}}, "Added Call mum \u00b7 tomorrow 18:00\u201318:45"},
    {"LongTitleShortened", {{"text", "An extremely long title that keeps on going"}}, {},
     "Added An extremely long title that ke\u2026 \u00b7 no date"},
};
// The name generator reports each instantiated case under its table name.
INSTANTIATE_TEST_SUITE_P(Table, TodoAdd, ::testing::ValuesIn(kAdds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TodoOps, CompletingARepeatTwiceWithAReopenCreatesOneSuccessor) {
  const ops::RunResult first = bench.run("todo.toggle", {{"id", "item:rep"}, {"nextId", "todo:s1"}});
  EXPECT_EQ(toast(first), "Done \u00b7 Stretch");
  bench.run("todo.toggle", {{"id", "item:rep"}});
  bench.run("todo.toggle", {{"id", "item:rep"}, {"nextId", "todo:s2"}});
  EXPECT_TRUE(bench.record("todo:s1"));
  EXPECT_FALSE(bench.record("todo:s2"));
  EXPECT_EQ(task("item:rep")["repeatNext"], "todo:s1");
  const Json successor = rec("todo:s1");
  const Json t = successor["task"];
  // The successor moves day and deadline forward by one day each: 03-10 becomes 03-11 and 03-13
  // becomes 03-14. Its repeat is stored in nuvra: form, its checklist items are reset to undone,
  // and the relative reminder with offset -15 is copied.
  EXPECT_EQ(t["day"], "2026-03-11");
  EXPECT_EQ(t["deadline"], "2026-03-14");
  EXPECT_EQ(t["repeat"], R"(nuvra:{"unit":"day","interval":1,"basis":"schedule"})");
  EXPECT_EQ(t["status"], "todo");
  EXPECT_EQ(t["tags"], Json({"health"}));
  EXPECT_EQ(t["checklist"][0]["done"], false);
  EXPECT_EQ(successor["reminders"][0]["offset"], -15);
}

TEST_F(TodoOps, ARuleWithOneOccurrenceLeftCreatesNoSuccessor) {
  bench.run("todo.toggle", {{"id", "item:last"}, {"nextId", "todo:s1"}});
  EXPECT_FALSE(bench.record("todo:s1"));
  EXPECT_EQ(task("item:last")["status"], "done");
  EXPECT_FALSE(task("item:last").contains("repeatNext"));
}

TEST_F(TodoOps, SuccessorNeverCopiesAFixedReminder) {
  // Weekly from Tuesday 2026-03-10 gives a successor on 2026-03-17. The reminder with a fixed "at"
  // time is not carried over.
  bench.run("task.set", {{"id", "item:fixed"}, {"repeat", "weekly"}});
  bench.run("todo.toggle", {{"id", "item:fixed"}, {"nextId", "todo:s1"}});
  EXPECT_EQ(task("todo:s1")["day"], "2026-03-17");
  EXPECT_FALSE(rec("todo:s1").contains("reminders"));
}

TEST_F(TodoOps, StatusChangesAndReopening) {
  EXPECT_EQ(toast(bench.run("todo.status", {{"id", "item:a"}, {"status", "waiting"}})),
            "Moved Water plants to Waiting");
  EXPECT_EQ(toast(bench.run("todo.status", {{"id", "item:a"}, {"status", "done"}})), "Done \u00b7 Water plants");
  EXPECT_EQ(toast(bench.run("task.setStatus", {{"id", "item:a"}, {"status", "doing"}})),
            "Reopened Water plants \u00b7 Doing");
  EXPECT_EQ(task("item:a")["status"], "doing");
  EXPECT_TRUE(task("item:a")["done"].is_null());
  EXPECT_FALSE(bench.run("todo.status", {{"id", "item:a"}, {"status", "doing"}}).toast);
}

TEST_F(TodoOps, EditLiftsTheLastTagAndAddsPeople) {
  // Only #home is lifted into a place link and out of the title. The backticked #roof stays as
  // plain text, and @landlord stays in the title while also adding a people link.
  bench.run("todo.edit", {{"id", "item:a"}, {"text", "Buy paint #home @landlord `#roof`"}});
  const Json record = rec("item:a");
  EXPECT_EQ(record["title"], "Buy paint @landlord `#roof`");
  EXPECT_EQ(record["links"]["place"], "place:home");
  EXPECT_EQ(record["links"]["people"], Json({"person:landlord"}));
}

TEST_F(TodoOps, MoveToAProjectKeepsAPlaceContext) {
  // The project link is replaced while the existing place link is left as it was.
  const ops::RunResult result = bench.run("todo.move", {{"id", "item:placed"}, {"project", "project:r"}});
  EXPECT_EQ(toast(result), "Moved Fix door to Roof");
  EXPECT_EQ(rec("item:placed")["links"]["place"], "place:home");
  EXPECT_EQ(rec("item:placed")["links"]["project"], "project:r");
}

struct PlanCase {
  const char* name;
  const char* op;
  Json args;
  Json reminders;  // expected facet; null: none
  const char* toast;
};

class TodoPlan : public TodoOps, public ::testing::WithParamInterface<PlanCase> {};

// A null reminders expectation requires the record to have no reminders key at all.
TEST_P(TodoPlan, ShiftsTheReminder) {
  const PlanCase& c = GetParam();
  const ops::RunResult result = bench.run(c.op, c.args);
  const std::string id = c.args.at("id");
  if (c.reminders.is_null()) {
    EXPECT_FALSE(rec(id).contains("reminders"));
  } else {
    EXPECT_EQ(rec(id)["reminders"], c.reminders);
  }
  EXPECT_EQ(toast(result), c.toast);
}

const PlanCase kPlans[] = {
    {"TwoDaysLaterMovesAFixedReminder", "todo.plan", {{"id", "item:fixed"}, {"day", "2026-03-12"}},
     {{{"key", "r1"}, {"at", "2026-03-12T15:00:00"}}}, "Planned Call bank \u00b7 Thu 12. 3. \u00b7 reminder 15:00"},
    {"LaterTimeMovesTheReminderByTheSameAmount", "todo.plan", {{"id", "item:timed"}, {"day", "2026-03-10"}, {"time", "14:00"}},
     {{{"key", "r1"}, {"at", "2026-03-10T13:50:00"}}}, "Planned Meeting \u00b7 today 14:00 \u00b7 reminder 13:50"},
    {"AShiftIntoThePastRemovesIt", "todo.plan", {{"id", "item:fixed"}, {"day", "2026-03-09"}}, nullptr,
     "Planned Call bank \u00b7 Mon 9. 3. \u00b7 reminder removed"},
    {"UnplanKeepsAFixedReminder", "todo.unplan", {{"id", "item:fixed"}},
     {{{"key", "r1"}, {"at", "2026-03-10T15:00:00"}}}, "Unplanned Call bank \u00b7 reminder stays Tue 10. 3. 15:00"},
    {"UnplanRemovesAnOffsetReminder", "todo.unplan", {{"id", "item:offset"}}, nullptr,
     "Unplanned Pack \u00b7 reminder removed"},
    {"ExplicitDurationShowsARange", "todo.plan", {{"id", "item:a"}, {"day", "2026-03-11"}, {"time", "10:00"}, {"duration", 45}},
     nullptr, "Planned Water plants \u00b7 tomorrow 10:00\u201310:45"},
    {"ItsOwnDurationShowsNoRange", "todo.plan", {{"id", "item:timed"}, {"day", "2026-03-11"}, {"time", "18:00"}, {"duration", 60}},
     {{{"key", "r1"}, {"at", "2026-03-11T17:50:00"}}}, "Planned Meeting \u00b7 tomorrow 18:00 \u00b7 reminder 17:50"},
};
INSTANTIATE_TEST_SUITE_P(Table, TodoPlan, ::testing::ValuesIn(kPlans),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TodoOps, SnoozeWithoutAReminderCreatesOne) {
  // An until value without seconds is stored with ":00" appended, both as the reminder's at and as
  // its snoozed mark.
  const ops::RunResult result = bench.run("todo.snooze", {{"id", "item:a"}, {"until", "2026-03-11T08:30"}});
  EXPECT_EQ(toast(result), "Snoozed until tomorrow 08:30");
  EXPECT_EQ(rec("item:a")["reminders"][0]["at"], "2026-03-11T08:30:00");
  EXPECT_EQ(rec("item:a")["reminders"][0]["snoozed"], "2026-03-11T08:30:00");
}

TEST_F(TodoOps, ClearKeepsTheNoteOfAnItem) {
  bench.run("task.set", {{"id", "item:note"}, {"deadline", "2026-03-20"}});
  EXPECT_EQ(task("item:note")["deadline"], "2026-03-20");
  EXPECT_EQ(toast(bench.run("task.clear", {{"id", "item:note"}})), "Removed from Todos \u00b7 still in Notes");
  EXPECT_FALSE(rec("item:note").contains("task"));
}

TEST_F(TodoOps, RecoverRestoresAndPurges) {
  // Purging succeeds on item:gone because it is trashed; PurgeActive shows that a live done task
  // is refused.
  EXPECT_EQ(toast(bench.run("nuvra.recover", {{"id", "item:gone"}, {"action", "purge"}})), "Task permanently deleted");
  EXPECT_FALSE(bench.record("item:gone"));
  // Archive and restore toggle archived between a stamp and null.
  bench.run("nuvra.recover", {{"id", "item:a"}, {"action", "archive"}});
  EXPECT_FALSE(rec("item:a")["archived"].is_null());
  bench.run("nuvra.recover", {{"id", "item:a"}, {"action", "restore"}});
  EXPECT_TRUE(rec("item:a")["archived"].is_null());
}

struct Refusal {
  const char* name;
  const char* op;
  Json args;
  const char* message;
  const char* field;  // empty: none
  // Defaults to kInvalid, so only not-found rows need to name a code.
  ops::ErrorCode code = ops::ErrorCode::kInvalid;
};

class TodoRefusals : public TodoOps, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TodoRefusals, LeaveTheStateUntouched) {
  const Refusal& r = GetParam();
  const ops::OpError error = bench.refuse(r.op, r.args);
  EXPECT_EQ(error.message(), r.message);
  // An absent field compares as "", which matches the rows that give an empty field.
  EXPECT_EQ(error.field().value_or(""), r.field);
  EXPECT_EQ(error.code(), r.code);
}

// 2026-02-30 is not a real date. Giving project and context that name two different projects
// clashes. Purging item:a is refused because item:blocked lists it in blockedBy, and item:blocked
// cannot be finished while item:a is open. "13. 3." is not in day format.
const Refusal kRefusals[] = {
    {"AddBadId", "todo.add", {{"id", "project:x"}, {"text", "x"}}, "Bad todo id", "id"},
    {"AddEmpty", "todo.add", {{"id", "todo:n"}, {"text", "  "}}, "A todo can't be empty", "text"},
    {"AddBadDay", "todo.add", {{"id", "todo:n"}, {"fields", {{"text", "x"}, {"day", "2026-02-30"}}}}, "Bad day", "day"},
    {"AddBadRepeat", "todo.add", {{"id", "todo:n"}, {"fields", {{"text", "x"}, {"repeat", "hourly"}}}},
     "Choose a supported repeat rule", "repeat"},
    {"AddBadStatus", "todo.add", {{"id", "todo:n"}, {"fields", {{"text", "x"}, {"status", "later"}}}}, "Bad status", "status"},
    {"AddProjectClash", "todo.add", {{"id", "todo:n"}, {"fields", {{"text", "x"}, {"project", "project:q"}, {"context", "project:r"}}}},
     "A todo has one project, and its context names another one. Pick one of them.", "project"},
    {"MissingTodo", "todo.toggle", {{"id", "item:nope"}}, "Todo not found", "", ops::ErrorCode::kNotFound},
    {"UnfinishedPrerequisite", "todo.toggle", {{"id", "item:blocked"}},
     "Complete or remove the prerequisites before finishing this task", ""},
    {"BadStatus", "todo.status", {{"id", "item:a"}, {"status", "soon"}}, "Pick a status", "status"},
    {"BadRank", "todo.move", {{"id", "item:a"}, {"rank", "!"}}, "Bad position", "rank"},
    {"MoveUnknownProject", "todo.move", {{"id", "item:a"}, {"project", "project:none"}}, "Pick a project", "project"},
    {"PlanNoDay", "todo.plan", {{"id", "item:a"}}, "Pick a day", "day"},
    {"PlanBadTime", "todo.plan", {{"id", "item:a"}, {"day", "2026-03-11"}, {"time", "9"}}, "Bad time", "time"},
    {"PlanBadDuration", "todo.plan", {{"id", "item:a"}, {"day", "2026-03-11"}, {"duration", 0}}, "Bad duration", "duration"},
    {"RemindNeither", "todo.remind", {{"id", "item:a"}, {"reminder", Json::object()}}, "Bad reminder", "reminder"},
    {"SnoozeBad", "todo.snooze", {{"id", "item:a"}, {"until", "tomorrow"}}, "Pick when", "until"},
    {"SetOnProject", "task.set", {{"id", "project:q"}}, "Only items can be todos", ""},
    {"SetBadDeadline", "task.set", {{"id", "item:a"}, {"deadline", "13. 3."}}, "Bad day", "deadline"},
    {"SetMissing", "task.set", {{"id", "item:nope"}}, "Record not found", "", ops::ErrorCode::kNotFound},
    {"ClearOnlyTodo", "task.clear", {{"id", "item:fixed"}}, "The todo is all this item has. Delete it instead.", ""},
    {"PurgeActive", "nuvra.recover", {{"id", "item:done"}, {"action", "purge"}}, "Only a trashed task can be permanently deleted", ""},
    {"PurgePrerequisite", "nuvra.recover", {{"id", "item:a"}, {"action", "purge"}},
     "Remove links from dependent tasks before permanently deleting", ""},
    {"RecoverUnknown", "nuvra.recover", {{"id", "item:a"}, {"action", "bury"}}, "Unknown recovery action", "action"},
    {"RecoverNoTask", "nuvra.recover", {{"id", "item:note"}, {"action", "restore"}}, "Choose a task", ""},
    {"EditEmpty", "todo.edit", {{"id", "item:a"}, {"text", ""}}, "A todo can't be empty", "text"},
};
INSTANTIATE_TEST_SUITE_P(Table, TodoRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });


// Records by identifier with sorted keys and without the edit stamps, which
// undo sets anew; then bodies.
std::string dump(const kernel::State& state) {
  // std::map orders records by id, so the dump does not depend on the order forEach visits them.
  std::map<std::string, std::string> records;
  state.recs().forEach([&records](const std::string& id, const kernel::RecordPtr& record) {
    Json copy = *record;
    copy.erase("updated");
    copy.erase("updatedBy");
    records[id] = nlohmann::json::parse(copy.dump()).dump();  // keys sorted: undo may reorder them
  });
  std::string out;
  for (const auto& [id, text] : records) out += id + "=" + text + "\n";
  state.bodies().forEach([&out](const std::string& id, const kernel::BodyPtr& body) {
    // Bodies are appended in the order forEach visits them, with "#" separating the id from the
    // text.
    out += id + "#" + body->text + "\n";
  });
  return out;
}

struct UndoCase {
  const char* name;
  const char* op;
  Json args;
};

class TodoUndo : public TodoOps, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(TodoUndo, UndoRestoresTheStateBefore) {
  const UndoCase& c = GetParam();
  // The state is captured before the run. After undo, the dump must match it exactly, apart from
  // the stripped edit stamps.
  const std::string before = dump(*bench.state());
  const ops::RunResult result = bench.run(c.op, c.args);
  // Both guards ensure the run really changed something and was undoable; otherwise the final
  // comparison would pass trivially.
  ASSERT_FALSE(result.changes.empty());
  ASSERT_TRUE(result.undoable);
  // Undo is addressed by the transaction id the run returned.
  bench.run("undo", {{"txId", result.txId}});
  EXPECT_EQ(dump(*bench.state()), before);
}

const UndoCase kUndos[] = {
    {"Add", "todo.add", {{"id", "todo:n1"}, {"text", "Call mum tomorrow #home"}}},
    {"AddWithNotes", "todo.add", {{"id", "todo:n1"}, {"fields", {{"text", "Read"}, {"notes", "Chapter 2"}}}}},
    {"Edit", "todo.edit", {{"id", "item:a"}, {"text", "Buy paint #home @landlord"}}},
    {"CompleteWithSuccessor", "todo.toggle", {{"id", "item:rep"}, {"nextId", "todo:s1"}}},
    {"Reopen", "todo.toggle", {{"id", "item:done"}}},
    {"Status", "todo.status", {{"id", "item:a"}, {"status", "doing"}}},
    {"Move", "todo.move", {{"id", "item:placed"}, {"project", "project:r"}, {"rank", "a5"}}},
    {"TaskMove", "task.move", {{"id", "item:a"}, {"status", "done"}}},
    {"Set", "task.set", {{"id", "item:note"}, {"repeat", "weekly"}}},
    {"Clear", "task.clear", {{"id", "item:timed"}}},
    {"Plan", "todo.plan", {{"id", "item:fixed"}, {"day", "2026-03-12"}, {"time", "10:00"}}},
    {"Unplan", "todo.unplan", {{"id", "item:offset"}}},
    {"Remind", "todo.remind", {{"id", "item:a"}, {"reminder", {{"offset", -60}}}}},
    {"Snooze", "todo.snooze", {{"id", "item:fixed"}, {"until", "2026-03-10T16:00"}}},
    {"Recover", "nuvra.recover", {{"id", "item:gone"}, {"action", "restore"}}},
    {"Purge", "nuvra.recover", {{"id", "item:gone"}, {"action", "purge"}}},
    {"Details", "nuvra.task", {{"id", "item:a"}, {"patch", {{"priority", "high"}, {"inbox", true}}}}},
    {"Check", "nuvra.check", {{"id", "item:a"}, {"key", "k1"}, {"text", "Step"}}},
    {"Bucket", "nuvra.bucket", {{"id", "item:fixed"}, {"target", "evening"}}},
    {"Dependency", "nuvra.dependency", {{"id", "item:a"}, {"prerequisite", "item:fixed"}}},
};
INSTANTIATE_TEST_SUITE_P(Table, TodoUndo, ::testing::ValuesIn(kUndos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TodoOps, AcceptRemovesTheHoldOfAnAgentReminder) {
  ops::OpBench agent(Json::array({todo("item:x", "Agent one", {}, {{"reminders", {{{"key", "r1"}, {"at", "2026-03-11T09:00:00"}, {"accept", false}}}}})}));
  registerTodoOps(agent.ops);
  agent.run("todo.accept", {{"id", "item:x"}});
  // Accepting removes the accept key rather than setting it to true.
  EXPECT_FALSE(agent.record("item:x")->at("reminders")[0].contains("accept"));
}

}  // namespace
}  // namespace nuvra::todos
