/*
 * Tests the reminder operations against a bench seeded with four records. Parameterised success
 * cases run each operation, compare the owner's list, toast and single activity, and then check
 * that undo restores the record. Parameterised refusal cases check the error code, message and
 * field. Standalone tests cover dropping an emptied list, fire's behaviour without stamping or
 * undo, calls that change nothing, agent proposals that wait for acceptance, and the registered
 * definitions. The bench's clock reads 2026-03-10T09:00:00, as the HandleAtNow case and the second
 * fire show.
 */
#include "core/reminders/reminder_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/json_text.h"
#include "core/ops/op_test_harness.h"
#include "core/ops/runner.h"

namespace nuvra::reminders {
namespace {

Json parse(const char* text) { return Json::parse(text); }

// item:a is planned on Thursday 12 March with an offset reminder r1 and a
// fixed one r2; item:done is completed; project:p has no reminders.
Json records() {
  // item:a's r2 is already fired and snoozed, so snooze and fire can show which of these fields
  // change. item:proposed pairs an entry awaiting acceptance with a plain one, so that accept
  // meets both kinds.
  return parse(R"([
    {"id":"item:a","type":"item","slug":"a","title":"Call #home Alex","aliases":[],"archived":null,
     "created":"2026-03-01T08:00:00","createdBy":"mervo@mac","updated":"2026-03-01T08:00:00","updatedBy":"mervo@mac",
     "task":{"status":"todo","done":null,"day":"2026-03-12"},
     "reminders":[{"key":"r1","offset":-30},
                  {"key":"r2","at":"2026-03-10T08:00:00","label":"Bring the keys","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T08:30:00"}]},
    {"id":"item:done","type":"item","slug":"done","title":"Finished","aliases":[],"archived":null,
     "created":"2026-03-01T08:00:00","createdBy":"mervo@mac","updated":"2026-03-01T08:00:00","updatedBy":"mervo@mac",
     "task":{"status":"done","done":"2026-03-09T10:00:00"},
     "reminders":[{"key":"r1","at":"2026-03-10T08:00:00"}]},
    {"id":"item:proposed","type":"item","slug":"proposed","title":"Proposed","aliases":[],"archived":null,
     "created":"2026-03-01T08:00:00","createdBy":"mervo@mac","updated":"2026-03-01T08:00:00","updatedBy":"mervo@mac",
     "task":{"status":"todo","done":null},
     "reminders":[{"key":"r1","at":"2026-03-11T08:00:00","accept":false,"by":{"who":"agent/claude"}},{"key":"r2","offset":5}]},
    {"id":"project:p","type":"project","slug":"p","title":"Launch","aliases":[],"archived":null,"tag":"launch","status":"Active",
     "created":"2026-03-01T08:00:00","createdBy":"mervo@mac","updated":"2026-03-01T08:00:00","updatedBy":"mervo@mac"}
  ])");
}

// The bench is seeded with records() and the reminder operations are registered on its registry.
// reminders() returns JSON null when the field is absent, which matches the "null" expectation in
// cases.
struct Bench : ops::OpBench {
  Bench() : ops::OpBench(records()) { registerReminderOps(ops); }
  Json reminders(const char* id) const {
    const Json& record = *this->record(id);
    return record.contains("reminders") ? record.at("reminders") : Json(nullptr);
  }
};

// The record without its stamps and with sorted keys, to compare contents
// across undo (undo may put a restored entry field last).
nlohmann::json unstamped(const kernel::RecordPtr& record) {
  Json copy = *record;
  copy.erase("updated");
  copy.erase("updatedBy");
  // Parsing the dumped text into nlohmann::json is what yields the key-ordered form used for
  // comparison.
  return nlohmann::json::parse(copy.dump());
}

// Each case runs `op` with `args` on a fresh bench and then inspects the record named by `id`.
struct SuccessCase {
  const char* name;
  const char* op;
  const char* args;
  const char* id;
  const char* reminders;  // the owner's list afterwards, "null" when absent
  const char* toast;      // "" for none
  const char* activity;   // verb: text
};

class ReminderOpTest : public testing::TestWithParam<SuccessCase> {};

// Each case runs its operation and compares the owner's list with the expected one, and the toast
// text with the expected text or "". It then checks the single activity as "verb: text" with the
// owner as subject, and that the result is undoable. Finally it undoes by txId and compares the
// record, stamps aside, with its state before.
TEST_P(ReminderOpTest, ChangesTheListAndUndoRestoresIt) {
  const SuccessCase& c = GetParam();
  Bench bench;
  const nlohmann::json before = unstamped(bench.record(c.id));
  const ops::RunResult result = bench.run(c.op, parse(c.args));
  EXPECT_EQ(bench.reminders(c.id), parse(c.reminders));
  EXPECT_EQ(result.toast ? result.toast->at("text").get<std::string>() : "", c.toast);
  if (result.toast) {
    // Every toast these operations return offers undo.
    EXPECT_TRUE(result.toast->at("undo").get<bool>());
  }
  ASSERT_EQ(result.activity.size(), 1u);
  EXPECT_EQ(result.activity[0]["verb"].get<std::string>() + ": " + result.activity[0]["text"].get<std::string>(),
            c.activity);
  EXPECT_EQ(result.activity[0]["subject"], c.id);
  EXPECT_TRUE(result.undoable);

  bench.run("undo", Json{{"txId", result.txId}});
  EXPECT_EQ(unstamped(bench.record(c.id)), before);
}

// AddFixed normalises "07:15" to "07:15:00" and names the reminder after the title, since the
// entry has no label. AddOffsetFromDeadlineWithLabel takes the trimmed top-level label; its toast
// has no date because the project gives no base due moment. AddCutsALongLabel shows the year of a
// moment outside today's year. SnoozeKeepsFired changes only `snoozed`. The two handle cases stamp
// the bench's now or the given moment. AcceptClearsEveryMark removes `accept` but keeps `by`, and
// shows no toast.
INSTANTIATE_TEST_SUITE_P(
    Reminders, ReminderOpTest,
    testing::Values(
        SuccessCase{"AddFixed", "reminder.add",
                    R"({"id":"item:a","key":"k1","entry":{"at":"2026-03-11T07:15"}})", "item:a",
                    R"([{"key":"r1","offset":-30},
                        {"key":"r2","at":"2026-03-10T08:00:00","label":"Bring the keys","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T08:30:00"},
                        {"at":"2026-03-11T07:15:00","key":"k1"}])",
                    "Added a reminder \u00b7 Wed 11. 3. 07:15 \u00b7 Call #home Alex",
                    "reminder: Added a reminder"},
        SuccessCase{"AddOffsetFromDeadlineWithLabel", "reminder.add",
                    R"({"id":"project:p","key":"k1","entry":{"offset":60,"from":"deadline"},"label":"   Check the launch plan  "})",
                    "project:p", R"([{"offset":60,"from":"deadline","key":"k1","label":"Check the launch plan"}])",
                    "Added a reminder \u00b7 Check the launch plan", "reminder: Added a reminder"},
        SuccessCase{"AddCutsALongLabel", "reminder.add",
                    R"({"id":"project:p","key":"k1","entry":{"at":"2027-01-02T10:00:00","label":"0123456789012345678901234567890123456789012345678901234567890123456789012345678 9xyz"}})",
                    "project:p",
                    R"([{"at":"2027-01-02T10:00:00","key":"k1","label":"0123456789012345678901234567890123456789012345678901234567890123456789012345678"}])",
                    "Added a reminder \u00b7 Sat 2. 1. 2027 10:00 \u00b7 0123456789012345678901234567890123456789012345678901234567890123456789012345678",
                    "reminder: Added a reminder"},
        SuccessCase{"RemoveTheLastEntry", "reminder.remove", R"({"id":"item:a","key":"r2"})", "item:a",
                    R"([{"key":"r1","offset":-30}])", "Removed the reminder", "reminder: Removed a reminder"},
        SuccessCase{"SnoozeKeepsFired", "reminder.snooze",
                    R"({"id":"item:a","key":"r2","until":"2026-03-11T09:00"})", "item:a",
                    R"([{"key":"r1","offset":-30},
                        {"key":"r2","at":"2026-03-10T08:00:00","label":"Bring the keys","fired":"2026-03-10T08:00:00","snoozed":"2026-03-11T09:00:00"}])",
                    "Snoozed until Wed 11. 3. 09:00", "snoozed: Snoozed until Wed 11. 3. 09:00"},
        SuccessCase{"HandleAtNow", "reminder.handle", R"({"id":"item:a","key":"r2"})", "item:a",
                    R"([{"key":"r1","offset":-30},
                        {"key":"r2","at":"2026-03-10T08:00:00","label":"Bring the keys","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T08:30:00","handled":"2026-03-10T09:00:00"}])",
                    "Done \u00b7 Bring the keys", "reminder: Handled a reminder"},
        SuccessCase{"HandleAtAGivenMoment", "reminder.handle",
                    R"({"id":"item:a","key":"r1","at":"2026-03-10T08:45"})", "item:a",
                    R"([{"key":"r1","offset":-30,"handled":"2026-03-10T08:45:00"},
                        {"key":"r2","at":"2026-03-10T08:00:00","label":"Bring the keys","fired":"2026-03-10T08:00:00","snoozed":"2026-03-10T08:30:00"}])",
                    "Done \u00b7 Call #home Alex", "reminder: Handled a reminder"},
        SuccessCase{"AcceptClearsEveryMark", "reminder.accept", R"({"id":"item:proposed"})", "item:proposed",
                    R"([{"key":"r1","at":"2026-03-11T08:00:00","by":{"who":"agent/claude"}},{"key":"r2","offset":5}])",
                    "", "accepted: Accepted the reminder"}),
    [](const testing::TestParamInfo<SuccessCase>& info) { return std::string(info.param.name); });

// Removing the only entry drops the `reminders` field entirely rather than leaving an empty list.
// Undo brings the list back with the normalised moment.
TEST(ReminderOps, RemovingTheOnlyEntryDropsTheList) {
  Bench bench;
  bench.run("reminder.add", parse(R"({"id":"project:p","key":"k","entry":{"at":"2026-03-11T07:15"}})"));
  const ops::RunResult removed = bench.run("reminder.remove", parse(R"({"id":"project:p","key":"k"})"));
  EXPECT_FALSE(bench.record("project:p")->contains("reminders"));
  bench.run("undo", Json{{"txId", removed.txId}});
  EXPECT_EQ(bench.reminders("project:p"), parse(R"([{"at":"2026-03-11T07:15:00","key":"k"}])"));
}

// Firing at 08:31 replaces `fired` and erases `snoozed` while leaving the `updated` stamp. The
// call yields no toast and cannot be undone. The second call gives no `at`, so the bench's now
// (09:00) is used both in the entry and in the log text.
TEST(ReminderOps, FireClearsTheSnoozeWithoutStampingOrUndo) {
  Bench bench;
  const ops::RunResult fired =
      bench.run("reminder.fire", parse(R"({"id":"item:a","key":"r2","at":"2026-03-10T08:31:00"})"));
  EXPECT_EQ(bench.reminders("item:a")[1],
            parse(R"({"key":"r2","at":"2026-03-10T08:00:00","label":"Bring the keys","fired":"2026-03-10T08:31:00"})"));
  EXPECT_EQ((*bench.record("item:a"))["updated"], "2026-03-01T08:00:00");
  EXPECT_FALSE(fired.undoable);
  EXPECT_FALSE(fired.toast.has_value());
  ASSERT_EQ(fired.activity.size(), 1u);
  EXPECT_EQ(fired.activity[0]["verb"], "fired");
  EXPECT_EQ(fired.activity[0]["text"], "Reminder fired at 08:31");

  const ops::RunResult atNow = bench.run("reminder.fire", parse(R"({"id":"item:a","key":"r1"})"));
  EXPECT_EQ(bench.reminders("item:a")[0]["fired"], "2026-03-10T09:00:00");
  EXPECT_EQ(atNow.activity[0]["text"], "Reminder fired at 09:00");
}

// fire on the completed item stops before patching, and accept on item:a finds nothing awaiting.
// The unchanged state pointer shows that no new state was produced.
TEST(ReminderOps, NothingHappensWhenThereIsNothingToDo) {
  const struct {
    const char* op;
    const char* args;
  } cases[] = {
      {"reminder.fire", R"({"id":"item:done","key":"r1"})"},
      {"reminder.accept", R"({"id":"item:a"})"},
  };
  for (const auto& c : cases) {
    Bench bench;
    const kernel::StatePtr before = bench.state();
    const ops::RunResult result = bench.run(c.op, parse(c.args));
    EXPECT_TRUE(result.changes.empty()) << c.op;
    EXPECT_TRUE(result.activity.empty()) << c.op;
    EXPECT_EQ(bench.state().get(), before.get()) << c.op;
  }
  // Handled entries neither fire nor get handled again.
  Bench bench;
  // Handling r1 first sets up the case in which both fire and handle must find it already handled.
  bench.run("reminder.handle", parse(R"({"id":"item:a","key":"r1","at":"2026-03-10T08:00:00"})"));
  const kernel::StatePtr handled = bench.state();
  EXPECT_TRUE(bench.run("reminder.fire", parse(R"({"id":"item:a","key":"r1"})")).changes.empty());
  EXPECT_TRUE(bench.run("reminder.handle", parse(R"({"id":"item:a","key":"r1"})")).changes.empty());
  EXPECT_EQ(bench.state().get(), handled.get());
}

// Runs a call as the outside agent.
ops::ExecOutcome runAsAgent(Bench& bench, const char* op, const Json& args) {
  ops::Env env;
  env.now = bench.now;
  env.nowMs = 1773133200000.0;
  ops::Call call;
  call.opId = "agent1";
  call.op = op;
  call.args = args;
  call.at = bench.now;
  call.actor = ops::Actor{"agent/claude", ""};
  return ops::execOp(bench.ops, bench.state(), call, env);
}

// An entry added by the agent is stored with `accept` false and its author. A rule's fire then
// changes nothing. A user's accept removes only the mark, keeps `by`, logs one "accepted" activity
// and can be undone.
TEST(ReminderOps, AgentProposalsWaitForAcceptance) {
  Bench bench;
  const ops::ExecOutcome proposed =
      runAsAgent(bench, "reminder.add", parse(R"({"id":"project:p","key":"k","entry":{"at":"2026-03-10T08:00"}})"));
  const Json entry = proposed.state->record("project:p")->at("reminders")[0];
  EXPECT_EQ(entry, parse(R"({"at":"2026-03-10T08:00:00","key":"k","accept":false,"by":{"who":"agent/claude"}})"));
  // A proposal never fires.
  const Json fire = parse(R"({"id":"project:p","key":"k"})");
  ops::Env env;
  env.now = bench.now;
  ops::Call call{"f1", "reminder.fire", fire, bench.now, ops::Actor{"rule", ""}};
  EXPECT_TRUE(ops::execOp(bench.ops, proposed.state, call, env).result.changes.empty());
  // Accepting removes the mark from every entry.
  ops::Call accept{"a1", "reminder.accept", parse(R"({"id":"project:p"})"), bench.now, ops::Actor{"mervo", "mac"}};
  const ops::ExecOutcome accepted = ops::execOp(bench.ops, proposed.state, accept, env);
  EXPECT_EQ(accepted.state->record("project:p")->at("reminders")[0],
            parse(R"({"at":"2026-03-10T08:00:00","key":"k","by":{"who":"agent/claude"}})"));
  ASSERT_EQ(accepted.result.activity.size(), 1u);
  EXPECT_EQ(accepted.result.activity[0]["verb"], "accepted");
  EXPECT_EQ(accepted.result.activity[0]["text"], "Accepted the reminder");
  EXPECT_TRUE(accepted.result.undoable);
}

struct RefusalCase {
  const char* name;
  const char* op;
  const char* args;
  const char* code;
  const char* message;
  const char* field;  // "" for none
};

class ReminderRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReminderRefusalTest, RefusesAndChangesNothing) {
  const RefusalCase& c = GetParam();
  Bench bench;
  // refuse returns the error the operation raised, so that code, message and field can be checked.
  const ops::OpError error = bench.refuse(c.op, parse(c.args));
  EXPECT_EQ(ops::codeName(error.code()), c.code);
  EXPECT_EQ(error.message(), c.message);
  EXPECT_EQ(error.field().value_or(""), c.field);
}

// MissingOwner is refused by ctx.must before the type check. FolderOwner fails on the owner before
// its unknown key is looked up. Missing, empty and numeric keys share one message. Every bad entry
// shape reports "Pick when" on field "entry": both or neither of at and offset, a blank instead of
// T, 30 February, a text offset, an unknown `from`. A snooze needs an `until` with a time; a bare
// day is refused.
INSTANTIATE_TEST_SUITE_P(
    Reminders, ReminderRefusalTest,
    testing::Values(
        RefusalCase{"MissingOwner", "reminder.add", R"({"id":"item:nope","key":"k","entry":{"offset":0}})",
                    "not-found", "Record not found", ""},
        RefusalCase{"SettingsOwner", "reminder.add", R"({"id":"settings:main","key":"k","entry":{"offset":0}})",
                    "invalid", "Reminders don't go on this", "id"},
        RefusalCase{"FolderOwner", "reminder.remove", R"({"id":"folder:notes-inbox","key":"k"})", "invalid",
                    "Reminders don't go on this", "id"},
        RefusalCase{"NoKey", "reminder.add", R"({"id":"item:a","entry":{"offset":0}})", "invalid",
                    "A reminder needs a key", "key"},
        RefusalCase{"EmptyKey", "reminder.add", R"({"id":"item:a","key":"","entry":{"offset":0}})", "invalid",
                    "A reminder needs a key", "key"},
        RefusalCase{"NumericKey", "reminder.add", R"({"id":"item:a","key":5,"entry":{"offset":0}})", "invalid",
                    "A reminder needs a key", "key"},
        RefusalCase{"NoEntry", "reminder.add", R"({"id":"item:a","key":"k"})", "invalid", "Pick when", "entry"},
        RefusalCase{"BothAtAndOffset", "reminder.add",
                    R"({"id":"item:a","key":"k","entry":{"at":"2026-03-10T09:00","offset":5}})", "invalid",
                    "Pick when", "entry"},
        RefusalCase{"NeitherAtNorOffset", "reminder.add", R"({"id":"item:a","key":"k","entry":{"label":"x"}})",
                    "invalid", "Pick when", "entry"},
        RefusalCase{"BlankInsteadOfT", "reminder.add",
                    R"({"id":"item:a","key":"k","entry":{"at":"2026-03-10 09:00"}})", "invalid", "Pick when",
                    "entry"},
        RefusalCase{"UnrealDay", "reminder.add", R"({"id":"item:a","key":"k","entry":{"at":"2026-02-30T09:00"}})",
                    "invalid", "Pick when", "entry"},
        RefusalCase{"TextOffset", "reminder.add", R"({"id":"item:a","key":"k","entry":{"offset":"15"}})",
                    "invalid", "Pick when", "entry"},
        RefusalCase{"UnknownFrom", "reminder.add",
                    R"({"id":"item:a","key":"k","entry":{"offset":15,"from":"start"}})", "invalid", "Pick when",
                    "entry"},
        RefusalCase{"KeyTaken", "reminder.add", R"({"id":"item:a","key":"r1","entry":{"offset":0}})", "invalid",
                    "That reminder exists already", "key"},
        RefusalCase{"RemoveUnknownKey", "reminder.remove", R"({"id":"item:a","key":"zz"})", "not-found",
                    "Reminder not found", "key"},
        RefusalCase{"SnoozeUnknownKey", "reminder.snooze",
                    R"({"id":"item:a","key":"zz","until":"2026-03-11T09:00"})", "not-found", "Reminder not found",
                    "key"},
        RefusalCase{"SnoozeWithoutUntil", "reminder.snooze", R"({"id":"item:a","key":"r1"})", "invalid",
                    "Pick when", "until"},
        RefusalCase{"SnoozeToADay", "reminder.snooze", R"({"id":"item:a","key":"r1","until":"2026-03-11"})",
                    "invalid", "Pick when", "until"},
        RefusalCase{"FireUnknownKey", "reminder.fire", R"({"id":"item:a","key":"zz"})", "not-found",
                    "Reminder not found", "key"},
        RefusalCase{"FireAtGarbage", "reminder.fire", R"({"id":"item:a","key":"r1","at":"soon"})", "invalid",
                    "Pick when", "at"},
        RefusalCase{"HandleUnknownKey", "reminder.handle", R"({"id":"item:a","key":"zz"})", "not-found",
                    "Reminder not found", "key"},
        RefusalCase{"AcceptOnSettings", "reminder.accept", R"({"id":"settings:main"})", "invalid",
                    "Reminders don't go on this", "id"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Checks each operation's label, undoable flag, offline mode and roles. The roles are joined with
// commas, so their order counts.
TEST(ReminderOps, Definitions) {
  Bench bench;
  const struct {
    const char* name;
    const char* label;
    bool undoable;
    const char* roles;
  } cases[] = {
      {"reminder.add", "Remind", true, "web,cli,agent-intake"},
      {"reminder.remove", "Remove reminder", true, "web,cli"},
      {"reminder.snooze", "Snooze", true, "web,cli"},
      {"reminder.fire", "Reminder", false, "rule"},
      {"reminder.handle", "Done", true, "web,cli"},
      {"reminder.accept", "Accept", true, "web,cli"},
  };
  for (const auto& c : cases) {
    const ops::OpDef* def = bench.ops.opDef(c.name);
    ASSERT_NE(def, nullptr) << c.name;
    EXPECT_EQ(def->label, c.label);
    EXPECT_EQ(def->undoable, c.undoable) << c.name;
    EXPECT_EQ(def->mode, ops::OpMode::kOffline);
    std::string roles;
    for (const std::string& role : def->roles) roles += (roles.empty() ? "" : ",") + role;
    EXPECT_EQ(roles, c.roles) << c.name;
  }
}

}  // namespace
}  // namespace nuvra::reminders
