#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// The slug is everything after the first colon, so "item:prune" gives "prune". An id with no colon
// gets find's npos, and npos + 1 wraps to 0, so the whole id is used.
Json record(const std::string& id, const std::string& type, const std::string& title) {
  return {{"id", id},       {"type", type},          {"slug", id.substr(id.find(':') + 1)},
          {"title", title}, {"aliases", Json::array()}, {"archived", nullptr},
          {"created", "2026-03-01T09:00:00"}, {"createdBy", "manual"},
          {"updated", "2026-03-01T09:00:00"}, {"updatedBy", "manual"}};
}

// The task is taken by value, so defaults are filled on a copy. Links are attached only when
// given.
Json todo(const std::string& id, const std::string& title, Json task, const Json& links = nullptr) {
  Json out = record(id, "item", title);
  if (!task.contains("done")) task["done"] = nullptr;
  if (!task.contains("status")) task["status"] = task["done"].is_null() ? "todo" : "done";
  if (!task.contains("rank")) task["rank"] = "a0";
  out["task"] = std::move(task);
  if (!links.is_null()) out["links"] = links;
  return out;
}

class PaletteSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    Json document = vault::defaultDocument();
    std::string folder;
    for (Json& rec : document["recs"]) {
      // The first folder record is the one the added projects are filed under.
      if (rec["type"] == "folder" && folder.empty()) folder = rec["id"];
      if (rec["id"] == "settings:main") {
        // The settings record gains an area tagged family, extra facets for the garden project
        // (tag outdoor and heading Beds), and one saved view. These supply the Area, Heading, Tag
        // and Saved view hits.
        rec["nuvraTodo"] = {
            {"areas", {{{"id", "home"}, {"name", "Home"}, {"tags", {"family"}}}}},
            {"projects", {{{"id", "project:garden"}, {"tags", {"outdoor"}}, {"headings", {{{"id", "h1"}, {"title", "Beds"}}}}}}},
            {"views", {{{"id", "v1"}, {"name", "Weekly review"}, {"href", "#/todos/today"}}}}};
      }
    }
    for (const auto& [id, title, archived] : {std::tuple{"project:garden", "Garden", false},
                                              std::tuple{"project:old", "Old shed", true}}) {
      Json project = record(id, "project", title);
      project["folder"] = folder;
      // substr(8) drops the "project:" prefix, so "project:old" gets tag "old".
      project["tag"] = std::string(id).substr(8);
      project["status"] = "Active";
      // "Old shed" is archived, which is why the "shed" search must come back empty.
      if (archived) project["archived"] = "2026-01-01T00:00:00";
      document["recs"].push_back(project);
    }
    const Json garden = {{"project", "project:garden"}};
    auto& recs = document["recs"];
    recs.push_back(todo("item:prune", "Prune roses", {{"tags", {"thorny"}}}, garden));
    recs.push_back(todo("item:roses", "Roses", Json::object()));
    recs.push_back(todo("item:water", "Water roses", {{"done", "2026-03-10T08:00:00"}}));
    recs.push_back(todo("item:read", "Read",
                        {{"checklist", {{{"id", "s1"}, {"text", "Fetch the ladder"}, {"done", false}}}}}));
    recs.push_back(todo("item:chapter", "Chapter notes", Json::object()));
    recs.push_back(todo("item:cev", "Ćevapi", Json::object()));
    Json buried = todo("item:buried", "Buried rose", Json::object());
    buried["archived"] = "2026-01-01T00:00:00";
    recs.push_back(buried);
    // Each bodies entry is a pair of record id and markdown text.
    document["bodies"].push_back(Json::array({"item:read", "# Read\n\nChapter three first."}));
    const Json opened = call("engine.open", {{"document", document}});
    // ASSERT in SetUp aborts the test when opening fails and prints the error reply.
    ASSERT_TRUE(opened.contains("result")) << opened.dump();
  }

  Json call(const std::string& method, const Json& params) {
    // Every request reuses id 1. The handler takes and returns text, so the request is dumped and
    // the reply parsed.
    return Json::parse(engine_.handle(Json{{"id", 1}, {"method", method}, {"params", params}}.dump()));
  }

  // "Kind:title" of each entry, in order.
  std::vector<std::string> search(const std::string& text) {
    const Json response = call("todos.search", {{"text", text}});
    EXPECT_TRUE(response.contains("result")) << response.dump();
    std::vector<std::string> out;
    // When the reply is an error, the EXPECT above reports it and value() falls back to an empty
    // list, so the comparison fails cleanly instead of throwing.
    for (const Json& entry : response.value("result", Json::array()))
      out.push_back(entry["kind"].get<std::string>() + ":" + entry["title"].get<std::string>());
    return out;
  }

  Engine engine_;
};

TEST_F(PaletteSearch, FindsAndRanksByTitle) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // Equal title first, then titles containing the text; done todos once text is typed.
      {"roses", {"Task:Roses", "Task:Prune roses", "Completed task:Water roses"}},
      {"  ROSES  ", {"Task:Roses", "Task:Prune roses", "Completed task:Water roses"}},
      // Words may fall on the title or the detail (the project's title).
      {"rose garden", {"Task:Prune roses"}},
      // A title starting with the text comes before a note match.
      {"chapter", {"Task:Chapter notes", "Task:Read"}},
      {"ladder", {"Task:Read"}},
      {"cevapi", {"Task:Ćevapi"}},
      {"beds", {"Heading:Beds"}},
      {"home", {"Area:Home"}},
      {"weekly", {"Saved view:Weekly review"}},
      {"thorn", {"Tag:#thorny"}},
      {"outdoor", {"Tag:#outdoor"}},
      {"evening", {"View:This Evening"}},
      {"all tasks", {"View:All tasks"}},
      // Archived projects and todos are never found.
      {"buried", {}},
      {"shed", {}},
      {"zzz", {}},
  };
  // Streaming the text names which case failed.
  for (const Case& c : cases) EXPECT_EQ(search(c.text), c.expected) << "text: " << c.text;
}

TEST_F(PaletteSearch, EmptyTextListsOpenCandidatesInOrder) {
  EXPECT_EQ(search(" "), (std::vector<std::string>{
                             "View:Inbox", "View:Today", "View:This Evening", "View:Upcoming", "View:Someday",
                             "View:All tasks", "View:Done", "Saved view:Weekly review", "Area:Home",
                             "Project:Garden", "Heading:Beds", "Task:Ćevapi",
                             "Task:Chapter notes", "Task:Prune roses", "Task:Read", "Task:Roses",
                             "Tag:#family", "Tag:#outdoor", "Tag:#thorny"}));
}

TEST_F(PaletteSearch, EntriesCarryRoutesAndDetails) {
  const Json hits = call("todos.search", {{"text", "prune"}})["result"];
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], Json::parse(R"({"kind":"Task","key":"item:prune","title":"Prune roses",
                                     "detail":"Garden","route":"#/todos/item%3Aprune"})"));
  const Json garden = call("todos.search", {{"text", "garden"}})["result"];
  ASSERT_FALSE(garden.empty());
  EXPECT_EQ(garden[0]["route"], "#/todos/p/garden");
  EXPECT_EQ(call("todos.search", {{"text", "all tasks"}})["result"][0]["route"], "#/todos");
  // Omitting text is refused with the invalid code rather than treated as empty.
  EXPECT_EQ(call("todos.search", {})["error"]["code"], "invalid");
}

// The answer is cached per state: a change shows at once, and many adds are
// cut at fifty.
TEST_F(PaletteSearch, FollowsChangesAndReturnsAtMostFifty) {
  // Before any add, no record matches "many".
  EXPECT_EQ(search("many"), std::vector<std::string>{});
  for (int i = 0; i < 60; ++i) {
    // Each add gets its own opId, tx0 to tx59, and runs as prepare followed by adopt.
    const Json run = {{"opId", "tx" + std::to_string(i)}, {"op", "todo.add"}, {"at", "2026-03-10T09:00:00"},
                      {"actor", {{"who", "mervo"}, {"device", "mac"}}},
                      {"args", {{"id", "item:many" + std::to_string(i)}, {"text", "Many " + std::to_string(i)}}}};
    const Json prepared = call("engine.prepare", {{"call", run}, {"nowMs", 1773133200000}});
    ASSERT_TRUE(prepared.contains("result")) << prepared.dump();
    // The adopt reply is not checked; the searches after it show whether the new state took
    // effect.
    call("engine.adopt", Json::object());
    if (i == 0) {
      EXPECT_EQ(search("many"), std::vector<std::string>{"Task:Many 0"});
    }
  }
  const std::vector<std::string> hits = search("many");
  ASSERT_EQ(hits.size(), 50u);
  EXPECT_EQ(hits.front(), "Task:Many 0");
}

}  // namespace
}  // namespace nuvra::engine
