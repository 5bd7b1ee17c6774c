#include "core/todos/task_sets.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/state.h"
#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

Json parse(const std::string& text) { return Json::parse(text); }

// Turns each case into one string, either the refusal message or "accepted", so a table of sets
// can be checked in a single loop. Exceptions other than OpError propagate and fail the test.
std::string refusal(const Json& value) {
  try {
    readTaskSet(value);
  } catch (const ops::OpError& e) {
    return e.message();
  }
  return "accepted";
}

Json setWith(const Json& task) { return Json{{"id", "s1"}, {"name", "Trip"}, {"tasks", Json::array({task})}}; }

// Name, text, tags and checklist text are trimmed, and unknown keys such as color and day are
// dropped. Empty notes and an empty tag list vanish, so the second task becomes {"text":"Book"}. A
// checklist done flag is kept as given here; only instantiation resets it.
TEST(TaskSetRules, NormalisesAndDropsUnknownFields) {
  const Json set = readTaskSet(parse(R"({"id":"s1","name":"  Trip  ","color":"red","tasks":[
      {"text":"  Pack  ","notes":"Passport","tags":[" travel "],"estimate":30,"day":"2026-03-10",
       "checklist":[{"id":"c1","text":" Socks ","done":true}]},
      {"text":"Book","notes":"","tags":[]}]})"));
  EXPECT_EQ(set, parse(R"({"id":"s1","name":"Trip","tasks":[
      {"text":"Pack","notes":"Passport","tags":["travel"],"estimate":30,"checklist":[{"id":"c1","text":"Socks","done":true}]},
      {"text":"Book"}]})"));
}

TEST(TaskSetRules, RefusesBrokenSets) {
  const std::string longText(2001, 'x');
  const std::string longNotes(10001, 'n');
  Json manyTasks = Json::array();
  for (int i = 0; i < 101; ++i) manyTasks.push_back({{"text", "t"}});
  const struct {
    Json set;
    const char* message;
  } cases[] = {
      {Json("s1"), "Choose a task set"},
      {parse(R"({"name":"Trip","tasks":[{"text":"a"}]})"), "A task set needs an ID of 1 to 80 characters"},
      {Json{{"id", std::string(81, 'i')}, {"name", "Trip"}, {"tasks", {{{"text", "a"}}}}},
       "A task set needs an ID of 1 to 80 characters"},
      {parse(R"({"id":"s1","name":"   ","tasks":[{"text":"a"}]})"), "Name the task set"},
      {Json{{"id", "s1"}, {"name", std::string(101, 'n')}, {"tasks", {{{"text", "a"}}}}},
       "A task set name can have at most 100 characters"},
      {parse(R"({"id":"s1","name":"Trip","tasks":[]})"), "Add at least one task to the set"},
      {parse(R"({"id":"s1","name":"Trip"})"), "Add at least one task to the set"},
      {Json{{"id", "s1"}, {"name", "Trip"}, {"tasks", manyTasks}}, "A task set holds at most 100 tasks"},
      {setWith(parse(R"({"text":"  "})")), "Each task in the set needs text"},
      {setWith(Json{{"text", longText}}), "A task can have at most 2000 characters"},
      {setWith(Json{{"text", "a"}, {"notes", longNotes}}), "Task notes can have at most 10000 characters"},
      {setWith(parse(R"({"text":"a","tags":["x","X"]})")), "Each tag should appear once"},
      {setWith(parse(R"({"text":"a","estimate":0})")), "Estimate must be a whole number of minutes from 1 to 1440"},
      {setWith(parse(R"({"text":"a","estimate":1441})")), "Estimate must be a whole number of minutes from 1 to 1440"},
      {setWith(parse(R"({"text":"a","estimate":2.5})")), "Estimate must be a whole number of minutes from 1 to 1440"},
      {setWith(parse(R"({"text":"a","checklist":[{"id":"c","text":"x"},{"id":"c","text":"y"}]})")),
       "Duplicate checklist step"},
      {setWith(parse(R"({"text":"a","checklist":[{"id":"c","text":" "}]})")),
       "Each checklist step needs an ID and 1 to 500 characters of text"},
  };
  // The dump is cut to 120 characters so the long-text and many-task cases do not flood the
  // failure output.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.set), c.message) << c.set.dump().substr(0, 120);
}

// Lines split on newlines, including CRLF, each line is trimmed and blank lines are skipped. A
// blank name or a draft with only blank lines both give the same single message.
TEST(TaskSetFromLines, OneTaskPerNonEmptyLine) {
  EXPECT_EQ(taskSetFromLines("s1", "  Weekly  ", "Water plants\r\n\n  Take out bins  \n   \nCall mum"),
            parse(R"({"id":"s1","name":"Weekly","tasks":[{"text":"Water plants"},{"text":"Take out bins"},{"text":"Call mum"}]})"));
  for (const auto& [name, lines] : {std::pair<const char*, const char*>{"Weekly", " \n  \n"}, {"  ", "Task"}}) {
    try {
      taskSetFromLines("s1", name, lines);
      ADD_FAILURE() << "accepted " << name;
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.message(), "Finish the task-set name and tasks, or discard the draft.");
    }
  }
}

// The title is 98 a's plus " long title", 109 characters in all. The set name keeps the first 100
// characters, 98 a's plus " l", while the task text keeps the whole title.
TEST(TaskSetFromTodo, KeepsWorkDropsDatesRemindersAndProject) {
  const std::string title = std::string(98, 'a') + " long title";
  const kernel::StatePtr state = kernel::makeStateFromJson(
      Json::array({Json{{"id", "item:t"},
                        {"type", "item"},
                        {"title", title},
                        {"task",
                         parse(R"({"status":"todo","done":null,"day":"2026-03-10","deadline":"2026-03-12",
                                   "tags":["Errand"],"estimate":45,
                                   "checklist":[{"id":"c1","text":"Milk","done":true},{"id":"c2","text":"Eggs","done":false}]})")},
                        {"links", {{"project", "project:q"}}},
                        {"reminders", parse(R"([{"key":"r1","offset":-15}])")},
                        {"body", {{"folder", "folder:notes-inbox"}}}},
                   parse(R"({"id":"item:bare","type":"item","title":"","task":{"status":"todo","done":null}})"),
                   parse(R"({"id":"item:note","type":"item","title":"Note","body":{"folder":"f"}})")}),
      Json{{"item:t", "Remember the bags"}});
  // Notes come from the body text passed as the second state argument. The checklist steps reset
  // to undone, and day, deadline, reminders and the project link are dropped.
  const Json set = taskSetFromTodo(*state, "item:t", "s9");
  EXPECT_EQ(set["name"], std::string(98, 'a') + " l");
  EXPECT_EQ(set["tasks"], Json::array({Json{{"text", title},
                                            {"notes", "Remember the bags"},
                                            {"tags", {"Errand"}},
                                            {"estimate", 45},
                                            {"checklist", parse(R"([{"id":"c1","text":"Milk","done":false},
                                                                  {"id":"c2","text":"Eggs","done":false}])")}}}));
  // An empty title falls back to "Task" for both the set name and the task text.
  EXPECT_EQ(taskSetFromTodo(*state, "item:bare", "s9"),
            parse(R"({"id":"s9","name":"Task","tasks":[{"text":"Task"}]})"));
  // A record without a task part is refused as not found, even though it exists.
  try {
    taskSetFromTodo(*state, "item:note", "s9");
    ADD_FAILURE() << "a note became a task set";
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.message(), "Task unavailable");
    EXPECT_EQ(e.code(), ops::ErrorCode::kNotFound);
  }
}

}  // namespace
}  // namespace nuvra::todos
