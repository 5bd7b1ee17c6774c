// The whole-vault todo checks over a kernel state (used on every save) give
// the same verdict as the checks over a plain record list (used when a
// document is opened), also when the state was derived from a checked one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/kernel/state.h"
#include "core/kernel/op_error.h"
#include "core/todos/list_test_support.h"
#include "core/todos/todo_rules.h"

namespace nuvra::todos {
namespace {

using testing::todoRecord;

// Turns a check into one comparable string: "ok" when it returns, else the OpError message. Any
// other exception escapes and fails the test.
std::string verdict(const std::function<void()>& check) {
  try {
    check();
    return "ok";
  } catch (const ops::OpError& refusal) {
    return refusal.message();
  }
}

Json withParent(const std::string& id, const std::string& parent) {
  return todoRecord(id, "T " + id, {{"parentTask", parent}});
}

Json blockedBy(const std::string& id, const Json& ids) { return todoRecord(id, "T " + id, {{"blockedBy", ids}}); }

// Each case goes through three paths (the record list, a fresh state, and the same state checked
// again), and all three must report the same message.
TEST(TodoChecksOnState, AgreeWithTheRecordListChecks) {
  struct Case {
    const char* name;
    std::vector<Json> records;
    const char* expected;
  };
  // item:1 through item:9 each hang under the one before, so item:9 sits nine parents below
  // item:0. The "too deep" case expects that to be refused.
  std::vector<Json> chain = {todoRecord("item:0", "Root")};
  for (int i = 1; i <= 9; ++i) chain.push_back(withParent("item:" + std::to_string(i), "item:" + std::to_string(i - 1)));
  const Case cases[] = {
      {"plain todos", {todoRecord("item:a", "A"), todoRecord("item:b", "B")}, "ok"},
      {"nested three deep", {todoRecord("item:a", "A"), withParent("item:b", "item:a"), withParent("item:c", "item:b")}, "ok"},
      {"parent missing", {withParent("item:b", "item:gone")}, "Invalid parent todo"},
      {"parent is not a todo", {Json{{"id", "project:p"}, {"type", "project"}, {"title", "P"}}, withParent("item:b", "project:p")},
       "Invalid parent todo"},
      {"cycle", {withParent("item:a", "item:b"), withParent("item:b", "item:a")}, "Cyclic subtask hierarchy"},
      {"own parent", {withParent("item:a", "item:a")}, "Cyclic subtask hierarchy"},
      {"too deep", chain, "Subtask hierarchy is too deep"},
      {"prerequisites fine", {todoRecord("item:a", "A"), blockedBy("item:b", {"item:a"}), blockedBy("item:c", {"item:b", "item:a"})}, "ok"},
      {"prerequisite cycle", {blockedBy("item:a", {"item:b"}), blockedBy("item:b", {"item:c"}), blockedBy("item:c", {"item:a"})},
       "Task prerequisites cannot form a cycle"},
      {"prerequisite on a missing todo", {blockedBy("item:a", {"item:gone"})}, "ok"},
      {"prerequisite listed twice", {todoRecord("item:a", "A"), blockedBy("item:b", {"item:a", "item:a"})}, "Duplicate prerequisite"},
      {"invalid todo first", {todoRecord("item:a", "A", {{"status", "nope"}}), withParent("item:b", "item:gone")}, "Pick a status"},
  };
  for (const Case& c : cases) {
    // Holds pointers into c.records, which lives through all three checks of the case.
    std::vector<const Json*> list;
    for (const Json& record : c.records) list.push_back(&record);
    Json array = Json::array();
    for (const Json& record : c.records) array.push_back(record);
    // The state gets its own copy of the same records, taken from a JSON array.
    const kernel::StatePtr state = kernel::makeStateFromJson(array);
    EXPECT_EQ(verdict([&] { checkTodoRecords(list); }), c.expected) << c.name << " (record list)";
    EXPECT_EQ(verdict([&] { checkTodoRecords(*state); }), c.expected) << c.name << " (state)";
    // Checked twice: the second time from the cached verdicts.
    EXPECT_EQ(verdict([&] { checkTodoRecords(*state); }), c.expected) << c.name << " (state, again)";
  }
}

// Each change is applied to a base that has already been checked. The derived state must refuse
// what its change breaks, and the base must keep its own verdict.
TEST(TodoChecksOnState, ADerivedStateIsCheckedForItsChanges) {
  const kernel::StatePtr base = kernel::makeStateFromJson(
      Json::array({todoRecord("item:a", "A"), withParent("item:b", "item:a")}));
  // Checking the base first makes it the checked state that the derived states below start from.
  ASSERT_EQ(verdict([&] { checkTodoRecords(*base); }), "ok");
  // Writes `record` under its own id. The prior-value slot is left null here, even when the id
  // already exists, as item:a does in the cyclic case.
  const auto put = [](const Json& record) {
    return kernel::Change{kernel::ChangeKind::kRec, record.at("id").get<std::string>(), nullptr,
                          std::make_shared<const Json>(record)};
  };
  const kernel::StatePtr broken = kernel::applyChanges(base, {put(todoRecord("item:c", "C", {{"status", "nope"}}))});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*broken); }), "Pick a status");
  const kernel::StatePtr orphaned =
      kernel::applyChanges(base, {kernel::Change{kernel::ChangeKind::kRec, "item:a", nullptr, nullptr}});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*orphaned); }), "Invalid parent todo");
  // Putting item:a under item:b closes the loop a → b → a.
  const kernel::StatePtr cyclic = kernel::applyChanges(base, {put(withParent("item:a", "item:b"))});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*cyclic); }), "Cyclic subtask hierarchy");
  EXPECT_EQ(verdict([&] { checkTodoRecords(*base); }), "ok") << "the older state is still sound";
}

// A run of changes, each on the last state that passed: the verdict on each
// derived state, which decides from its changes where it can, equals the
// verdict on a fresh state of the same records.
TEST(TodoChecksOnState, EachDerivedStateGetsTheVerdictOfAFreshOne) {
  // Two parent chains plus a prerequisite pair. Every step below starts from the last state whose
  // fresh verdict was "ok".
  std::vector<Json> records;
  // a0 ← a1 ← … ← a7 (seven links above a7) and b0 ← b1 ← b2.
  for (int i = 0; i <= 7; ++i) {
    // The a chain is built for i from 0 to 7, and the b chain is interleaved with it while i ≤ 2.
    records.push_back(i == 0 ? todoRecord("item:a0", "A0") : withParent("item:a" + std::to_string(i), "item:a" + std::to_string(i - 1)));
    if (i <= 2) {
      records.push_back(i == 0 ? todoRecord("item:b0", "B0") : withParent("item:b" + std::to_string(i), "item:b" + std::to_string(i - 1)));
    }
  }
  // item:p names item:q before item:q is in the array; the order of records in the array plays no
  // part in the state.
  records.push_back(blockedBy("item:p", {"item:q"}));
  records.push_back(todoRecord("item:q", "Q"));
  Json array = Json::array();
  for (const Json& record : records) array.push_back(record);
  kernel::StatePtr state = kernel::makeStateFromJson(array);
  ASSERT_EQ(verdict([&] { checkTodoRecords(*state); }), "ok");

  // Builds the change against whatever state the step meets and takes the prior record from that
  // state, so the change stays consistent after refused steps are skipped.
  const auto set = [](const Json& record) -> std::function<kernel::ChangeSet(const kernel::State&)> {
    return [record](const kernel::State& at) {
      const std::string id = record.at("id").get<std::string>();
      return kernel::ChangeSet{{kernel::ChangeKind::kRec, id, at.record(id), std::make_shared<const Json>(record)}};
    };
  };
  // Like set, but with a null new record, so the id is removed.
  const auto drop = [](const std::string& id) -> std::function<kernel::ChangeSet(const kernel::State&)> {
    return [id](const kernel::State& at) {
      return kernel::ChangeSet{{kernel::ChangeKind::kRec, id, at.record(id), nullptr}};
    };
  };
  // Steps build on one another. For example, b0 under a7 puts b0 eight links below a0 and b2 ten
  // links below it. Moving a1 under a3 makes a loop a1 → a3 → a2 → a1. Putting a0 under p closes
  // a0 → p → q → a0, but only if the earlier "a prerequisite added" step passed.
  const struct {
    const char* name;
    std::function<kernel::ChangeSet(const kernel::State&)> change;
  } steps[] = {
      {"a new todo", set(todoRecord("item:n", "N"))},
      {"a subtask at the deepest level", set(withParent("item:a8", "item:a7"))},
      {"a subtask one level too deep", set(withParent("item:a9", "item:a8"))},
      {"a subtask of a missing todo", set(withParent("item:x", "item:gone"))},
      {"a renamed subtask", set(todoRecord("item:b2", "Renamed", {{"parentTask", "item:b1"}}))},
      {"a subtree moved where its subtasks are too deep", set(withParent("item:b0", "item:a7"))},
      {"a subtree moved where it fits", set(withParent("item:b0", "item:a0"))},
      {"a parent moved under its own subtask", set(withParent("item:a1", "item:a3"))},
      {"a parent removed", drop("item:b1")},
      {"a parent that stops being a todo", set(Json{{"id", "item:a2"}, {"type", "item"}, {"slug", "a2"}, {"title", "A2"}})},
      {"a subtask removed", drop("item:a8")},
      {"a leaf removed", drop("item:n")},
      {"a prerequisite that closes a cycle", set(blockedBy("item:q", {"item:p"}))},
      {"a prerequisite listed twice", set(blockedBy("item:q", {"item:a0", "item:a0"}))},
      {"a prerequisite added", set(blockedBy("item:q", {"item:a0"}))},
      {"a cycle through the new prerequisite", set(blockedBy("item:a0", {"item:p"}))},
      {"a todo that breaks its own rules", set(todoRecord("item:n2", "N2", {{"status", "nope"}}))},
      {"a new todo with a prerequisite", set(blockedBy("item:n3", {"item:q"}))},
  };
  // Counts steps whose fresh verdict is a refusal; the check at the end makes sure the run
  // exercised refusals as well as passing changes.
  int refused = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const kernel::StatePtr next = kernel::applyChanges(state, step.change(*state));
    Json same = Json::array();
    // Copies every record of `next` into a new array, so the fresh state has no parent and no
    // cached verdicts.
    next->recs().forEach([&same](const std::string&, const kernel::RecordPtr& record) { same.push_back(*record); });
    const std::string fresh = verdict([&] { checkTodoRecords(*kernel::makeStateFromJson(same)); });
    EXPECT_EQ(verdict([&] { checkTodoRecords(*next); }), fresh);
    // Only a passing state becomes the base; a refused state is dropped, so its change leaves no
    // trace on later steps.
    if (fresh == "ok") {
      state = next;
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

// markTodoChecksPassed marks the base as checked without running the checks. Derived states must
// still catch what their changes break.
TEST(TodoChecksOnState, AStateMarkedAsCheckedIsCheckedForItsChanges) {
  const kernel::StatePtr base = kernel::makeStateFromJson(Json::array({todoRecord("item:a", "A"), withParent("item:b", "item:a")}));
  markTodoChecksPassed(*base);
  const kernel::StatePtr orphaned =
      kernel::applyChanges(base, {kernel::Change{kernel::ChangeKind::kRec, "item:a", base->record("item:a"), nullptr}});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*orphaned); }), "Invalid parent todo");
  const kernel::StatePtr added = kernel::applyChanges(
      base, {kernel::Change{kernel::ChangeKind::kRec, "item:c", nullptr, std::make_shared<const Json>(withParent("item:c", "item:b"))}});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*added); }), "ok");
}

}  // namespace
}  // namespace nuvra::todos
