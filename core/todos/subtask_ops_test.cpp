/*
 * Tests for the `nuvra.subtask` and `nuvra.subtaskAdd` operations, run end to end through
 * `ops::execOp` with a freshly registered op set and a fixed clock. Most tests build the same
 * nine-record sample state, run one call, and then check parent links, string ranks, inherited
 * project links and the toast text of the new state. A parameterised suite lists refused calls
 * with their expected error code and message. It then checks that the input state keeps the same
 * record objects and stays at revision 0.
 */
#include "core/todos/subtask_ops.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/runner.h"
#include "core/todos/hierarchy.h"

namespace nuvra::todos {
namespace {

using kernel::StatePtr;

ops::OpRegistry registry() {
  ops::OpRegistry r;
  registerTodoModelOps(r);
  return r;
}

// Fixed clock values keep timestamps and outcomes independent of when the tests run.
ops::Env env() {
  ops::Env e;
  e.now = "2026-03-02T10:00:00";
  e.nowMs = 1772445600000.0;
  return e;
}

Json todo(const std::string& id, const Json& task = Json::object(), const Json& extra = Json::object()) {
  Json record = {{"id", id}, {"type", "item"}, {"title", "T " + id}, {"archived", nullptr}};
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  record["task"] = facet;
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

// Top level: item:p (project Q, rank a1) with children item:p1 (a0), item:p2 (a2);
// item:x (a3, place context) with item:x1 under it; item:y (a4); item:z (a5, archived).
StatePtr sample() {
  // The project and place records exist so that the `links` on item:p and item:x point at real
  // records.
  return kernel::makeStateFromJson(Json::array({
      {{"id", "project:q"}, {"type", "project"}, {"title", "Q"}, {"status", "Active"}},
      {{"id", "place:h"}, {"type", "place"}, {"title", "Home"}},
      todo("item:p", {{"rank", "a1"}}, {{"links", {{"project", "project:q"}}}}),
      todo("item:p1", {{"rank", "a0"}, {"parentTask", "item:p"}}),
      todo("item:p2", {{"rank", "a2"}, {"parentTask", "item:p"}}),
      todo("item:x", {{"rank", "a3"}}, {{"links", {{"place", "place:h"}}}}),
      todo("item:x1", {{"rank", "a0"}, {"parentTask", "item:x"}}),
      todo("item:y", {{"rank", "a4"}}),
      todo("item:z", {{"rank", "a5"}}, {{"archived", "2026-01-01T00:00:00"}}),
  }));
}

// Each call gets a fixed op id and timestamp. A refused call throws `ops::OpError` out of
// `execOp`, which the refusal suite catches.
ops::ExecOutcome run(const StatePtr& state, const std::string& op, const Json& args) {
  ops::Call call;
  call.opId = "tx1";
  call.op = op;
  call.args = args;
  call.at = "2026-03-02T10:00:00";
  const ops::OpRegistry r = registry();
  return ops::execOp(r, state, call, env());
}

// Returns an empty string when there is no toast, so a missing toast fails the comparison instead
// of dereferencing nothing.
std::string toastText(const ops::ExecOutcome& out) {
  return out.result.toast ? out.result.toast->value("text", "") : "";
}

const Json& task(const StatePtr& state, const char* id) { return state->record(id)->at("task"); }

// item:p's children rank a0 and a2, so appending after the last one gives a3. The moved subtree
// takes item:p's project but keeps item:x's own place link, and the descendant item:x1 gains the
// project too.
TEST(SubtaskOp, NestsASubtreeAndItTakesTheParentsProject) {
  const StatePtr before = sample();
  const ops::ExecOutcome out =
      run(before, "nuvra.subtask", Json::parse(R"({"ids":["item:x"],"parent":"item:p"})"));
  const StatePtr& s = out.state;
  EXPECT_EQ(task(s, "item:x").at("parentTask"), "item:p");
  // After the last child of item:p.
  EXPECT_EQ(task(s, "item:x").at("rank"), "a3");
  EXPECT_EQ(s->record("item:x")->at("links").at("project"), "project:q");
  EXPECT_EQ(s->record("item:x")->at("links").at("place"), "place:h");
  EXPECT_EQ(s->record("item:x1")->at("links").at("project"), "project:q");
  // Descendants keep their own parent and rank.
  EXPECT_EQ(task(s, "item:x1").at("parentTask"), "item:x");
  EXPECT_EQ(task(s, "item:x1").at("rank"), "a0");
  EXPECT_EQ(toastText(out), "Moved under parent todo");
  EXPECT_TRUE(out.result.undoable);
}

// The non-archived top-level ranks are a1 (p), a3 (x) and a4 (y). Placing after a4 gives a5, even
// though the archived item:z already holds a5. item:p2 had no links and gains none at top level.
TEST(SubtaskOp, ToTopLevelKeepsProjects) {
  const ops::ExecOutcome out =
      run(sample(), "nuvra.subtask", Json::parse(R"({"ids":["item:p2"],"parent":null})"));
  EXPECT_FALSE(task(out.state, "item:p2").contains("parentTask"));
  // After the greatest top-level rank, archived todos not counted.
  EXPECT_EQ(task(out.state, "item:p2").at("rank"), "a5");
  EXPECT_FALSE(out.state->record("item:p2")->contains("links"));
  EXPECT_EQ(toastText(out), "Moved to top level");
}

// When a parent and its child are both selected, only the parent is re-homed. item:x1 keeps item:x
// as its parent and keeps its rank a0.
TEST(SubtaskOp, SelectedChildStaysUnderItsMovedParent) {
  const ops::ExecOutcome out =
      run(sample(), "nuvra.subtask", Json::parse(R"({"ids":["item:x1","item:x"],"parent":"item:y"})"));
  EXPECT_EQ(task(out.state, "item:x").at("parentTask"), "item:y");
  EXPECT_EQ(task(out.state, "item:x1").at("parentTask"), "item:x");
  EXPECT_EQ(task(out.state, "item:x1").at("rank"), "a0");
}

// item:p's children are p1 (a0) and p2 (a2). Placing between them or just before p2 gives a1,
// before p1 gives Zz (a rank sorting below a0), after p1 gives a1, and after p2 gives a3.
TEST(SubtaskOp, PlacesBetweenSiblings) {
  const struct {
    const char* args;
    const char* rank;
  } cases[] = {
      {R"({"ids":["item:y"],"parent":"item:p","after":"item:p1","before":"item:p2"})", "a1"},
      {R"({"ids":["item:y"],"parent":"item:p","before":"item:p2"})", "a1"},
      {R"({"ids":["item:y"],"parent":"item:p","before":"item:p1"})", "Zz"},
      {R"({"ids":["item:y"],"parent":"item:p","after":"item:p1"})", "a1"},
      {R"({"ids":["item:y"],"parent":"item:p","after":"item:p2"})", "a3"},
  };
  // Every case starts from a fresh sample, and streaming `c.args` names the failing case.
  for (const auto& c : cases) {
    const ops::ExecOutcome out = run(sample(), "nuvra.subtask", Json::parse(c.args));
    EXPECT_EQ(task(out.state, "item:y").at("rank"), c.rank) << c.args;
  }
}

// One refused call: the op, its JSON args, and the error code and message it must raise.
struct Refusal {
  const char* op;
  const char* args;
  ops::ErrorCode code;
  const char* message;
};

class SubtaskRefusals : public ::testing::TestWithParam<Refusal> {};

// The check compares record pointers by id before and after the call, plus `rev()`, so it catches
// any replaced record or revision bump, not just changed values.
TEST_P(SubtaskRefusals, LeaveTheStateUntouched) {
  const Refusal& c = GetParam();
  const StatePtr state = sample();
  std::map<std::string, const Json*> before;
  state->recs().forEach([&before](const std::string& id, const kernel::RecordPtr& r) { before[id] = r.get(); });
  try {
    run(state, c.op, Json::parse(c.args));
    // Reached only if the op returned normally.
    ADD_FAILURE() << "accepted " << c.args;
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.code(), c.code) << c.args;
    EXPECT_EQ(e.message(), c.message) << c.args;
  }
  std::map<std::string, const Json*> after;
  state->recs().forEach([&after](const std::string& id, const kernel::RecordPtr& r) { after[id] = r.get(); });
  EXPECT_EQ(before, after);
  EXPECT_EQ(state->rev(), 0);
}

using ops::ErrorCode;
const Refusal kRefusals[] = {
    {"nuvra.subtask", R"({"ids":[],"parent":null})", ErrorCode::kInvalid, "Choose distinct todos to move"},
    {"nuvra.subtask", R"({"ids":["item:y","item:y"],"parent":null})", ErrorCode::kInvalid,
     "Choose distinct todos to move"},
    {"nuvra.subtask", R"({"ids":["item:z"],"parent":null})", ErrorCode::kInvalid, "Choose an available todo"},
    {"nuvra.subtask", R"({"ids":["item:y"],"parent":"item:z"})", ErrorCode::kInvalid,
     "Choose an available parent todo"},
    {"nuvra.subtask", R"({"ids":["item:x"],"parent":"item:x1"})", ErrorCode::kInvalid,
     "A todo cannot be nested under itself or its descendants"},
    {"nuvra.subtask", R"({"ids":["item:y"],"parent":"item:p","extra":1})", ErrorCode::kInvalid,
     "Unexpected argument extra"},
    {"nuvra.subtask", R"({"ids":["item:p1"],"parent":"item:y","base":[{"id":"item:p1","parent":null}]})",
     ErrorCode::kConflict, "This task hierarchy changed. Review it before moving."},
    {"nuvra.subtask", R"({"ids":["item:p1"],"parent":"item:y","base":[]})", ErrorCode::kConflict,
     "This task hierarchy changed. Review it before moving."},
    {"nuvra.subtask", R"({"ids":["item:y"],"parent":"item:p","before":"item:x"})", ErrorCode::kConflict,
     "The sibling order changed. Try again."},
    {"nuvra.subtask", R"({"ids":["item:y"],"parent":"item:p","after":"item:y"})", ErrorCode::kConflict,
     "The sibling order changed. Try again."},
    {"nuvra.subtaskAdd", R"({"id":"item:n","parent":"item:z","text":"Buy"})", ErrorCode::kInvalid,
     "Choose an available parent todo"},
    {"nuvra.subtaskAdd", R"({"id":"item:n","parent":"item:p","text":"   "})", ErrorCode::kInvalid,
     "A todo can't be empty"},
    {"nuvra.subtaskAdd", R"({"id":"item:p1","parent":"item:p","text":"Again"})", ErrorCode::kInvalid,
     "item:p1 already exists"},
    {"nuvra.subtaskAdd", R"({"id":"item:n","parent":"item:p","text":"Buy","day":"2026-03-02"})",
     ErrorCode::kInvalid, "Unexpected argument day"},
};

// Runs `LeaveTheStateUntouched` once per entry of `kRefusals`.
INSTANTIATE_TEST_SUITE_P(Refusals, SubtaskRefusals, ::testing::ValuesIn(kRefusals));

// Builds a chain c0…c6, where c6 has 6 ancestors, and a separate chain m→m1→m2. Under c6, m2 would
// have m1, m and c6…c0, which is 9 ancestors, so the move is refused. Under c5 it has 8, which is
// accepted.
TEST(SubtaskOp, DepthRuleThroughTheOperation) {
  Json records = Json::array({todo("item:c0")});
  for (int i = 1; i <= 6; ++i) {
    records.push_back(todo("item:c" + std::to_string(i), {{"parentTask", "item:c" + std::to_string(i - 1)}}));
  }
  records.push_back(todo("item:m"));
  records.push_back(todo("item:m1", {{"parentTask", "item:m"}}));
  records.push_back(todo("item:m2", {{"parentTask", "item:m1"}}));
  // The same state is reused after the refused move, which relies on a refusal leaving it
  // unchanged.
  const StatePtr state = kernel::makeStateFromJson(records);
  try {
    run(state, "nuvra.subtask", Json::parse(R"({"ids":["item:m"],"parent":"item:c6"})"));
    ADD_FAILURE();
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.message(), "Use at most 8 levels of subtasks");
  }
  const ops::ExecOutcome out = run(state, "nuvra.subtask", Json::parse(R"({"ids":["item:m"],"parent":"item:c5"})"));
  EXPECT_EQ(ancestorsOf(*out.state, "item:m2").size(), 8u);
}

// The text "  Buy milk " is trimmed to "Buy milk". The new child ranks a3 after item:p2's a2 and
// takes item:p's project link.
TEST(SubtaskAddOp, AddsUnderTheParentInItsProject) {
  const ops::ExecOutcome out =
      run(sample(), "nuvra.subtaskAdd", Json::parse(R"({"id":"item:n","parent":"item:p","text":"  Buy milk "})"));
  const kernel::RecordPtr added = out.state->record("item:n");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->at("title"), "Buy milk");
  EXPECT_EQ(added->at("slug"), "n");
  EXPECT_EQ(added->at("task").at("parentTask"), "item:p");
  EXPECT_EQ(added->at("task").at("status"), "todo");
  // Last among item:p's children.
  EXPECT_EQ(added->at("task").at("rank"), "a3");
  EXPECT_EQ(added->at("links").at("project"), "project:q");
  EXPECT_EQ(toastText(out), "Subtask added");
  EXPECT_TRUE(out.result.undoable);
}

}  // namespace
}  // namespace nuvra::todos
