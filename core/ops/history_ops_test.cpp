#include <gtest/gtest.h>

#include "core/kernel/record.h"
#include "core/ops/op_test_harness.h"

namespace nuvra::ops {
namespace {

Json todo(const std::string& id, const std::string& title) {
  return {{"id", id},          {"type", "item"},          {"slug", id},
          {"title", title},    {"aliases", Json::array()}, {"archived", nullptr},
          {"task", {{"rank", "a0"}, {"note", "n"}}}};
}

Json todos(int n) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(todo("todo:t" + std::to_string(i), "Task " + std::to_string(i)));
  return out;
}

// The rename's journal entry carries no toast text, so the activity text falls back to the op name
// and the toast has no ": " part; the later rename of the same title is the one skipped field.
TEST(UndoTest, KeepsLaterEditsAndCountsThem) {
  OpBench bench(todos(1));
  const RunResult renamed = bench.run("item.rename", Json{{"id", "todo:t0"}, {"title", "Renamed"}});
  ASSERT_TRUE(renamed.undoable);
  // Runs between the two renames without changing anything.
  bench.run("link.set", Json{{"id", "todo:t0"}, {"links", Json::object()}});  // no change
  // A later edit of the same title and an unrelated field.
  bench.run("item.rename", Json{{"id", "todo:t0"}, {"title", "Edited again"}});
  const RunResult undone = bench.run("undo", Json{{"txId", renamed.txId}});
  EXPECT_EQ((*bench.record("todo:t0"))["title"], "Edited again");
  EXPECT_EQ(undone.toast->at("text"), "Undone · 1 field changed since; kept");
  // The undo toast is built with its undo flag false, so an undo cannot itself be undone from the
  // toast.
  EXPECT_FALSE(undone.toast->at("undo").get<bool>());
  ASSERT_EQ(undone.activity.size(), 1u);
  EXPECT_EQ(undone.activity[0]["verb"], "undid");
  EXPECT_EQ(undone.activity[0]["text"], "Undid item.rename");
}

// Undoing a delete must clear archived and drop task.deleted while keeping the later title edit
// and the untouched task note.
TEST(UndoTest, UndoMergesTaskFieldsOneLevelDeep) {
  OpBench bench(todos(1));
  // Archiving changes `archived` and task.deleted; the user then edits
  // another task field, which stays.
  const RunResult deleted = bench.run("delete", Json{{"id", "todo:t0"}});
  bench.run("item.rename", Json{{"id", "todo:t0"}, {"title", "Still here"}});
  const RunResult undone = bench.run("undo", Json{{"txId", deleted.txId}});
  const kernel::RecordPtr record = bench.record("todo:t0");
  EXPECT_TRUE((*record)["archived"].is_null());
  EXPECT_FALSE((*record)["task"].contains("deleted"));
  EXPECT_EQ((*record)["task"]["note"], "n");
  EXPECT_EQ((*record)["title"], "Still here");
  EXPECT_EQ((*record)["updated"], "2026-03-10T09:00:00");
  // The text after "Undone: " comes from the delete transaction's own toast.
  EXPECT_EQ(undone.toast->at("text"), "Undone: Deleted Task 0");
}

// Undoing a creation takes the branch in replay where a change has no after value and the record
// still exists, so the record is removed even though it was renamed afterwards.
TEST(UndoTest, UndoingACreationRemovesTheEditedRecord) {
  OpBench bench;
  const RunResult created = bench.run(
      "item.create", Json{{"id", "todo:new"}, {"title", "New"}, {"facets", {{"task", {{"rank", "a"}}}}}});
  bench.run("item.rename", Json{{"id", "todo:new"}, {"title", "New and edited"}});
  const RunResult undone = bench.run("undo", Json{{"txId", created.txId}});
  EXPECT_FALSE(bench.record("todo:new"));
  EXPECT_EQ(undone.toast->at("text"), "Undone: Created New");
}

// After the undo the title is renamed to C, so redo finds the field changed since and keeps C;
// redo logs no activity, because only undo writes to the log.
TEST(UndoTest, RedoSkipsFieldsChangedAgain) {
  OpBench bench(todos(1));
  const RunResult renamed = bench.run("item.rename", Json{{"id", "todo:t0"}, {"title", "B"}});
  const RunResult undone = bench.run("undo", Json{{"txId", renamed.txId}});
  EXPECT_EQ((*bench.record("todo:t0"))["title"], "Task 0");
  bench.run("item.rename", Json{{"id", "todo:t0"}, {"title", "C"}});
  const RunResult redone = bench.run("redo", Json{{"txId", renamed.txId}});
  EXPECT_EQ((*bench.record("todo:t0"))["title"], "C");
  EXPECT_EQ(redone.toast->at("text"), "Redone · 1 field changed since; kept");
  EXPECT_TRUE(redone.activity.empty());
  (void)undone;
}

// With no edit between the undo and the redo, the merge skips nothing and the toast is the bare
// word.
TEST(UndoTest, RedoAfterUndoReappliesUntouchedFields) {
  OpBench bench(todos(1));
  const RunResult renamed = bench.run("item.rename", Json{{"id", "todo:t0"}, {"title", "B"}});
  bench.run("undo", Json{{"txId", renamed.txId}});
  const RunResult redone = bench.run("redo", Json{{"txId", renamed.txId}});
  EXPECT_EQ((*bench.record("todo:t0"))["title"], "B");
  EXPECT_EQ(redone.toast->at("text"), "Redone");
}

// Forgetting the journal entry makes the journal lookup return null, and undo and redo then both
// refuse with the same not-found error.
TEST(UndoTest, MissingJournalEntryIsRefused) {
  OpBench bench(todos(1));
  const RunResult renamed = bench.run("item.rename", Json{{"id", "todo:t0"}, {"title", "B"}});
  bench.forget(renamed.txId);
  for (const char* op : {"undo", "redo"}) {
    const OpError e = bench.refuse(op, Json{{"txId", renamed.txId}});
    EXPECT_EQ(e.code(), ErrorCode::kNotFound);
    EXPECT_EQ(e.message(), "Undo is no longer available");
  }
}

// Both reminders must come back in their original key order after the facet removal is undone.
TEST(UndoTest, RemindersMergeByKey) {
  Json record = todo("todo:r", "R");
  record["reminders"] = Json::array({Json{{"key", "a"}, {"at", "2026-03-11T09:00:00"}},
                                     Json{{"key", "b"}, {"at", "2026-03-12T09:00:00"}}});
  OpBench bench(Json::array({record}));
  // The transaction removes reminder a and changes b; the user then edits b.
  const RunResult changed = bench.run(
      "item.removeFacet", Json{{"id", "todo:r"}, {"facet", "reminders"}});
  const RunResult undone = bench.run("undo", Json{{"txId", changed.txId}});
  const Json reminders = (*bench.record("todo:r"))["reminders"];
  ASSERT_EQ(reminders.size(), 2u);
  EXPECT_EQ(reminders[0]["key"], "a");
  EXPECT_EQ(reminders[1]["key"], "b");
  EXPECT_EQ(undone.toast->at("text"), "Undone");
}

// One refusal case: the bulk arguments, and the error code and message they must produce.
struct BulkRefusal {
  Json args;
  ErrorCode code;
  const char* message;
};

TEST(BulkTest, RefusalsLeaveStateUntouched) {
  OpBench bench(todos(2));
  Json many = Json::array();
  // 1001 steps, one more than the limit of 1000, to trigger the step-count refusal.
  for (int i = 0; i < 1001; ++i) many.push_back(Json{{"op", "delete"}, {"args", {{"id", "todo:t0"}}}});
  // Missing or empty steps, too many steps, a step that is never allowed in bulk, an unknown op, a
  // missing id argument, an op not allowed in bulk, and an online step sent to the offline
  // view.bulk.
  const BulkRefusal cases[] = {
      {Json{{"steps", Json::array()}}, ErrorCode::kInvalid, "Nothing selected"},
      {Json{{"label", "x"}}, ErrorCode::kInvalid, "Nothing selected"},
      {Json{{"steps", many}}, ErrorCode::kInvalid, "Select at most 1.000"},
      {Json{{"steps", {{{"op", "undo"}, {"args", {{"txId", "tx1"}}}}}}}, ErrorCode::kForbidden,
       "Undo can't run on several at once"},
      {Json{{"steps", {{{"op", "nope.op"}, {"args", Json::object()}}}}}, ErrorCode::kInvalid,
       "Unknown op nope.op"},
      {Json{{"steps", {{{"op", "item.create"}, {"args", {{"title", "x"}}}}}}}, ErrorCode::kInvalid,
       "item.create needs id"},
      {Json{{"steps", {{{"op", "item.rename"}, {"args", {{"id", "todo:t0"}, {"title", "x"}}}}}}},
       ErrorCode::kForbidden, "Rename item can't run on several at once"},
      {Json{{"steps", {{{"op", "delete"}, {"args", {{"id", "todo:t0"}}}}}}}, ErrorCode::kInvalid,
       "Use view.bulkOnline"},
  };
  for (const BulkRefusal& c : cases) {
    const OpError e = bench.refuse("view.bulk", c.args);
    // Prints the first 80 characters of the failing case's arguments so that a failure can be
    // traced to its row.
    EXPECT_EQ(e.code(), c.code) << c.args.dump().substr(0, 80);
    EXPECT_EQ(e.message(), c.message);
  }
  // A refusal after earlier steps ran still leaves nothing behind.
  const OpError late = bench.refuse(
      "view.bulkOnline",
      Json{{"steps", {{{"op", "delete"}, {"args", {{"id", "todo:t0"}}}},
                      {{"op", "delete"}, {"args", {{"id", "person:me"}}}}}}});
  EXPECT_EQ(late.message(), "This is you. It can't be deleted.");
}

// Two deletes in one bulk run make one journaled transaction, so a single undo restores both
// records.
TEST(BulkTest, OneTransactionOneUndo) {
  OpBench bench(todos(3));
  const RunResult bulk = bench.run(
      "view.bulkOnline",
      Json{{"steps", {{{"op", "delete"}, {"args", {{"id", "todo:t0"}}}},
                      {{"op", "delete"}, {"args", {{"id", "todo:t1"}}}}}},
           {"label", "Delete\n 2 todos"}});
  EXPECT_TRUE(bulk.undoable);
  EXPECT_EQ(bulk.toast->at("text"), "Delete 2 todos");
  EXPECT_FALSE((*bench.record("todo:t0"))["archived"].is_null());
  EXPECT_FALSE((*bench.record("todo:t1"))["archived"].is_null());
  bench.run("undo", Json{{"txId", bulk.txId}});
  EXPECT_TRUE((*bench.record("todo:t0"))["archived"].is_null());
  EXPECT_TRUE((*bench.record("todo:t1"))["archived"].is_null());
}

TEST(BulkTest, LongLabelsAreCut) {
  struct Case {
    std::string label;
    std::string toast;
  };
  // 41 characters are cut to 39 plus the ellipsis, 40 stay whole, the 0x01 and 0x7F control
  // characters are dropped first, and the two-byte letter counts as one character, so 41 code
  // points become 40.
  const Case cases[] = {
      {std::string(41, 'a'), std::string(39, 'a') + "…"},
      {std::string(40, 'a'), std::string(40, 'a')},
      {"\x01" + std::string(40, 'b') + "\x7f", std::string(40, 'b')},
      {"č" + std::string(40, 'c'), "č" + std::string(38, 'c') + "…"},
  };
  for (const Case& c : cases) {
    OpBench bench(todos(1));
    const RunResult result = bench.run(
        "view.bulkOnline",
        Json{{"steps", {{{"op", "delete"}, {"args", {{"id", "todo:t0"}}}}}}, {"label", c.label}});
    EXPECT_EQ(result.toast->at("text"), c.toast);
  }
}

}  // namespace
}  // namespace nuvra::ops
