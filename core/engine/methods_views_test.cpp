#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/kernel/json_text.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// Builds the fields common to stored records. The slug is whatever follows the first colon of the
// id, so "project:garden" gives "garden"; an id without a colon gives the whole id, since npos + 1
// wraps to 0.
Json record(const std::string& id, const std::string& type, const std::string& title) {
  return {{"id", id},       {"type", type},          {"slug", id.substr(id.find(':') + 1)},
          {"title", title}, {"aliases", Json::array()}, {"archived", nullptr},
          {"created", "2026-03-01T09:00:00"}, {"createdBy", "manual"},
          {"updated", "2026-03-01T09:00:00"}, {"updatedBy", "manual"}};
}

Json todo(const std::string& id, const std::string& title, Json task, const Json& links = nullptr) {
  Json out = record(id, "item", title);
  if (!task.contains("done")) task["done"] = nullptr;
  if (!task.contains("status")) task["status"] = task["done"].is_null() ? "todo" : "done";
  out["task"] = std::move(task);
  if (!links.is_null()) out["links"] = links;
  return out;
}

class ViewsMethods : public ::testing::Test {
 protected:
  void open(const Json& prefs = Json::object()) {
    Json document = vault::defaultDocument();
    std::string folder;
    for (const Json& rec : document["recs"]) {
      if (rec["type"] == "folder") {
        folder = rec["id"];
        break;
      }
    }
    Json garden = record("project:garden", "project", "Garden");
    garden["folder"] = folder;
    garden["tag"] = "garden";
    garden["status"] = "Active";
    garden["color"] = "teal";
    document["recs"].push_back(garden);
    document["recs"].push_back(todo("item:late", "Prune roses", {{"day", "2026-03-01"}, {"rank", "a0"}},
                                    {{"project", "project:garden"}}));
    document["recs"].push_back(todo("item:eve", "Call Ana", {{"day", "2026-03-10"}, {"evening", "2026-03-10"}, {"rank", "a1"}}));
    document["recs"].push_back(todo("item:loose", "Read", {{"rank", "a2"}}));
    document["recs"].push_back(todo("item:fin", "Water", {{"done", "2026-03-10T08:00:00"}, {"day", "2026-03-10"}, {"rank", "a3"}}));
    document["prefs"] = prefs;
    const Json opened = call("engine.open", {{"document", document}});
    ASSERT_TRUE(opened.contains("result")) << opened.dump();
  }

  // Every request uses id 1. The engine takes and returns text, so the request is dumped and the
  // reply parsed.
  Json call(const std::string& method, const Json& params) {
    return Json::parse(engine_.handle(Json{{"id", 1}, {"method", method}, {"params", params}}.dump()));
  }

  // Records a failure instead of stopping when the reply has no result, then returns null so later
  // checks fail on their own values.
  Json result(const std::string& method, const Json& params) {
    const Json response = call(method, params);
    EXPECT_TRUE(response.contains("result")) << response.dump();
    return response.value("result", Json());
  }

  Engine engine_;
};

// Joins groups as key:rows separated by single spaces; a group "overdue" holding one row gives
// "overdue:1".
std::string groupKeys(const Json& list) {
  std::string out;
  for (const Json& group : list["groups"]) {
    out += (out.empty() ? "" : " ") + group["key"].get<std::string>() + ":" + std::to_string(group["rows"].size());
  }
  return out;
}

// With today set to item:eve's and item:fin's day, item:late is overdue and item:fin counts under
// today even though it is done. item:eve goes to the evening group. item:loose has no day and is
// left out, which gives three rows.
TEST_F(ViewsMethods, TodayList) {
  open();
  const Json list = result("todos.list", {{"view", "today"}, {"today", "2026-03-10"}});
  EXPECT_EQ(list["view"], Json::parse(R"({"key":"today","kind":"today","label":"Today","route":"#/todos/today","icon":"sun"})"));
  EXPECT_EQ(list["layout"], "list");
  EXPECT_EQ(list["group"], "day");
  EXPECT_EQ(list["groupLabel"], "Day");
  EXPECT_EQ(list["sort"], "manual");
  EXPECT_EQ(groupKeys(list), "overdue:1 today:1 evening:1");
  EXPECT_EQ(list["count"], 3);
  const Json& overdue = list["groups"][0];
  EXPECT_EQ(overdue["label"], "Overdue");
  EXPECT_EQ(overdue["warning"], true);
  EXPECT_EQ(overdue["drop"], "keep:overdue");
  EXPECT_EQ(overdue["rows"][0]["id"], "item:late");
  EXPECT_EQ(overdue["rows"][0]["type"], "todo");
  EXPECT_EQ(overdue["rows"][0]["text"], "Prune roses");
  EXPECT_EQ(list["groups"][1]["rows"][0]["id"], "item:fin");
  EXPECT_EQ(list["add"], Json::parse(R"({"defaults":{"day":"2026-03-10"},"placeholder":"Add a todo for today…"})"));
  EXPECT_EQ(list["empty"],
            Json::parse(R"({"text":"Nothing for today.","action":"Pick something from Inbox ›","route":"#/todos/inbox"})"));
  EXPECT_FALSE(list.contains("notice"));
}

// The stored pref groups today by status. The cases check that "g" overrides it and that "s"
// changes only the order. A board layout spreads today's rows over every status column, empty ones
// included. The done view and a focused all view answer with a list even though a board was asked
// for.
TEST_F(ViewsMethods, ChoosesModeSortAndLayout) {
  open({{"todos.group", {{"today", "status"}, {"p:project:garden", "heading"}}}});
  const struct {
    Json params;
    const char* layout;
    const char* group;
    const char* groups;
  } cases[] = {
      {{{"view", "today"}}, "list", "status", "todo:1 done:1 evening:1"},
      {{{"view", "today"}, {"g", "none"}}, "list", "none", "all:2 evening:1"},
      {{{"view", "today"}, {"g", "none"}, {"s", "-title"}}, "list", "none", "all:2 evening:1"},
      {{{"view", "today"}, {"layout", "board"}}, "board", "status", "todo:2 doing:0 waiting:0 done:1"},
      {{{"view", "done"}, {"layout", "board"}}, "list", "completed", "2026-03-10:1"},
      {{{"view", "all"}, {"todo", "eve"}, {"layout", "board"}}, "list", "project", "p:garden:1 noproject:3"},
      {{{"view", "project"}, {"key", "garden"}}, "list", "none", "all:1"},
      {{{"view", "project"}, {"key", "garden"}, {"g", "heading"}}, "list", "heading", "noheading:1"},
  };
  for (const auto& c : cases) {
    Json params = c.params;
    params["today"] = "2026-03-10";
    const Json list = result("todos.list", params);
    EXPECT_EQ(list["layout"], c.layout) << params.dump();
    EXPECT_EQ(list["group"], c.group) << params.dump();
    EXPECT_EQ(groupKeys(list), c.groups) << params.dump();
  }
  // Sorting by -title puts "Water" before "Prune roses" in the single group, which the table above
  // cannot show because it compares only group keys.
  const Json sorted = result("todos.list", {{"view", "today"}, {"today", "2026-03-10"}, {"g", "none"}, {"s", "-title"}});
  EXPECT_EQ(sorted["sort"], "-title");
  EXPECT_EQ(sorted["groups"][0]["rows"][0]["text"], "Water");
}

// A project is asked for by its slug and answered under "p:" plus its record id. An unknown slug
// falls back to the all view with a notice.
TEST_F(ViewsMethods, ProjectListAndMissingProject) {
  open();
  const Json garden = result("todos.list", {{"view", "project"}, {"key", "garden"}, {"today", "2026-03-10"}});
  EXPECT_EQ(garden["view"]["key"], "p:project:garden");
  EXPECT_EQ(garden["view"]["label"], "Garden");
  EXPECT_EQ(garden["view"]["color"], "teal");
  EXPECT_EQ(garden["view"]["record"], "project:garden");
  EXPECT_EQ(garden["add"]["defaults"], Json::parse(R"({"context":"project:garden"})"));
  EXPECT_EQ(garden["add"]["placeholder"], "Add a todo to Garden…");
  EXPECT_EQ(garden["empty"], Json::parse(R"({"text":"No open todos in Garden.","action":"Add one"})"));

  const Json missing = result("todos.list", {{"view", "project"}, {"key", "shed"}, {"today", "2026-03-10"}});
  EXPECT_EQ(missing["view"]["key"], "all");
  EXPECT_EQ(missing["notice"], "There's no project ‘shed’. Showing all todos.");

  const Json focused = result("todos.list", {{"view", "all"}, {"todo", "fin"}, {"today", "2026-03-10"}});
  EXPECT_EQ(focused["view"]["key"], "done");
  EXPECT_EQ(focused["focus"], "item:fin");
}

TEST_F(ViewsMethods, Counts) {
  open();
  const Json counts = result("todos.counts", {{"today", "2026-03-10"}});
  std::string views;
  for (const Json& view : counts["views"]) {
    views += (views.empty() ? "" : " ") + view["key"].get<std::string>() + "=" + std::to_string(view["count"].get<int>()) +
             (view["overdue"].get<bool>() ? "!" : "");
  }
  EXPECT_EQ(views, "all=3! inbox=1 today=2! evening=1 upcoming=0 someday=0 done=0");
  EXPECT_EQ(counts["views"][2]["label"], "Today");
  EXPECT_EQ(counts["views"][2]["icon"], "sun");
  ASSERT_EQ(counts["projects"].size(), 1U);
  EXPECT_EQ(counts["projects"][0],
            Json::parse(R"({"key":"p:project:garden","id":"project:garden","slug":"garden","label":"Garden",
                            "status":"Active","color":"teal","route":"#/todos/p/garden","count":1,"overdue":true})"));
  EXPECT_EQ(counts["places"], Json::array());
}

// Before open, every method is refused as "locked". After open, each case lacks or mistypes one
// parameter, such as an impossible calendar day or an unknown layout, and the refusal names that
// parameter in "field".
TEST_F(ViewsMethods, Refusals) {
  const Json locked = call("todos.counts", {{"today", "2026-03-10"}});
  EXPECT_EQ(locked["error"]["code"], "locked");
  open();
  const struct {
    const char* method;
    Json params;
    const char* field;
  } cases[] = {
      {"todos.counts", Json::object(), "today"},
      {"todos.counts", {{"today", "2026-02-30"}}, "today"},
      {"todos.list", {{"today", "2026-03-10"}}, "view"},
      {"todos.list", {{"view", "today"}, {"today", "today"}}, "today"},
      {"todos.list", {{"view", "today"}, {"today", "2026-03-10"}, {"layout", "grid"}}, "layout"},
      {"todos.list", {{"view", "today"}, {"today", "2026-03-10"}, {"s", 3}}, "s"},
  };
  for (const auto& c : cases) {
    const Json response = call(c.method, c.params);
    ASSERT_TRUE(response.contains("error")) << c.params.dump();
    EXPECT_EQ(response["error"]["code"], "invalid") << c.params.dump();
    EXPECT_EQ(response["error"]["field"], c.field) << c.params.dump();
  }
}

}  // namespace
}  // namespace nuvra::engine

namespace nuvra::engine {
namespace {

// Strips the five-character "item:" prefix from each row id, so the fixture's rows read "late eve
// loose fin".
std::string rowIds(const Json& list) {
  std::string out;
  for (const Json& group : list["groups"]) {
    for (const Json& row : group["rows"]) out += (out.empty() ? "" : " ") + row["id"].get<std::string>().substr(5);
  }
  return out;
}

// "total" counts the rows the filter keeps, and "count" counts those that also match the search
// "q"; the "call" case keeps one of four. An unknown clause filters nothing, and the search
// ignores case.
TEST_F(ViewsMethods, ListKeepsOnlyTheFilteredTodos) {
  open();
  const struct {
    Json params;
    std::string rows;
    std::size_t count;
    std::size_t total;
  } cases[] = {
      {{{"view", "all"}}, "late eve loose fin", 4, 4},
      {{{"view", "all"}, {"f", "day:overdue"}}, "late", 1, 1},
      {{{"view", "all"}, {"f", "-project:none"}}, "late", 1, 1},
      {{{"view", "all"}, {"f", "project:garden"}}, "late", 1, 1},
      {{{"view", "all"}, {"f", "colour:red"}}, "late eve loose fin", 4, 4},
      {{{"view", "all"}, {"f", "day:none"}, {"q", "READ"}}, "loose", 1, 1},
      {{{"view", "all"}, {"q", "call"}}, "eve", 1, 4},
      {{{"view", "all"}, {"q", "nothing like it"}}, "", 0, 4},
      {{{"view", "all"}, {"f", "status:done"}}, "fin", 1, 1},
      {{{"view", "all"}, {"f", "status:doing"}}, "", 0, 0},
  };
  for (const auto& c : cases) {
    Json params = c.params;
    params["today"] = "2026-03-10";
    SCOPED_TRACE(params.dump());
    const Json list = result("todos.list", params);
    EXPECT_EQ(rowIds(list), c.rows);
    EXPECT_EQ(list["count"], c.count);
    EXPECT_EQ(list["total"], c.total);
  }
}

// Gives key=count for each quick filter, with "*" when it is pressed and a space after each.
std::string quickText(const Json& filter) {
  std::string quick;
  for (const Json& entry : filter["quick"]) {
    quick += entry["key"].get<std::string>() + "=" + std::to_string(entry["count"].get<int>()) +
             (entry["pressed"] == true ? "*" : "") + " ";
  }
  return quick;
}

TEST_F(ViewsMethods, ListDescribesTheFilterWithQuickCounts) {
  open();
  const auto list = [&](const std::string& f) {
    return result("todos.list", {{"view", "all"}, {"today", "2026-03-10"}, {"f", f}});
  };
  // A quick filter is pressed by its clause alone; an unknown clause keeps its chip.
  const Json overdue = list("day:overdue;colour:red");
  EXPECT_EQ(overdue["filter"]["text"], "day:overdue;colour:red");
  EXPECT_EQ(overdue["filter"]["known"], 1);
  EXPECT_EQ(overdue["filter"]["clauses"][0]["quick"], true);
  EXPECT_EQ(overdue["filter"]["clauses"][1], Json::parse(R"({"raw":"colour:red","known":false})"));
  // Counts: the clauses other than the pressed quick filter's, plus each quick filter's.
  EXPECT_EQ(quickText(overdue["filter"]), "today=2 overdue=1* waiting=0 no-date=1 ");

  // Waiting with a project set: two chips, no quick filter pressed.
  const Json two = list("status:waiting;-project:none");
  const Json& clauses = two["filter"]["clauses"];
  ASSERT_EQ(clauses.size(), 2u);
  EXPECT_EQ(clauses[0]["label"].get<std::string>() + " " + clauses[0]["op"].get<std::string>() + " " +
                clauses[0]["shown"].get<std::string>(),
            "Status is Waiting");
  EXPECT_EQ(clauses[1]["label"].get<std::string>() + " " + clauses[1]["op"].get<std::string>(), "Project is set");
  EXPECT_FALSE(clauses[0].contains("quick"));
  EXPECT_EQ(quickText(two["filter"]), "today=0 overdue=0 waiting=0 no-date=0 ");

  // A filter text over the length limit is flagged and ignored, so every row stays.
  const Json tooLong = list(std::string(2049, 'x'));
  EXPECT_EQ(tooLong["filter"]["tooLong"], true);
  EXPECT_EQ(rowIds(tooLong), "late eve loose fin");
}

// Matches are half-open UTF-16 offsets into the title: "ana" in "Call Ana" spans 5 to 8 and is
// found regardless of case.
TEST_F(ViewsMethods, SearchGivesTitleMatchesInUtf16) {
  open();
  const Json list = result("todos.list", {{"view", "all"}, {"today", "2026-03-10"}, {"q", "ana"}});
  EXPECT_EQ(list["matches"], Json::parse(R"({"item:eve":[[5,8]]})"));
  // Every match of every kept title, by id in list order.
  const Json many = result("todos.list", {{"view", "all"}, {"today", "2026-03-10"}, {"q", "A"}});
  // Compared as text so that the key order is checked as well; "Prune roses" holds no "a" and gets
  // no entry.
  EXPECT_EQ(kernel::toJsonText(many["matches"]),
            R"({"item:eve":[[1,2],[5,6],[7,8]],"item:loose":[[2,3]],"item:fin":[[1,2]]})");
  // A blank search finds no matches and filters nothing.
  const Json none = result("todos.list", {{"view", "all"}, {"today", "2026-03-10"}, {"q", " "}});
  EXPECT_EQ(none["matches"], Json::object());
  EXPECT_EQ(rowIds(none), "late eve loose fin");
}

// filterWrite drops repeated values and clauses with no values, writes negation as a leading "-",
// quotes values that hold spaces and keeps unknown clauses by their raw text. filterFields offers
// each project by slug, with its title as label.
TEST_F(ViewsMethods, FilterWriteAndFields) {
  open();
  EXPECT_EQ(result("todos.filterWrite",
                   {{"clauses", Json::parse(R"([{"known":true,"key":"status","values":["waiting","waiting"]},
                     {"known":true,"negated":true,"key":"tag","values":["two words"]},
                     {"known":true,"key":"day","values":[]},{"known":false,"raw":"colour:red"}])")}}),
            "status:waiting;-tag:\"two words\";colour:red");
  const Json fields = result("todos.filterFields", {{"today", "2026-03-10"}});
  std::string keys;
  for (const Json& field : fields) keys += field["key"].get<std::string>() + " ";
  EXPECT_EQ(keys, "status project day reminder ");
  EXPECT_EQ(fields[1]["options"][0], Json::parse(R"({"value":"garden","label":"Garden"})"));
  EXPECT_EQ(fields[2]["options"][2]["label"], "This week");
  EXPECT_EQ(fields[2]["options"][2]["hint"], "9.\xE2\x80\x93" "15. 3.");
}

// What the engine wrote for a todos.list request: the answer as JSON.
class ListDeltas : public ViewsMethods {
 protected:
  // Keeps a today the caller gives and otherwise fills in the fixture's.
  Json list(Json params) {
    params["today"] = params.value("today", "2026-03-10");
    return result("todos.list", params);
  }
  // Applies one op in two steps, prepare then adopt. Each call takes a fresh opId ("t-0", "t-1"
  // and so on) from tx_, and the op must report a change.
  void change(const std::string& op, const Json& args) {
    const Json prepared = result("engine.prepare", {{"call", {{"opId", "t-" + std::to_string(tx_++)}, {"op", op}, {"args", args},
                                                             {"at", "2026-03-10T09:00:00"},
                                                             {"actor", {{"who", "mervo"}, {"device", "mac"}}}}},
                                                    {"nowMs", 1773133200000.0}});
    ASSERT_TRUE(prepared.value("changed", false)) << prepared.dump();
    result("engine.adopt", Json::object());
  }
  int tx_ = 0;
};

// Each answer carries a token that grows with every answer, even for the same list with nothing
// changed. A whole answer has no "since".
TEST_F(ListDeltas, EveryAnswerHasItsOwnToken) {
  open();
  const Json first = list({{"view", "all"}});
  const Json again = list({{"view", "all"}});
  ASSERT_TRUE(first["answer"].is_number_unsigned());
  EXPECT_GT(again["answer"].get<std::uint64_t>(), first["answer"].get<std::uint64_t>());
  EXPECT_FALSE(first.contains("since"));
  // The whole answer is the list with its token last.
  Json bare = again;
  bare.erase("answer");
  Json firstBare = first;
  firstBare.erase("answer");
  EXPECT_EQ(bare, firstBare);
}

// With an unchanged state, a group is sent as its index in the earlier answer ([0] for the single
// group) instead of its rows.
TEST_F(ListDeltas, TheSameStateNamesEveryGroup) {
  open();
  const Json first = list({{"view", "all"}, {"g", "none"}});
  const Json same = list({{"view", "all"}, {"g", "none"}, {"since", first["answer"]}});
  EXPECT_EQ(same["since"], first["answer"]);
  EXPECT_EQ(same["groups"], Json::array({0}));
  EXPECT_EQ(same["count"], first["count"]);
}

// Runs are [start, length] into the earlier answer's rows. item:eve, the second row, changed, so
// [0,1] stands for item:late, the new item:eve row is written out, and [2,2] stands for item:loose
// and item:fin.
TEST_F(ListDeltas, AChangedRowIsWrittenAndTheRestAreRuns) {
  open();
  const Json first = list({{"view", "all"}, {"g", "none"}});
  change("todo.edit", {{"id", "item:eve"}, {"text", "Call Ana back"}});
  const Json next = list({{"view", "all"}, {"g", "none"}, {"since", first["answer"]}});
  ASSERT_EQ(next["groups"].size(), 1u);
  const Json& rows = next["groups"][0]["rows"];
  ASSERT_EQ(rows.size(), 3u) << rows.dump();
  EXPECT_EQ(rows[0], Json::parse("[0,1]"));
  EXPECT_EQ(rows[1]["text"], "Call Ana back");
  EXPECT_EQ(rows[2], Json::parse("[2,2]"));
}

TEST_F(ListDeltas, AnythingButTheLastAnswerForTheSameListIsAnsweredWhole) {
  open({{"todos.group", {{"all", "status"}}}});
  // A whole answer has no "since", and its first group is written as an object rather than an
  // index.
  const auto whole = [](const Json& answer) { return !answer.contains("since") && answer["groups"].size() > 0 && answer["groups"][0].is_object(); };
  const Json first = list({{"view", "all"}});
  const Json other = list({{"view", "today"}});
  // A token older than the last answer given.
  EXPECT_TRUE(whole(list({{"view", "all"}, {"since", first["answer"]}})));
  // A token the engine never gave.
  EXPECT_TRUE(whole(list({{"view", "today"}, {"since", other["answer"].get<std::uint64_t>() + 1000}})));
  // Each parameter, and the stored group mode, makes another list.
  const std::vector<Json> variants = {
      {{"view", "all"}, {"today", "2026-03-11"}}, {{"view", "inbox"}}, {{"view", "all"}, {"g", "none"}},
      {{"view", "all"}, {"s", "title"}},         {{"view", "all"}, {"layout", "board"}},
      {{"view", "all"}, {"f", "status:todo"}},   {{"view", "all"}, {"q", "a"}},
      {{"view", "all"}, {"todo", "late"}}};
  // A fresh token is taken each round, so only the differing parameter can make the answer whole.
  for (const Json& variant : variants) {
    const Json held = list({{"view", "all"}});
    Json asked = variant;
    asked["since"] = held["answer"];
    EXPECT_TRUE(whole(list(asked))) << variant.dump();
  }
  // Changing the stored group mode through prefs also makes a held token stale.
  const Json held = list({{"view", "all"}});
  result("engine.preparePrefs", {{"prefs", {{"todos.group", {{"all", "project"}}}}}});
  result("engine.adopt", Json::object());
  const Json regrouped = list({{"view", "all"}, {"since", held["answer"]}});
  EXPECT_TRUE(whole(regrouped));
  EXPECT_EQ(regrouped["group"], "project");
}

// Closing locks the engine. After the same document is reopened, a token from before is answered
// whole.
TEST_F(ListDeltas, AReopenedVaultAnswersWhole) {
  open();
  const Json held = list({{"view", "all"}});
  result("engine.close", Json::object());
  EXPECT_EQ(call("todos.list", {{"view", "all"}, {"today", "2026-03-10"}, {"since", held["answer"]}})["error"]["code"], "locked");
  open();
  const Json reopened = list({{"view", "all"}, {"since", held["answer"]}});
  EXPECT_FALSE(reopened.contains("since"));
  EXPECT_TRUE(reopened["groups"][0].is_object());
}

// Only a whole non-negative number is taken as a token. A string, a negative, a fraction and an
// array are refused by name, while null counts as no token.
TEST_F(ListDeltas, ATokenIsANumber) {
  open();
  for (const Json& since : {Json("1"), Json(-1), Json(1.5), Json::array()}) {
    const Json response = call("todos.list", {{"view", "all"}, {"today", "2026-03-10"}, {"since", since}});
    EXPECT_EQ(response["error"]["field"], "since") << since.dump();
  }
  EXPECT_FALSE(list({{"view", "all"}, {"since", nullptr}}).contains("since"));
}

}  // namespace
}  // namespace nuvra::engine
