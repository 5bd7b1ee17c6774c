#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/kernel/json_text.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// The response to one request: {"result": ...} or {"error": {...}}.
Json handle(Engine& engine, const std::string& method, const Json& params) {
  const Json request = {{"id", 1}, {"method", method}, {"params", params}};
  Json response = Json::parse(engine.handle(request.dump()));
  // Dropping "id" leaves only "result" or "error" to compare.
  response.erase("id");
  return response;
}

// Serialises with the kernel's JSON text writer; the expected strings depend on its key order.
std::string text(const Json& value) { return kernel::toJsonText(value); }

// One unopened engine serves every case because the repeat methods don't read the vault.
TEST(RepeatMethods, AnswerTheRepeatQueries) {
  Engine engine;
  // Worked cases: monthly from 2026-01-31 gives 2026-02-28, and the returned rule records anchor
  // 31. A daily rule whose until equals the day gives null, and weekly from 2026-03-01 previews
  // 03-08 and 03-15. remaining 0 and count 11 are out of range, and an empty rule describes as
  // "Never".
  const struct {
    std::string method;
    Json params;
    std::string response;
  } cases[] = {
      {"repeat.parse", {{"rule", "monthly"}}, R"({"result":{"unit":"month","interval":1,"basis":"schedule"}})"},
      {"repeat.parse", {{"rule", "nuvra:{\"anchor\":\"last\",\"unit\":\"month\",\"interval\":2,\"basis\":\"schedule\"}"}},
       R"({"result":{"anchor":"last","unit":"month","interval":2,"basis":"schedule"}})"},
      {"repeat.parse", {{"rule", "biweekly"}},
       R"({"error":{"code":"invalid","message":"Choose a supported repeat rule","field":"repeat"}})"},
      {"repeat.parse", {{"rule", "nuvra:{\"unit\":\"day\",\"interval\":1,\"basis\":\"schedule\",\"remaining\":0}"}},
       R"({"error":{"code":"invalid","message":"Repeat count must be between 1 and 10000","field":"repeat"}})"},
      {"repeat.next", {{"rule", "monthly"}, {"day", "2026-01-31"}, {"today", "2026-03-10"}},
       R"({"result":{"day":"2026-02-28","rule":"nuvra:{\"unit\":\"month\",\"interval\":1,\"basis\":\"schedule\",\"anchor\":31}"}})"},
      {"repeat.next", {{"rule", "daily"}, {"day", nullptr}, {"today", "2026-03-10"}},
       R"({"result":{"day":"2026-03-11","rule":"nuvra:{\"unit\":\"day\",\"interval\":1,\"basis\":\"schedule\"}"}})"},
      {"repeat.next",
       {{"rule", "nuvra:{\"unit\":\"day\",\"interval\":1,\"basis\":\"schedule\",\"until\":\"2026-03-31\"}"},
        {"day", "2026-03-31"}, {"today", "2026-03-10"}},
       R"({"result":null})"},
      {"repeat.next", {{"rule", "daily"}, {"day", "2026-02-30"}, {"today", "2026-03-10"}},
       R"({"error":{"code":"invalid","message":"Parameter day must be a real day","field":"day"}})"},
      {"repeat.preview", {{"rule", "weekly"}, {"day", "2026-03-01"}, {"today", "2026-03-10"}, {"count", 2}},
       R"({"result":["2026-03-08","2026-03-15"]})"},
      {"repeat.preview", {{"rule", "weekly"}, {"today", "2026-03-10"}, {"count", 11}},
       R"({"error":{"code":"invalid","message":"Parameter count must be between 1 and 10","field":"count"}})"},
      {"repeat.describe", {{"rule", ""}}, R"({"result":"Never"})"},
      {"repeat.describe", {{"rule", "nuvra:{\"unit\":\"week\",\"interval\":2,\"basis\":\"schedule\",\"remaining\":3}"}},
       R"({"result":"Every 2 weeks · 3 left"})"},
      {"repeat.write",
       {{"rule", {{"unit", "week"}, {"interval", 2}, {"basis", "completion"}, {"until", nullptr}, {"remaining", 5}}},
        {"from", "nuvra:{\"basis\":\"schedule\",\"x\":1,\"unit\":\"day\",\"interval\":1,\"until\":\"2026-05-01\"}"}},
       R"({"result":"nuvra:{\"basis\":\"completion\",\"x\":1,\"unit\":\"week\",\"interval\":2,\"remaining\":5}"})"},
      {"repeat.write", {{"rule", {{"unit", "week"}, {"interval", 0}, {"basis", "schedule"}}}},
       R"({"error":{"code":"invalid","message":"Invalid repeat rule","field":"repeat"}})"},
  };
  // The trace labels each failure with its method and params.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.params.dump());
    EXPECT_EQ(text(handle(engine, c.method, c.params)), c.response);
  }
}

// settings:main gets area home tagged family. item:t1 stores area home with tag "Chores", and
// `update` adds the shared stamps.
Json document() {
  Json doc = vault::defaultDocument();
  for (Json& record : doc["recs"]) {
    if (record["id"] == "settings:main") {
      record["nuvraTodo"] = {{"areas", {{{"id", "home"}, {"name", "Home"}, {"tags", {"family"}}}}}};
    }
  }
  const Json stamps = {{"aliases", Json::array()}, {"archived", nullptr}, {"created", "2026-01-01T00:00:00"},
                       {"createdBy", "mervo@mac"}, {"updated", "2026-01-01T00:00:00"}, {"updatedBy", "mervo@mac"}};
  Json todo = {{"id", "item:t1"}, {"type", "item"}, {"slug", "t1"}, {"title", "Sweep"},
               {"task", {{"status", "todo"}, {"done", nullptr}, {"area", "home"}, {"tags", {"Chores"}}}}};
  todo.update(stamps);
  doc["recs"].push_back(todo);
  return doc;
}

// Before a vault is open, "@me" stays in the title and people stays empty. The chip spans 10 to
// 18, the eight characters of "tomorrow" starting after "Sweep @me ". After opening, "@me"
// resolves to person:me.
TEST(RepeatMethods, QuickAddParsesAgainstTheOpenVault) {
  Engine engine;
  const Json line = {{"text", "Sweep @me tomorrow"}, {"today", "2026-03-10"}};
  EXPECT_EQ(text(handle(engine, "quickadd.parse", line)),
            R"({"result":{"kind":"todo","title":"Sweep @me","people":[],)"
            R"("chips":[{"kind":"day","start":10,"end":18,"raw":"tomorrow","value":"2026-03-11"}],"day":"2026-03-11"}})");
  ASSERT_FALSE(handle(engine, "engine.open", {{"document", document()}}).contains("error"));
  const Json parsed = handle(engine, "quickadd.parse", line)["result"];
  EXPECT_EQ(text(parsed["people"]), R"(["person:me"])");
  // Month 13 is refused even though the text itself is fine.
  EXPECT_EQ(text(handle(engine, "quickadd.parse", {{"text", "x"}, {"today", "2026-13-01"}})),
            R"({"error":{"code":"invalid","message":"Parameter today must be a real day","field":"today"}})");
  // takeBack quotes the span 5..8 ("fri") so it reads as plain text. accept replaces the span 5..8
  // ("ana") with the suggestion's insert.
  EXPECT_EQ(text(handle(engine, "quickadd.takeBack", {{"text", "Call fri"}, {"chip", {{"start", 5}, {"end", 8}}}})),
            R"({"result":"Call \"fri\""})");
  EXPECT_EQ(text(handle(engine, "quickadd.accept",
                        {{"text", "Call ana now"}, {"suggestion", {{"start", 5}, {"end", 8}, {"insert", "@ana"}}}})),
            R"({"result":"Call @ana now"})");

  // areaInherited is false because item:t1 links no project. `tags` keeps the stored "Chores",
  // while allTags lowercases it and adds the area's "family".
  EXPECT_EQ(text(handle(engine, "organisation.task", {{"id", "item:t1"}})),
            R"({"result":{"areas":[{"id":"home","name":"Home"}],"area":"home","areaRoute":"#/todos?f=area%3Ahome",)"
            R"("areaInherited":false,"headings":[],"heading":null,"tags":["Chores"],)"
            R"("allTags":[{"tag":"chores","route":"#/todos?f=tag%3A%22chores%22"},)"
            R"({"tag":"family","route":"#/todos?f=tag%3A%22family%22"}]}})");
  EXPECT_EQ(handle(engine, "organisation.task", {{"id", "item:none"}})["error"]["message"], "Todo not found");
}

// Each case breaks one thing: a repeat rule with an unknown unit, or two areas sharing an id.
// engine.open must refuse with the given message.
TEST(RepeatMethods, BrokenPlanningFieldsKeepAVaultFromOpening) {
  const struct {
    std::string name;
    Json nuvraTodo;
    std::string repeat;
    std::string message;
  } cases[] = {
      {"badRule", nullptr, "nuvra:{\"unit\":\"fortnight\",\"interval\":1,\"basis\":\"schedule\"}", "Invalid repeat rule"},
      {"badSettings", {{"areas", {{{"id", "a"}, {"name", "A"}}, {{"id", "a"}, {"name", "B"}}}}}, "", "Duplicate area ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc = document();
    for (Json& record : doc["recs"]) {
      // A null nuvraTodo or an empty repeat leaves that record as document() built it.
      if (record["id"] == "settings:main" && !c.nuvraTodo.is_null()) record["nuvraTodo"] = c.nuvraTodo;
      if (record["id"] == "item:t1" && !c.repeat.empty()) record["task"]["repeat"] = c.repeat;
    }
    Engine engine;
    EXPECT_EQ(handle(engine, "engine.open", {{"document", doc}})["error"]["message"], c.message);
  }
}

// nuvra.taskOrganization runs through prepare and adopt; afterwards the stored tags read
// lowercased, ["chores","weekly"].
TEST(RepeatMethods, OrganisationOperationsRunThroughTheEngine) {
  Engine engine;
  ASSERT_FALSE(handle(engine, "engine.open", {{"document", document()}}).contains("error"));
  const Json call = {{"opId", "tx1"}, {"op", "nuvra.taskOrganization"}, {"at", "2026-03-10T09:00:00"},
                     {"args", {{"id", "item:t1"}, {"tags", {"Chores", "Weekly"}}, {"baseTags", {"Chores"}}}}};
  const Json prepared = handle(engine, "engine.prepare", {{"call", call}, {"nowMs", 1773133200000}});
  ASSERT_TRUE(prepared.contains("result")) << prepared.dump();
  EXPECT_EQ(prepared["result"]["changed"], true);
  handle(engine, "engine.adopt", Json::object());
  EXPECT_EQ(text(handle(engine, "organisation.task", {{"id", "item:t1"}})["result"]["tags"]), R"(["chores","weekly"])");
}

}  // namespace
}  // namespace nuvra::engine
