#include "core/engine/document_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kernel/op_error.h"
#include "core/todos/hierarchy.h"
#include "core/todos/organisation_rules.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_rules.h"

namespace nuvra::engine {
namespace {

// The refusal a check gives ("" when it passes), as code and message.
template <typename Check>
std::string verdictOf(Check&& check) {
  // Only OpError is caught here, so any other exception escapes verdictOf and fails the test
  // outright.
  try {
    check();
  } catch (const ops::OpError& e) {
    // For example, code "invalid" with message "Bad day" gives "invalid: Bad day", the form used
    // in the expected verdicts below.
    return std::string(ops::codeName(e.code())) + ": " + e.message();
  }
  return "";
}

// The rule as two walks: the planning fields of every record, then every
// todo's own rules and the links between them.
std::string twoWalks(const Json& document) {
  return verdictOf([&] {
    std::vector<const Json*> todoRecords;
    for (const Json& record : document["recs"]) {
      todos::checkPlanningFields(record);
      if (todos::isTodoRecord(&record)) todoRecords.push_back(&record);
    }
    todos::checkTodoRecords(todoRecords);
  });
}

// Every rule runs in order on the same document. The first one to throw stops the rest, and its
// refusal becomes the verdict.
std::string productRule(const Json& document) {
  const vault::DocumentRules rules = productDocumentRules();
  return verdictOf([&] {
    for (const vault::DocumentRule& rule : rules.rules) rule(document);
  });
}

Json todo(const std::string& id, Json task = Json::object(), const std::string& title = "Task") {
  if (!task.contains("status")) task["status"] = "todo";
  if (!task.contains("done")) task["done"] = nullptr;
  Json record = {{"id", id}, {"type", "item"}, {"slug", id.substr(5)}, {"task", std::move(task)}};
  if (!title.empty()) record["title"] = title;
  return record;
}

// substr(7) drops the "folder:" prefix, so "folder:x" gets slug "x".
Json folder(const std::string& id) { return {{"id", id}, {"type", "folder"}, {"slug", id.substr(7)}}; }

// Wraps the records as {"version": 2, "recs": [...]}. With no records, "recs" is an empty array.
Json withRecords(std::vector<Json> records) {
  Json recs = Json::array();
  for (Json& record : records) recs.push_back(std::move(record));
  return {{"version", 2}, {"recs", std::move(recs)}};
}

// Documents whose records break the planning fields, a todo's own rules or
// the links between todos, alone and together in different orders.
std::vector<std::pair<std::string, Json>> documents() {
  const Json badRepeat = {{"repeat", "nuvra:{\"unit\":\"fortnight\"}"}};
  const Json badSettings = {{"id", "settings:main"}, {"type", "settings"}, {"nuvraTodo", {{"areas", 5}}}};
  return {
      {"valid todos and a folder", withRecords({todo("item:a"), folder("folder:x"), todo("item:b", {{"parentTask", "item:a"}})})},
      {"no records", withRecords({})},
      {"an empty title", withRecords({todo("item:a", Json::object(), "")})},
      {"a bad status", withRecords({todo("item:a", {{"status", "later"}})})},
      {"a bad day", withRecords({todo("item:a", {{"day", "tomorrow"}})})},
      {"a bad repeat rule", withRecords({todo("item:a", badRepeat)})},
      {"bad settings", withRecords({badSettings})},
      {"an early todo fault before a late repeat rule",
       withRecords({todo("item:a", {{"status", "later"}}), folder("folder:x"), todo("item:b", badRepeat)})},
      {"an early todo fault before late settings", withRecords({todo("item:a", Json::object(), ""), badSettings})},
      {"a repeat rule before a todo fault", withRecords({todo("item:a", badRepeat), todo("item:b", {{"day", "x"}})})},
      {"two todo faults", withRecords({todo("item:a", {{"day", "x"}}), todo("item:b", {{"status", "later"}})})},
      {"two todo faults the other way", withRecords({todo("item:b", {{"status", "later"}}), todo("item:a", {{"day", "x"}})})},
      {"a todo fault beside a cycle",
       withRecords({todo("item:a", {{"parentTask", "item:b"}}), todo("item:b", {{"parentTask", "item:a"}}),
                    todo("item:c", {{"priority", "urgent"}})})},
      {"a subtask cycle",
       withRecords({todo("item:a", {{"parentTask", "item:b"}}), todo("item:b", {{"parentTask", "item:a"}})})},
      {"a missing parent", withRecords({todo("item:a", {{"parentTask", "item:gone"}})})},
      {"a prerequisite cycle",
       withRecords({todo("item:a", {{"blockedBy", {"item:b"}}}), todo("item:b", {{"blockedBy", {"item:a"}}})})},
      {"a repeated prerequisite", withRecords({todo("item:b"), todo("item:a", {{"blockedBy", {"item:b", "item:b"}}})})},
      {"a prerequisite beside a cycle",
       withRecords({todo("item:a", {{"blockedBy", {"item:b"}}}), todo("item:b", {{"blockedBy", {"item:a"}}}),
                    todo("item:c", {{"blockedBy", {"item:c", "item:c"}}})})},
      {"a prerequisite on a missing todo", withRecords({todo("item:a", {{"blockedBy", {"item:gone"}}})})},
  };
}

// The document's name is streamed into the failure message, so a mismatch names the case that
// broke.
TEST(DocumentRules, OneWalkJudgesAsTheTwoWalks) {
  for (const auto& [name, document] : documents()) {
    EXPECT_EQ(productRule(document), twoWalks(document)) << name;
  }
}

TEST(DocumentRules, TheFirstRefusalByKind) {
  // An unknown name yields a null Json rather than failing.
  const auto documentNamed = [](const std::string& name) {
    for (const auto& [each, document] : documents()) {
      if (each == name) return document;
    }
    return Json();
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"valid todos and a folder", ""},
      {"an early todo fault before a late repeat rule", productRule(documentNamed("a bad repeat rule"))},
      {"an early todo fault before late settings", productRule(documentNamed("bad settings"))},
      {"two todo faults", "invalid: Bad day"},
      {"two todo faults the other way", "invalid: Pick a status"},
      {"a todo fault beside a cycle", "invalid: Pick a priority"},
      {"a subtask cycle", "invalid: Cyclic subtask hierarchy"},
      {"a missing parent", "invalid: Invalid parent todo"},
      {"a prerequisite cycle", "invalid: Task prerequisites cannot form a cycle"},
      {"a prerequisite beside a cycle", "invalid: Duplicate prerequisite"},
      {"a prerequisite on a missing todo", ""},
  };
  // Each planning fault is refused on its own, and not as a todo fault.
  for (const char* name : {"bad settings", "a bad repeat rule"}) {
    EXPECT_NE(productRule(documentNamed(name)), "") << name;
    EXPECT_NE(productRule(documentNamed(name)), productRule(documentNamed("a bad status"))) << name;
  }
  for (const auto& [name, verdict] : cases) EXPECT_EQ(productRule(documentNamed(name)), verdict) << name;
}

// A todo whose identifier appears twice counts as the first record under it.
TEST(DocumentRules, PrerequisitesOfARepeatedIdentifier) {
  // With first listed first, the repeated "item:b" in second is ignored and the dangling "item:b"
  // passes. With second listed first, its repeat is refused. Adding other closes the a-b loop and
  // is refused as a cycle.
  const Json first = todo("item:a", {{"blockedBy", {"item:b"}}});
  const Json second = todo("item:a", {{"blockedBy", {"item:b", "item:b"}}});
  const Json other = todo("item:b", {{"blockedBy", {"item:a"}}});
  EXPECT_EQ(verdictOf([&] { todos::checkPrerequisites({&first, &second}); }), "");
  EXPECT_EQ(verdictOf([&] { todos::checkPrerequisites({&second, &first}); }), "invalid: Invalid prerequisites");
  EXPECT_EQ(verdictOf([&] { todos::checkPrerequisites({&first, &second, &other}); }),
            "invalid: Task prerequisites cannot form a cycle");
}

}  // namespace
}  // namespace nuvra::engine
