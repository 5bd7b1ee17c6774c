/*
 * Each test runs an operation on a bench holding one note with a body, undoes it, and checks where
 * undoLocation sends the window from a given route. One test defines a custom op whose result
 * carries a nav.
 */
#include "core/ops/undo_location.h"

#include <gtest/gtest.h>

#include "core/ops/op_test_harness.h"
#include "core/ops/tx_context.h"

namespace nuvra::ops {
namespace {

// The slug plan gives this note the route #/notes/plan, which the first case and the custom op
// expect.
Json note() {
  return Json{{"id", "note:n1"}, {"type", "item"}, {"slug", "plan"}, {"title", "Plan"},
              {"aliases", Json::array()}, {"archived", nullptr}, {"body", {{"folder", "folder:notes-ideas"}}}};
}

class UndoLocationTest : public testing::Test {
 protected:
  UndoLocationTest() : bench(Json::array({note()}), Json{{"note:n1", "# Plan\n"}}) {}

  // Runs the call, undoes it and asks where to go from `route`.
  std::optional<std::string> undoFrom(const std::string& op, const Json& args, const std::string& route) {
    const RunResult done = bench.run(op, args);
    bench.run("undo", Json{{"txId", done.txId}});
    // undoLocation is given the original run's result, whose changes are the ones the undo
    // reversed, together with the state after the undo.
    return undoLocation(done, *bench.state(), bench.types, route);
  }

  OpBench bench;
};

TEST_F(UndoLocationTest, OpensWhatTheUndoBroughtBackOrLeavesWhatItTookAway) {
  const struct {
    const char* name;
    const char* op;
    Json args;
    const char* route;
    std::optional<std::string> expected;
  } cases[] = {
      {"deleted note comes back", "item.delete", Json{{"id", "note:n1"}}, "#/notes", "#/notes/plan"},
      {"created note shown now: its folder", "page.create",
       Json{{"type", "note"}, {"id", "note:n2"}, {"title", "Trip"}}, "#/notes/trip?sheet=x", "#/notes/f/notes-inbox"},
      {"created todo shown now: the todos section", "item.create",
       Json{{"id", "todo:x"}, {"title", "Call Ana"}, {"facets", {{"task", {{"rank", "c"}}}}}}, "#/todos/x",
       "#/todos"},
      {"created todo shown elsewhere: no move", "item.create",
       Json{{"id", "todo:y"}, {"title", "Call Bor"}, {"facets", {{"task", {{"rank", "c"}}}}}}, "#/inbox",
       std::nullopt},
      {"created folder is gone: its nav is not opened", "folder.create",
       Json{{"id", "folder:f1"}, {"tree", "notes"}, {"title", "Business"}, {"parent", "folder:notes-ideas"}},
       "#/inbox", std::nullopt},
  };
  // In the second case the route carries a query, which is dropped before it is matched against
  // the created note's route. The folder case expects nullopt because the created folder no longer
  // exists after the undo.
  for (const auto& c : cases) EXPECT_EQ(undoFrom(c.op, c.args, c.route), c.expected) << c.name;
}

TEST_F(UndoLocationTest, OpensTheTransactionsDestinationWhenItStillExists) {
  OpDef visit;
  visit.name = "test.visit";
  visit.label = "Rename and open";
  visit.undoable = true;
  visit.roles = {"web"};
  visit.exec = [](TxContext& ctx, const Json&) {
    ctx.patch("note:n1", Json{{"title", "Plans"}});
    return Json{{"nav", "#/notes/plan"}};
  };
  bench.ops.defineOp(visit);
  // Nothing was removed or created, so the third pass applies; the note still exists, so its nav
  // is returned even from #/inbox.
  EXPECT_EQ(undoFrom("test.visit", Json::object(), "#/inbox"), "#/notes/plan");
}

}  // namespace
}  // namespace nuvra::ops
