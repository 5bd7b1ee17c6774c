#include <gtest/gtest.h>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// Wraps method and params in a request with id 1, sends its serialized text to handle and parses
// the reply, so the caller reads either its result or its error member.
Json call(Engine& engine, const char* method, const Json& params) {
  const Json request = {{"id", 1}, {"method", method}, {"params", params}};
  return Json::parse(engine.handle(request.dump()));
}

TEST(TaskSetMethods, DraftsFromLinesAndFromATodo) {
  Engine engine;
  // The name and each task are trimmed and the empty line is dropped: " Week " becomes "Week", and
  // "a\n\n b " yields just the tasks a and b.
  EXPECT_EQ(call(engine, "tasksets.fromLines", {{"id", "s1"}, {"name", " Week "}, {"text", "a\n\n b "}})["result"],
            Json::parse(R"({"id":"s1","name":"Week","tasks":[{"text":"a"},{"text":"b"}]})"));
  // Text of only whitespace leaves no task, so the draft is refused with an error message rather
  // than an empty set.
  const Json blank = call(engine, "tasksets.fromLines", {{"id", "s1"}, {"name", "Week"}, {"text", " \n"}});
  EXPECT_EQ(blank["error"]["message"], "Finish the task-set name and tasks, or discard the draft.");

  EXPECT_EQ(call(engine, "tasksets.fromTodo", {{"todo", "item:x"}, {"id", "s2"}})["error"]["code"], "locked");
  Json document = vault::defaultDocument();
  document["recs"].push_back(Json::parse(R"({"id":"item:x","type":"item","slug":"x","title":"Pack","aliases":[],
      "archived":null,"created":"2026-03-01T08:00:00","createdBy":"mervo@mac","updated":"2026-03-01T08:00:00",
      "updatedBy":"mervo@mac","task":{"status":"todo","done":null,"day":"2026-03-02","estimate":20}})"));
  engine.open(document);
  // The set takes its name from the record's title, and its single task carries the record's
  // estimate of 20.
  EXPECT_EQ(call(engine, "tasksets.fromTodo", {{"todo", "item:x"}, {"id", "s2"}})["result"],
            Json::parse(R"({"id":"s2","name":"Pack","tasks":[{"text":"Pack","estimate":20}]})"));
  EXPECT_EQ(call(engine, "tasksets.fromTodo", {{"todo", "item:gone"}, {"id", "s2"}})["error"]["message"],
            "Task unavailable");
  // The result is a string, not an object: the given set comes back written as compact JSON text.
  EXPECT_EQ(call(engine, "tasksets.text", {{"set", {{"id", "s"}, {"name", "N"}}}})["result"],
            R"({"id":"s","name":"N"})");
}

}  // namespace
}  // namespace nuvra::engine
