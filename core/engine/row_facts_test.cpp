#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// The slug is the part after the first colon, so "project:garden" gets "garden". With no colon,
// find returns npos, npos + 1 wraps to 0, and the whole id is kept.
Json record(const std::string& id, const std::string& type, const std::string& title) {
  return {{"id", id},       {"type", type},          {"slug", id.substr(id.find(':') + 1)},
          {"title", title}, {"aliases", Json::array()}, {"archived", nullptr},
          {"created", "2026-03-01T09:00:00"}, {"createdBy", "manual"},
          {"updated", "2026-03-01T09:00:00"}, {"updatedBy", "manual"}};
}

Json todo(const std::string& id, const std::string& title, Json task, const Json& extra = Json::object()) {
  Json out = record(id, "item", title);
  if (!task.contains("done")) task["done"] = nullptr;
  if (!task.contains("status")) task["status"] = task["done"].is_null() ? "todo" : "done";
  out["task"] = std::move(task);
  for (const auto& [key, value] : extra.items()) out[key] = value;
  return out;
}

// A place as `page.create` makes it, so it carries every field its type asks for.
Json placeRecord() {
  // A throwaway engine, so making the place leaves the fixture's engine untouched.
  Engine scratch;
  auto call = [&scratch](const std::string& method, const Json& params) {
    return Json::parse(scratch.handle(Json{{"id", 1}, {"method", method}, {"params", params}}.dump()));
  };
  call("engine.open", {{"document", vault::defaultDocument()}});
  // The result of ops.withIds becomes the args of the page.create call below.
  const Json args = call("ops.withIds", {{"op", "page.create"},
                                         {"args", {{"id", "place:home"}, {"type", "place"}, {"title", "Home"}}},
                                         {"nowMs", 0}})["result"];
  const Json create = {{"opId", "op1"},
                       {"op", "page.create"},
                       {"args", args},
                       {"at", "2026-03-01T09:00:00"},
                       {"actor", {{"who", "mervo"}, {"device", "mac"}}}};
  // The call is prepared and then adopted before the snapshot is taken, so the snapshot holds the
  // new place.
  call("engine.prepare", {{"call", create}, {"nowMs", 0}});
  call("engine.adopt", Json::object());
  const Json snapshot = call("engine.snapshot", Json::object());
  for (const Json& rec : snapshot["result"]["recs"]) {
    if (rec["id"] == "place:home") return rec;
  }
  // Reached only when the place is not in the snapshot; SetUp's ASSERT_TRUE(home.is_object())
  // stops the fixture in that case.
  return nullptr;
}

class RowFactsMethod : public ::testing::Test {
 protected:
  void SetUp() override {
    Json document = vault::defaultDocument();
    Json garden = record("project:garden", "project", "Garden");
    garden["folder"] = "folder:wiki-projects";
    garden["tag"] = "garden";
    garden["status"] = "Active";
    garden["color"] = "teal";
    const Json home = placeRecord();
    for (Json rec : {garden, home}) document["recs"].push_back(rec);
    const Json todos = Json::array({
        todo("item:parent", "Plant beds", {{"rank", "a0"}, {"day", "2026-03-09"}}, {{"links", {{"project", "project:garden"}}}}),
        todo("item:kid1", "Dig", {{"rank", "a1"}, {"parentTask", "item:parent"}, {"done", "2026-03-09T10:00:00"}}),
        todo("item:kid2", "Sow", {{"rank", "a2"}, {"parentTask", "item:parent"}, {"blockedBy", {"item:kid1", "item:gone"}}}),
        todo("item:gone", "Old", {{"rank", "a3"}}),
        todo("item:home", "Fix tap", {{"rank", "a4"}, {"deadline", "2026-03-11"}},
             {{"links", {{"place", "place:home"}}},
              {"time", {{"start", "2026-03-10T18:00"}, {"end", "2026-03-10T18:30"}, {"allDay", false}, {"source", "zarn"}}},
              {"reminders", Json::parse(R"([{"key":"r1","offset":-30,"fired":"2026-03-10T17:31:00"}])")}}),
        todo("item:noted", "Read", {{"rank", "a5"}}, {{"body", {{"folder", "folder:notes-inbox"}}}}),
        todo("item:heading", "Heading only", {{"rank", "a6"}}, {{"body", {{"folder", "folder:notes-inbox"}}}}),
        todo("item:outside", "Standup", {{"rank", "a7"}},
             {{"time", {{"start", "2026-03-12T09:00"}, {"end", "2026-03-12T09:15"}, {"allDay", false}, {"source", "google"}}}}),
    });
    // Bodies are stored as [id, text] pairs, added after the records they belong to.
    for (const Json& rec : todos) document["recs"].push_back(rec);
    document["bodies"].push_back(Json::array({"item:noted", "# Read\n\nChapter three first."}));
    // This body holds only the heading line, and the expected facts for item:heading are empty, so
    // a heading alone does not earn `note`.
    document["bodies"].push_back(Json::array({"item:heading", "# Heading only\n"}));
    ASSERT_TRUE(home.is_object());
    engine_.open(document);
  }

  Json call(const Json& params) {
    return Json::parse(engine_.handle(Json{{"id", 1}, {"method", "todos.rowFacts"}, {"params", params}}.dump()));
  }

  Engine engine_;
};

TEST_F(RowFactsMethod, FactsOfEachTodo) {
  const struct {
    const char* id;
    const char* facts;
  } kCases[] = {
      {"item:parent",
       R"({"subtasks":{"done":1,"total":2},"context":{"id":"project:garden","kind":"project","name":"Garden",)"
       R"("color":"teal","route":"#/todos/p/garden"},"dayLabel":"Mon 9. 3."})"},
      {"item:kid1", R"({"parent":{"id":"item:parent","title":"Plant beds"}})"},
      {"item:kid2", R"({"parent":{"id":"item:parent","title":"Plant beds"},"blocked":1})"},
      {"item:home",
       R"({"context":{"id":"place:home","kind":"place","name":"Home","color":"blue","route":"#/todos/at/home"},)"
       R"("dayLabel":"Today 18:00","deadlineLabel":"Tomorrow","reminderTime":"17:30","reminderFired":true})"},
      {"item:noted", R"({"note":true})"},
      {"item:heading", R"({})"},
      {"item:outside", R"({"dayLabel":"Thu 09:00","externalTime":true})"},
  };
  for (const auto& c : kCases) {
    const Json response = call({{"ids", {c.id}}, {"today", "2026-03-10"}, {"now", "2026-03-10T17:45:00"}});
    ASSERT_TRUE(response.contains("result")) << response.dump();
    EXPECT_EQ(response["result"][c.id], Json::parse(c.facts)) << c.id;
  }
}

TEST_F(RowFactsMethod, FiredReminderStopsWaitingNextDayAndIdsThatAreNoTodosAreLeftOut) {
  const Json response =
      call({{"ids", {"item:home", "project:garden", "item:missing"}}, {"today", "2026-03-11"}, {"now", "2026-03-11T08:00:00"}});
  ASSERT_TRUE(response.contains("result")) << response.dump();
  const Json& result = response["result"];
  EXPECT_EQ(result.size(), 1u) << result.dump();
  EXPECT_FALSE(result["item:home"].contains("reminderFired"));
  EXPECT_EQ(result["item:home"]["dayLabel"], "Tue 10. 3. 18:00");
}

// In order: ids is not an array, an id is not a string, today is an impossible date, and now is
// missing. Each must give the "invalid" error code.
TEST_F(RowFactsMethod, RefusesBadParameters) {
  const char* kBad[] = {
      R"({"ids":"item:home","today":"2026-03-10","now":"2026-03-10T09:00:00"})",
      R"({"ids":[1],"today":"2026-03-10","now":"2026-03-10T09:00:00"})",
      R"({"ids":[],"today":"2026-02-30","now":"2026-03-10T09:00:00"})",
      R"({"ids":[],"today":"2026-03-10"})",
  };
  for (const char* params : kBad) {
    const Json response = call(Json::parse(params));
    ASSERT_TRUE(response.contains("error")) << params;
    EXPECT_EQ(response["error"]["code"], "invalid") << params;
  }
}

}  // namespace
}  // namespace nuvra::engine
