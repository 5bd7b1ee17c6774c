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

TEST(TodoChecksOnState, AgreeWithTheRecordListChecks) {
  struct Case {
    const char* name;
    std::vector<Json> records;
    const char* expected;
  };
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
    std::vector<const Json*> list;
    for (const Json& record : c.records) list.push_back(&record);
    Json array = Json::array();
    for (const Json& record : c.records) array.push_back(record);
    const kernel::StatePtr state = kernel::makeStateFromJson(array);
    EXPECT_EQ(verdict([&] { checkTodoRecords(list); }), c.expected) << c.name << " (record list)";
    EXPECT_EQ(verdict([&] { checkTodoRecords(*state); }), c.expected) << c.name << " (state)";
    // Checked twice: the second time from the cached verdicts.
    EXPECT_EQ(verdict([&] { checkTodoRecords(*state); }), c.expected) << c.name << " (state, again)";
  }
}

TEST(TodoChecksOnState, ADerivedStateIsCheckedForItsChanges) {
  const kernel::StatePtr base = kernel::makeStateFromJson(
      Json::array({todoRecord("item:a", "A"), withParent("item:b", "item:a")}));
  ASSERT_EQ(verdict([&] { checkTodoRecords(*base); }), "ok");
  const auto put = [](const Json& record) {
    return kernel::Change{kernel::ChangeKind::kRec, record.at("id").get<std::string>(), nullptr,
                          std::make_shared<const Json>(record)};
  };
  const kernel::StatePtr broken = kernel::applyChanges(base, {put(todoRecord("item:c", "C", {{"status", "nope"}}))});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*broken); }), "Pick a status");
  const kernel::StatePtr orphaned =
      kernel::applyChanges(base, {kernel::Change{kernel::ChangeKind::kRec, "item:a", nullptr, nullptr}});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*orphaned); }), "Invalid parent todo");
  const kernel::StatePtr cyclic = kernel::applyChanges(base, {put(withParent("item:a", "item:b"))});
  EXPECT_EQ(verdict([&] { checkTodoRecords(*cyclic); }), "Cyclic subtask hierarchy");
  EXPECT_EQ(verdict([&] { checkTodoRecords(*base); }), "ok") << "the older state is still sound";
}

}  // namespace
}  // namespace nuvra::todos
