#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// substr(5) drops the five-character "item:" prefix to form the slug.
Json record(const std::string& id, const std::string& title) {
  return {{"id", id},
          {"type", "item"},
          {"slug", id.substr(5)},
          {"title", title},
          {"aliases", Json::array()},
          {"archived", nullptr},
          {"created", "2026-03-01T08:00:00"},
          {"createdBy", "mervo@mac"},
          {"updated", "2026-03-01T08:00:00"},
          {"updatedBy", "mervo@mac"}};
}

Json todo(const std::string& id, const std::string& title, const Json& task, const Json& extra = Json::object()) {
  Json rec = record(id, title);
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  rec["task"] = facet;
  for (const auto& [key, value] : extra.items()) rec[key] = value;
  return rec;
}

// A tree: Plan > (Buy b, Ask a > Deep), Solo; projects Garden, Attic and the archived Old.
class DetailMethods : public testing::Test {
 protected:
  void SetUp() override {
    Json document = vault::defaultDocument();
    std::string folder;
    // Projects go into the first folder record of the default document; if there is none, folder
    // stays empty.
    for (const Json& rec : document["recs"]) {
      if (rec["type"] == "folder") {
        folder = rec["id"];
        break;
      }
    }
    // substr(8) drops the eight-character "project:" prefix for slug and tag; Old gets an archived
    // stamp so it is left out of the open project list.
    for (const auto& [id, title, archived] : {std::tuple{"project:garden", "Garden", false},
                                              std::tuple{"project:attic", "Attic", false},
                                              std::tuple{"project:old", "Old", true}}) {
      document["recs"].push_back({{"id", id}, {"type", "project"}, {"slug", std::string(id).substr(8)},
                                  {"title", title}, {"aliases", Json::array()},
                                  {"archived", archived ? Json("2026-01-01T00:00:00") : Json(nullptr)},
                                  {"created", "2026-03-01T09:00:00"}, {"createdBy", "manual"},
                                  {"updated", "2026-03-01T09:00:00"}, {"updatedBy", "manual"},
                                  {"folder", folder}, {"tag", std::string(id).substr(8)}, {"status", "Active"}});
    }
    // Plan links to the archived Old and has a reminder 15 minutes before its start, which the
    // detail, consequence and when.calls tests rely on.
    document["recs"].push_back(todo("item:plan", "Plan", {{"rank", "a1"}, {"day", "2026-03-10"}},
                                    {{"links", {{"project", "project:old"}}},
                                     {"reminders", Json::parse(R"([{"key":"r1","offset":-15}])")}}));
    // Ask carries a done stamp, so Plan's progress counts one of two.
    document["recs"].push_back(
        todo("item:ask", "Ask a", {{"rank", "a7"}, {"parentTask", "item:plan"}, {"done", "2026-03-02T10:00:00"}, {"status", "done"}}));
    document["recs"].push_back(todo("item:buy", "Buy b", {{"rank", "a5"}, {"parentTask", "item:plan"}}));
    // Deep is Plan's grandchild: a descendant, but not a listed subtask.
    document["recs"].push_back(todo("item:deep", "Deep", {{"rank", "a1"}, {"parentTask", "item:ask"}}));
    document["recs"].push_back(todo("item:solo", "Solo", {{"rank", "a9"}}));
    // Attic gets one entry of each kind: k1 upcoming, k2 fired, k3 handled and so hidden, k4
    // awaiting acceptance.
    for (Json& rec : document["recs"]) {
      if (rec["id"] == "project:attic") rec["reminders"] = Json::parse(R"([
           {"key":"k1","at":"2026-03-12T09:00:00","label":"Later"},
           {"key":"k2","at":"2026-03-10T08:00:00","fired":"2026-03-10T08:00:30"},
           {"key":"k3","at":"2026-03-10T07:00:00","handled":"2026-03-10T07:01:00"},
           {"key":"k4","at":"2026-03-11T10:00:00","accept":false,"label":"Proposed"}])");
    }
    // ASSERT in SetUp stops the test when opening fails.
    const Json opened = call("engine.open", {{"document", document}});
    ASSERT_TRUE(opened.contains("result")) << opened.dump();
  }

  Json call(const std::string& method, const Json& params) {
    // Every request reuses id 1, since one call is handled at a time.
    return Json::parse(engine_.handle(Json{{"id", 1}, {"method", method}, {"params", params}}.dump()));
  }

  Json result(const std::string& method, const Json& params) {
    const Json answer = call(method, params);
    EXPECT_TRUE(answer.contains("result")) << answer.dump();
    // A missing result gives null, so the checks after it fail instead of throwing.
    return answer.value("result", Json());
  }

  Engine engine_;
};

std::vector<std::string> ids(const Json& list, const char* field = "id") {
  std::vector<std::string> out;
  // at throws when an entry lacks the field.
  for (const Json& entry : list) out.push_back(entry.at(field).get<std::string>());
  return out;
}

TEST_F(DetailMethods, DetailListsSubtasksInRankOrderWithProgress) {
  const Json detail = result("todos.detail", {{"id", "item:plan"}});
  EXPECT_EQ(detail["todo"]["id"], "item:plan");
  // Buy (rank a5) precedes Ask (rank a7), and Deep is absent as a grandchild.
  EXPECT_EQ(ids(detail["subtasks"]), (std::vector<std::string>{"item:buy", "item:ask"}));
  EXPECT_EQ(detail["progress"], Json::parse(R"({"done":1,"total":2})"));
  EXPECT_TRUE(detail["parent"].is_null());
  EXPECT_EQ(detail["reminderAt"], "2026-03-10T08:45");
  EXPECT_EQ(detail["reminderPreset"], "15m");
  EXPECT_EQ(result("todos.detail", {{"id", "item:solo"}})["reminderPreset"], "");
}

TEST_F(DetailMethods, ParentCandidatesLeaveOutTheTodoAndItsDescendants) {
  const Json plan = result("todos.detail", {{"id", "item:plan"}, {"parents", true}});
  // Buy, Ask and Deep all descend from Plan, so only Solo remains.
  EXPECT_EQ(ids(plan["parents"]), (std::vector<std::string>{"item:solo"}));
  const Json ask = result("todos.detail", {{"id", "item:ask"}, {"parents", true}});
  // Deep is Ask's child and is dropped; the rest come by text: Buy b, Plan, Solo.
  EXPECT_EQ(ids(ask["parents"]), (std::vector<std::string>{"item:buy", "item:plan", "item:solo"}));
  EXPECT_EQ(ask["parent"], Json::parse(R"({"id":"item:plan","title":"Plan"})"));
}

TEST_F(DetailMethods, ParentCandidatesAreReadOnlyWhenAskedFor) {
  EXPECT_FALSE(result("todos.detail", {{"id", "item:plan"}}).contains("parents"));
  EXPECT_FALSE(result("todos.detail", {{"id", "item:plan"}, {"parents", false}}).contains("parents"));
  const Json refused = call("todos.detail", {{"id", "item:plan"}, {"parents", "yes"}});
  // A non-boolean flag is refused rather than read as true.
  EXPECT_EQ(refused["error"]["message"], "Parameter parents must be true or false") << refused.dump();
}

TEST_F(DetailMethods, ProjectChoicesKeepAnArchivedProjectOfTheTodo) {
  const Json plan = result("todos.detail", {{"id", "item:plan"}});
  EXPECT_EQ(plan["project"], "project:old");
  // Old is archived but listed last because it is Plan's project; Solo has none, so only open
  // projects appear.
  EXPECT_EQ(plan["projects"], Json::parse(R"([{"id":"project:attic","label":"Attic"},
                                               {"id":"project:garden","label":"Garden"},
                                               {"id":"project:old","label":"Old"}])"));
  const Json solo = result("todos.detail", {{"id", "item:solo"}});
  EXPECT_EQ(ids(solo["projects"]), (std::vector<std::string>{"project:attic", "project:garden"}));
}

TEST_F(DetailMethods, DetailOfAMissingTodoIsNull) {
  EXPECT_TRUE(result("todos.detail", {{"id", "item:nope"}}).is_null());
  EXPECT_TRUE(result("todos.detail", {{"id", "project:garden"}}).is_null());
}

TEST_F(DetailMethods, WhenParseAcceptsOnlyDatePhrases) {
  const struct {
    const char* text;
    const char* mode;
    Json label;
  } cases[] = {
      {"jutri", "when", "Wed 11. 3."},
      {"jutri 17:00", "when", "Wed 11. 3. \xC2\xB7 17:00 \xC2\xB7 30 min"},
      {"call mum tomorrow", "when", nullptr},
      {"nothing", "when", nullptr},
      {"jutri", "reminder", "Remind Wed 11. 3. 09:00"},
      {"fri 18:00", "reminder", "Remind Fri 13. 3. 18:00"},
  };
  for (const auto& c : cases) {
    const Json parsed = result("when.parse", {{"text", c.text}, {"today", "2026-03-10"}, {"mode", c.mode}});
    // A null reply stands for a refused phrase.
    EXPECT_EQ(parsed.is_null() ? Json(nullptr) : parsed["label"], c.label) << c.text << " " << parsed.dump();
  }
}

TEST_F(DetailMethods, ConsequenceLineFollowsThePreviewedDay) {
  const Json moved = result("when.consequence", {{"id", "item:plan"}, {"day", "2026-03-11"}, {"now", "2026-03-09T12:00"}});
  ASSERT_TRUE(moved.is_string()) << moved.dump();
  // Only the prefix is checked, so the exact target text may vary.
  EXPECT_EQ(moved.get<std::string>().rfind("Reminder moves to ", 0), 0u) << moved;
  // Leaving day out previews clearing it.
  EXPECT_EQ(result("when.consequence", {{"id", "item:plan"}, {"now", "2026-03-09T12:00"}}), "Reminder will be removed");
  EXPECT_TRUE(result("when.consequence", {{"id", "item:solo"}, {"day", "2026-03-11"}, {"now", "2026-03-09T12:00"}}).is_null());
}

TEST_F(DetailMethods, WhenCallsRunOnlyTheChangedParts) {
  const Json calls = result("when.calls", {{"id", "item:plan"},
                                           {"when", {{"day", "2026-03-11"}, {"reminder", {{"offset", -15}}}}}});
  ASSERT_EQ(calls.size(), 1u) << calls.dump();
  EXPECT_EQ(calls[0]["op"], "todo.plan");
  EXPECT_EQ(calls[0]["args"]["day"], "2026-03-11");
  const Json cleared = result("when.calls", {{"id", "item:plan"}, {"when", Json::object()}});
  EXPECT_EQ(ids(cleared, "op"), (std::vector<std::string>{"todo.unplan", "todo.remind"}));
}

TEST_F(DetailMethods, PresetsAndCalendarPage) {
  const Json presets = result("when.presets", {{"today", "2026-03-10"}});
  EXPECT_EQ(ids(presets["days"], "label"),
            (std::vector<std::string>{"Today", "Tomorrow", "This weekend", "Next week", "No date"}));
  EXPECT_EQ(presets["days"][1]["day"], "2026-03-11");
  EXPECT_EQ(presets["reminders"][0], Json::parse(R"({"key":"start","label":"At start","needsDay":true})"));
  const Json page = result("when.calendar", {{"day", "2026-03-10"}, {"today", "2026-03-10"}});
  // Six full weeks: the page starts Monday 2026-02-23, so index 15 is 2026-03-10 and index 5 is
  // Saturday 2026-02-28.
  ASSERT_EQ(page["days"].size(), 42u);
  EXPECT_EQ(page["title"], "March 2026");
  EXPECT_EQ(page["days"][0]["day"], "2026-02-23");
  EXPECT_FALSE(page["days"][0]["inMonth"].get<bool>());
  EXPECT_TRUE(page["days"][15]["today"].get<bool>());
  EXPECT_TRUE(page["days"][5]["weekend"].get<bool>());
  EXPECT_EQ(page["previous"], "2026-02-01");
  // The evening preset for 2026-03-10 lands on the day before, at 18:00.
  EXPECT_EQ(result("when.reminderPreset", {{"key", "evening"}, {"day", "2026-03-10"}, {"today", "2026-03-09"}}),
            Json::parse(R"({"at":"2026-03-09T18:00:00"})"));
  // A relative preset without a day has no moment to resolve.
  EXPECT_TRUE(result("when.reminderPreset", {{"key", "15m"}, {"today", "2026-03-09"}}).is_null());
}

TEST_F(DetailMethods, TimePresetsDropTodayEveningLate) {
  // At 17:45 the Today 18:00 preset is dropped; at 08:00 it is offered.
  EXPECT_EQ(ids(result("reminders.timePresets", {{"now", "2026-03-10T17:45"}}), "label"),
            (std::vector<std::string>{"Tomorrow 09:00", "Next Monday 09:00"}));
  EXPECT_EQ(ids(result("reminders.timePresets", {{"now", "2026-03-10T08:00"}}), "label"),
            (std::vector<std::string>{"Today 18:00", "Tomorrow 09:00", "Next Monday 09:00"}));
}

TEST_F(DetailMethods, RecordRemindersListUnhandledEntriesByDueMoment) {
  // At 08:10 on the 10th, k2 has fired and k3 is handled and omitted; the rest follow due order:
  // k2 on the 10th, k4 on the 11th, k1 on the 12th.
  const Json rows = result("reminders.record", {{"id", "project:attic"}, {"now", "2026-03-10T08:10"}});
  EXPECT_EQ(ids(rows, "key"), (std::vector<std::string>{"k2", "k4", "k1"}));
  EXPECT_EQ(rows[0]["state"], "fired");
  EXPECT_EQ(rows[0]["time"], "Fired 08:00");
  // k2 has no label, so the fallback shows.
  EXPECT_EQ(rows[0]["label"], "Reminder");
  EXPECT_EQ(rows[1]["state"], "waiting");
  EXPECT_EQ(rows[1]["time"], "Tomorrow 10:00");
  EXPECT_EQ(rows[2]["state"], "upcoming");
  EXPECT_EQ(rows[2]["label"], "Later");
  // An unknown record answers an empty list, not an error.
  EXPECT_TRUE(result("reminders.record", {{"id", "project:none"}, {"now", "2026-03-10T08:10"}}).empty());
}

}  // namespace
}  // namespace nuvra::engine
