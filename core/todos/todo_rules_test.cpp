/*
 * Tests the messages validateTodo gives when it refuses a record, and the checks checkTodoRecords
 * runs across a whole set. Each row of the table merges task fields over a task that passes, runs
 * the record through refusal and compares the message it gets back; an empty message means the
 * record was accepted. The whole-set test builds a state from a list of records and catches the
 * OpError that checkTodoRecords throws.
 */
#include "core/todos/todo_rules.h"

#include <gtest/gtest.h>

#include "core/kernel/state.h"
#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

// One bound case: task fields as JSON text, and the message validateTodo must give, or null when
// the record must pass.
struct RuleCase {
  const char* task;     // fields merged over a valid task facet
  const char* message;  // nullptr: the record is valid
};

Json todoWith(const Json& taskFields) {
  Json record = Json::parse(R"({"id":"item:t","type":"item","title":"Pay rent",
      "task":{"status":"todo","done":null}})");
  // Keys are set one at a time, so a given key replaces the base value whole and new keys are
  // added to the task.
  for (const auto& [key, value] : taskFields.items()) record["task"][key] = value;
  return record;
}

// Returns the message of the OpError that validateTodo throws, or "" when it returns normally; an
// OpError with another code still returns its message, but the EXPECT fails.
std::string refusal(const Json& record) {
  try {
    validateTodo(record);
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.code(), ops::ErrorCode::kInvalid);
    return e.message();
  }
  return "";
}

const RuleCase kRules[] = {
    {R"({"status":"done","done":"2026-03-01T10:00:00"})", nullptr},
    {R"({"status":"done"})", "status done must match done"},
    {R"({"status":"todo","done":"2026-03-01T10:00:00"})", "status done must match done"},
    {R"({"status":"later"})", "Pick a status"},
    {R"({"status":"done","done":"2026-03-01"})", "Invalid completion time"},
    {R"({"evening":"2026-02-30"})", "Enter a real date"},
    {R"({"available":"2026-13-01"})", "Enter a real date"},
    {R"({"deleted":"soon"})", "Enter a real date"},
    {R"({"evening":"2026-02-28","available":"2024-02-29","deleted":"2026-01-31"})", nullptr},
    {R"({"day":"2026-3-1"})", "Bad day"},
    {R"({"deadline":"tomorrow"})", "Bad day"},
    {R"({"rank":"a0V","day":"2026-03-01","deadline":"2026-03-09"})", nullptr},
    {R"({"rank":"a0-"})", "Bad position"},
    {R"({"rank":""})", "Bad position"},
    {R"({"duration":0})", "Bad duration"},
    {R"({"duration":2.5})", "Bad duration"},
    {R"({"tags":["Home","home "]})", "Each tag should appear once"},
    {R"({"tags":["\u0160ola","\u0161ola"]})", "Each tag should appear once"},
    {R"({"tags":["  "]})", "A tag has 1 to 40 characters"},
    {R"({"tags":["home","work"]})", nullptr},
    {R"({"checklist":[{"id":"a","text":"One","done":false},{"id":"a","text":"Two","done":true}]})",
     "Duplicate checklist step"},
    {R"({"checklist":[{"id":"a","text":"   ","done":false}]})", "Invalid checklist step"},
    {R"({"checklist":[{"id":"a","text":"One","done":false},{"id":"b","text":"Two","done":true}]})", nullptr},
    {R"({"blockedBy":["item:a","item:a"]})", "Duplicate prerequisite"},
    {R"({"blockedBy":["project:a"]})", "Invalid prerequisites"},
    {R"({"blockedBy":["item:a","todo:b"]})", nullptr},
    {R"({"estimate":1441})", "Estimate must be between 1 and 1440 minutes"},
    {R"({"estimate":1440,"priority":"high"})", nullptr},
    {R"({"priority":"urgent"})", "Pick a priority"},
    {R"({"parentTask":"project:x"})", "Invalid parent todo"},
    {R"({"someday":"yes"})", "Choose a planning list"},
    {R"({"area":"a b"})", "Invalid area"},
    {R"({"heading":{"project":"project:p","id":"h1"}})", nullptr},
    {R"({"heading":{"project":"place:p","id":"h1"}})", "Invalid heading"},
};

TEST(TodoRules, EveryBoundHasItsMessage) {
  for (const RuleCase& c : kRules) {
    // Every row runs in this one test, so the task text is streamed to name the row that failed.
    EXPECT_EQ(refusal(todoWith(Json::parse(c.task))), c.message ? c.message : "") << c.task;
  }
}

TEST(TodoRules, TitleBounds) {
  // An empty task object leaves the base task as it is, so only the title decides each result
  // below.
  Json record = todoWith(Json::object());
  record["title"] = "";
  EXPECT_EQ(refusal(record), "A todo can't be empty");
  // The bound is inclusive: 2000 characters pass and 2001 are refused.
  record["title"] = std::string(2000, 'x');
  EXPECT_EQ(refusal(record), "");
  record["title"] = std::string(2001, 'x');
  EXPECT_EQ(refusal(record), "A todo can have at most 2000 characters");
}

// In the first case a's parent is b while b is blocked by a, and this is accepted, so a parent
// link does not count towards a prerequisite cycle. The last case shows the per-record check still
// runs in the whole-set form.
TEST(TodoRules, WholeSetRunsTheGraphChecks) {
  const struct {
    const char* records;
    const char* message;
  } cases[] = {
      {R"([{"id":"item:a","type":"item","title":"A","task":{"status":"todo","done":null,"parentTask":"item:b"}},
           {"id":"item:b","type":"item","title":"B","task":{"status":"todo","done":null,"blockedBy":["item:a"]}}])",
       ""},
      {R"([{"id":"item:a","type":"item","title":"A","task":{"status":"todo","done":null,"blockedBy":["item:b"]}},
           {"id":"item:b","type":"item","title":"B","task":{"status":"todo","done":null,"blockedBy":["item:a"]}}])",
       "Task prerequisites cannot form a cycle"},
      {R"([{"id":"item:a","type":"item","title":"A","task":{"status":"todo","done":null,"parentTask":"item:gone"}}])",
       "Invalid parent todo"},
      {R"([{"id":"item:a","type":"item","title":"A","task":{"status":"done","done":null}}])",
       "status done must match done"},
  };
  for (const auto& c : cases) {
    const kernel::StatePtr state = kernel::makeStateFromJson(Json::parse(c.records));
    // Stays empty when nothing throws, which is what the accepted cases expect.
    std::string message;
    try {
      checkTodoRecords(*state);
    } catch (const ops::OpError& e) {
      message = e.message();
    }
    EXPECT_EQ(message, c.message) << c.records;
  }
}

}  // namespace
}  // namespace nuvra::todos
