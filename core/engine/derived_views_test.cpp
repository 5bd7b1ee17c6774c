// Lists, counts and save checks on a state derived by an operation are
// patched from the previous state's, and a todo's filter facts are kept per
// record while the settings they are read against change. After every
// adopted change in a long mixed run, each answer (filtered lists too) must
// equal the one a fresh engine computes from the same document, and a list
// answer written as what changed since the previous one must stand for it
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/vault_generator.h"
#include "core/kernel/json.h"
#include "core/kernel/json_text.h"
#include "core/kernel/op_error.h"

namespace nuvra::engine {
namespace {

constexpr const char* kToday = "2026-03-10";

const std::string& sampleText() {
  static const std::string text = [] {
    VaultRecipe recipe;
    recipe.todos = 150;
    recipe.seed = 3;
    return generateVault(recipe).text;
  }();
  return text;
}

// Filters over every field the clause language knows; the heading clause
// names the first project's heading.
std::vector<std::string> filters(const std::string& project) {
  return {"-status:waiting;day:..this-month,none;-tag:errand",
          "tag:family",
          "tag:client,urgent",
          "-tag:none",
          "area:home",
          "-area:work;area:none",
          "heading:\"" + project + "/h1\"",
          "priority:high,low",
          "estimate:>20,none",
          "blocked:yes",
          "blocked:no;status:todo,doing",
          "-person:none;project:none",
          "place:none;reminder:yes",
          "repeat:yes",
          "someday:yes",
          "deadline:..this-month;available:none",
          "created:this-month",
          "done:last-30-days",
          "day:today,overdue",
          "colour:red;day:none"};
}

// Every list the test asks for: fixed lists, groupings, a sort, the board,
// each project, filtered and searched lists.
std::vector<Json> listQueries(const std::vector<std::string>& projects) {
  std::vector<Json> out;
  const auto list = [&](Json params) {
    params["today"] = kToday;
    out.push_back(std::move(params));
  };
  for (const char* view : {"all", "inbox", "today", "evening", "upcoming", "someday", "done"}) list({{"view", view}});
  list({{"view", "all"}, {"g", "status"}});
  list({{"view", "today"}, {"s", "-title"}});
  list({{"view", "upcoming"}, {"layout", "board"}});
  for (const std::string& project : projects) list({{"view", "project"}, {"key", project}});
  // Filtered and searched: the kept rows, the chips and the quick filters' counts.
  for (const std::string& f : filters(projects.front())) list({{"view", "all"}, {"f", f}});
  list({{"view", "all"}, {"f", "-tag:family"}, {"q", "a"}});
  list({{"view", "upcoming"}, {"layout", "board"}, {"f", "tag:client"}});
  list({{"view", "project"}, {"key", projects.front()}, {"f", "heading:none"}, {"q", "e"}});
  return out;
}

// Every list answer (without its token) and the counts, as JSON text.
std::vector<std::string> answers(Engine& engine, const std::vector<std::string>& projects) {
  std::vector<std::string> out;
  std::set<std::string> shown;  // every todo some list shows
  for (const Json& params : listQueries(projects)) {
    Json answer = engine.call("todos.list", params);
    answer.erase("answer");
    for (const Json& group : answer["groups"]) {
      for (const Json& row : group["rows"]) shown.insert(row["id"].get<std::string>());
    }
    out.push_back(kernel::toJsonText(answer));
  }
  out.push_back(kernel::toJsonText(engine.call("todos.counts", {{"today", kToday}})));
  // The row facts (subtask counts, parent, blocked, context) of each of them.
  Json ids = Json::array();
  for (const std::string& id : shown) ids.push_back(id);
  out.push_back(kernel::toJsonText(engine.call("todos.rowFacts", {{"ids", ids}, {"today", kToday}, {"now", "2026-03-10T09:00:00"}})));
  return out;
}

// A todos.list answer as the engine wrote it, without its token.
struct ListText {
  std::string text;
  std::uint64_t token = 0;
};

ListText listText(Engine& engine, const Json& params) {
  const std::string response =
      engine.handle(kernel::toJsonText(Json{{"id", 1}, {"method", "todos.list"}, {"params", params}}));
  const std::string prefix = "{\"id\":1,\"result\":";
  const std::string mark = ",\"answer\":";
  const std::size_t at = response.rfind(mark);
  if (response.rfind(prefix, 0) != 0 || at == std::string::npos) {
    ADD_FAILURE() << "not a list answer: " << response.substr(0, 300);
    return {};
  }
  ListText out;
  out.text = response.substr(prefix.size(), at - prefix.size()) + "}";
  out.token = std::stoull(response.substr(at + mark.size()));
  return out;
}

// The whole answer a delta stands for, read against the answer it names:
// a number is that answer's group, a [start, length] in a group's rows that
// run of the rows of its group with the same key.
Json expandDelta(const Json& held, Json delta) {
  delta.erase("since");
  for (Json& group : delta["groups"]) {
    if (group.is_number()) {
      group = held["groups"].at(group.get<std::size_t>());
      continue;
    }
    const Json* base = nullptr;
    for (const Json& old : held["groups"]) {
      if (old["key"] == group["key"]) base = &old;
    }
    Json rows = Json::array();
    for (const Json& row : group["rows"]) {
      if (!row.is_array()) {
        rows.push_back(row);
        continue;
      }
      EXPECT_NE(base, nullptr) << "a run in a new group " << group["key"];
      EXPECT_GE(row.at(1).get<std::size_t>(), 1u) << "an empty run";
      if (base == nullptr) continue;
      for (std::size_t i = 0; i < row.at(1).get<std::size_t>(); ++i) {
        rows.push_back(base->at("rows").at(row.at(0).get<std::size_t>() + i));
      }
    }
    group["rows"] = std::move(rows);
  }
  return delta;
}

// Asks `engine` for `params` since the answer `held`, and requires the delta
// to stand for `fresh` byte for byte. Answers whether it was a delta.
bool checkDelta(Engine& engine, const Json& params, const ListText& held, const ListText& fresh,
                const std::string& where) {
  Json asked = params;
  asked["since"] = held.token;
  const ListText delta = listText(engine, asked);
  const Json answer = Json::parse(delta.text);
  const bool isDelta = answer.contains("since");
  const std::string whole = isDelta ? kernel::toJsonText(expandDelta(Json::parse(held.text), answer)) : delta.text;
  EXPECT_EQ(whole, fresh.text) << where << " " << kernel::toJsonText(params);
  EXPECT_NE(delta.token, held.token) << where;
  return isDelta;
}

// The rows of a group in the order the page draws them (a row under its
// parent when the parent is in the group, roots in answer order, rows left
// in a cycle last), as places in `rows`.
std::vector<std::size_t> pageOrder(const Json& rows) {
  std::vector<std::size_t> out;
  std::vector<bool> seen(rows.size(), false);
  const auto parentOf = [&](std::size_t i) -> std::optional<std::size_t> {
    const Json& parent = rows[i].contains("parentTask") ? rows[i]["parentTask"] : Json();
    if (!parent.is_string() || parent == rows[i]["id"]) return std::nullopt;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if (rows[j]["id"] == parent) return j;
    }
    return std::nullopt;
  };
  std::function<void(std::size_t)> walk = [&](std::size_t at) {
    if (seen[at]) return;
    seen[at] = true;
    out.push_back(at);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if (parentOf(j) == at) walk(j);
    }
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!parentOf(i)) walk(i);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) walk(i);
  return out;
}

// What a window of `rows` rows must be, read from the full answer's text:
// the same answer whose groups keep, in answer order, the first rows the
// page draws, and that ends with `partial`.
std::string expectedWindow(const std::string& fullText, std::size_t rows) {
  Json answer = Json::parse(fullText);
  std::size_t left = rows;
  bool partial = false;
  for (Json& group : answer["groups"]) {
    Json& groupRows = group["rows"];
    if (left >= groupRows.size()) {
      left -= groupRows.size();
      continue;
    }
    partial = true;
    std::vector<bool> kept(groupRows.size(), false);
    const std::vector<std::size_t> order = pageOrder(groupRows);
    for (std::size_t i = 0; i < left; ++i) kept[order[i]] = true;
    Json shown = Json::array();
    for (std::size_t i = 0; i < groupRows.size(); ++i) {
      if (kept[i]) shown.push_back(groupRows[i]);
    }
    groupRows = std::move(shown);
    left = 0;
  }
  answer["partial"] = partial;
  return kernel::toJsonText(answer);
}

Json windowed(Json params, std::uint64_t rows) {
  params["window"] = {{"rows", rows}};
  return params;
}

// A window of `engine`'s answer for `params` must be the first rows of
// `fresh` (a fresh engine's full answer) byte for byte, and the full answer
// asked next since the window must stand for `fresh`.
void checkWindow(Engine& engine, const Json& params, const ListText& fresh, std::size_t rows,
                 const std::string& where) {
  const ListText window = listText(engine, windowed(params, rows));
  EXPECT_EQ(window.text, expectedWindow(fresh.text, rows)) << where << " window " << rows << " of "
                                                          << kernel::toJsonText(params);
  Json asked = params;
  asked["since"] = window.token;
  const ListText next = listText(engine, asked);
  const Json answer = Json::parse(next.text);
  EXPECT_TRUE(answer.contains("since")) << where;
  const std::string whole = answer.contains("since")
                                ? kernel::toJsonText(expandDelta(Json::parse(window.text), answer))
                                : next.text;
  EXPECT_EQ(whole, fresh.text) << where << " full after window " << rows;
}

// What the page asks between an open and its first drawn row, for each list
// the test knows: the catalog, due reminders, the list as a window of 60
// rows, and the row facts of those rows; each answer as JSON text.
std::vector<std::string> firstWindows(Engine& engine, const std::vector<std::string>& projects) {
  std::vector<std::string> out;
  out.push_back(kernel::toJsonText(engine.call("todos.catalog", Json::object())));
  out.push_back(kernel::toJsonText(engine.call("reminders.due", {{"now", "2026-03-10T09:00:00"}})));
  for (const Json& params : listQueries(projects)) {
    Json asked = params;
    asked["window"] = {{"rows", std::uint64_t{60}}};
    Json answer = engine.call("todos.list", asked);
    answer.erase("answer");
    Json ids = Json::array();
    for (const Json& group : answer["groups"]) {
      for (const Json& row : group["rows"]) ids.push_back(row["id"]);
    }
    out.push_back(kernel::toJsonText(answer));
    out.push_back(kernel::toJsonText(
        engine.call("todos.rowFacts", {{"ids", ids}, {"today", kToday}, {"now", "2026-03-10T09:00:00"}})));
  }
  out.push_back(kernel::toJsonText(engine.call("todos.counts", {{"today", kToday}})));
  return out;
}

class DerivedViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.call("engine.open", {{"documentText", sampleText()}});
    const Json document = engine_.call("engine.snapshot", Json::object());
    for (const Json& record : document["recs"]) {
      const std::string id = record.value("id", "");
      if (record.value("type", "") == "project") projects_.push_back(id);
      if (record.contains("task")) todos_.push_back(id);
    }
  }

  // Runs `op`; true when it changed the vault and was adopted.
  bool run(const std::string& op, const Json& args) {
    const Json call = {{"opId", "t-" + std::to_string(tx_++)}, {"op", op}, {"args", args},
                       {"at", "2026-03-10T09:00:00"}, {"actor", {{"who", "mervo"}, {"device", "mac"}}}};
    Json prepared;
    try {
      prepared = engine_.call("engine.prepare", {{"call", call}, {"nowMs", 1773133200000.0}});
    } catch (const ops::OpError& e) {
      refusal_ = e.what();
      return false;  // refused: nothing changed
    }
    engine_.call("engine.adopt", Json::object());
    lastTx_ = call["opId"].get<std::string>();
    return prepared.value("changed", false);
  }

  // Areas with tags, a project in one with its own tags and a heading, and
  // todos with own tags, areas, headings, priorities, estimates and
  // prerequisites: what filters read beyond a todo's list facts.
  void organise() {
    ASSERT_TRUE(run("nuvra.area", {{"area", {{"id", "home"}, {"name", "Home"}, {"tags", {"Family"}}}}}));
    ASSERT_TRUE(run("nuvra.area", {{"area", {{"id", "work"}, {"name", "Work"}}}}));
    for (const std::string& project : projects_) {
      if (run("nuvra.projectOrganization", {{"id", project}, {"area", "home"}, {"tags", {"client"}}})) {
        organised_ = project;
        break;
      }
    }
    ASSERT_FALSE(organised_.empty());
    ASSERT_TRUE(run("nuvra.heading", {{"project", organised_}, {"id", "h1"}, {"title", "Plan"}}));
    int done = 0;
    for (std::size_t i = 0; i < todos_.size(); i += 5) {
      const std::string& id = todos_[i];
      switch (i / 5 % 5) {
        case 0:
          if (run("todo.move", {{"id", id}, {"project", organised_}})) {
            done += run("nuvra.taskOrganization", {{"id", id}, {"heading", "h1"}});
          }
          break;
        case 1: done += run("nuvra.taskOrganization", {{"id", id}, {"tags", {"Urgent", "errand"}}}); break;
        case 2: done += run("nuvra.taskOrganization", {{"id", id}, {"area", i % 2 ? "home" : "work"}}); break;
        case 3: done += run("nuvra.task", {{"id", id}, {"patch", {{"priority", i % 2 ? "high" : "low"}, {"estimate", 30}}}}); break;
        case 4: done += run("nuvra.dependency", {{"id", id}, {"prerequisite", todos_[i - 1]}}); break;
      }
    }
    EXPECT_GT(done, 15);
  }

  std::string pick(const std::vector<std::string>& ids) { return ids[random_() % ids.size()]; }
  std::string day(int from, int to) {
    const int offset = from + static_cast<int>(random_() % static_cast<unsigned>(to - from + 1));
    return "2026-03-" + std::string(offset + 10 < 10 ? "0" : "") + std::to_string(offset + 10);
  }

  Engine engine_;
  std::vector<std::string> projects_;
  std::vector<std::string> todos_;
  std::mt19937 random_{11};
  int tx_ = 0;
  std::string lastTx_;
  std::string organised_;  // the project with the heading
  std::string refusal_;    // the last refusal's message
};

TEST_F(DerivedViewsTest, PatchedAnswersEqualFreshOnesAfterEveryChange) {
  ASSERT_FALSE(todos_.empty());
  ASSERT_FALSE(projects_.empty());
  organise();
  if (HasFatalFailure()) return;
  // The organised project first: the heading filter names it.
  std::erase(projects_, organised_);
  projects_.insert(projects_.begin(), organised_);
  answers(engine_, projects_);  // the first state's memos, which later states patch
  int adopted = 0;
  int deltas = 0;
  const std::vector<Json> queries = listQueries(projects_);
  for (int step = 0; step < 126; ++step) {
    // The list the page shows: All every other step, the others in turn.
    const Json& shown = step % 2 == 0 ? queries.front() : queries[(step / 2) % queries.size()];
    const ListText before = listText(engine_, shown);
    const std::string id = pick(todos_);
    bool changed = false;
    const int round = step / 18;  // varies what the organising steps set
    switch (step % 18) {
      case 0: changed = run("todo.toggle", {{"id", id}}); break;
      case 1: changed = run("todo.plan", {{"id", id}, {"day", day(-3, 5)}}); break;
      case 2: changed = run("todo.plan", {{"id", id}, {"day", kToday}, {"time", "18:30"}}); break;
      case 3: changed = run("todo.unplan", {{"id", id}}); break;
      case 4: {
        const std::string fresh = "item:derived" + std::to_string(step);
        changed = run("todo.add", {{"id", fresh}, {"text", "Added in step " + std::to_string(step) + " tomorrow"}});
        if (changed) todos_.push_back(fresh);
        break;
      }
      case 5: changed = run("todo.edit", {{"id", id}, {"text", "Renamed " + std::to_string(step)}}); break;
      case 6: changed = run("todo.status", {{"id", id}, {"status", step % 2 ? "doing" : "waiting"}}); break;
      case 7: changed = run("todo.move", {{"id", id}, {"project", pick(projects_)}}); break;
      case 8: changed = run("nuvra.subtask", {{"ids", Json::array({id})}, {"parent", pick(todos_)}}); break;
      case 9: changed = !lastTx_.empty() && run("undo", {{"txId", lastTx_}}); break;
      case 10: changed = run("delete", {{"id", id}}); break;
      case 11: changed = run(step % 2 ? "page.archive" : "page.restore", {{"id", pick(projects_)}}); break;
      case 12: changed = run("todo.move", {{"id", id}, {"rank", "0" + std::to_string(step)}}); break;
      // What filters read: own tags and headings, and settings that change
      // inherited tags for todos whose records stay as they were.
      case 13:
        changed = run("nuvra.taskOrganization",
                      round % 3 ? Json{{"id", id}, {"tags", round % 2 ? Json::array({"Urgent"}) : Json::array()}}
                                : Json{{"id", id}, {"heading", round % 2 ? Json(nullptr) : Json("h1")}});
        break;
      case 14:
        changed = run("nuvra.projectOrganization",
                      {{"id", round % 3 ? organised_ : pick(projects_)},
                       {"tags", round % 2 ? Json::array({"client", "errand"}) : Json::array()},
                       {"area", round % 4 < 2 ? Json("work") : Json("home")}});
        break;
      case 15:
        changed = run("nuvra.area", {{"area", {{"id", "home"}, {"name", "Home"},
                                               {"tags", round % 2 ? Json::array({"Family"}) : Json::array({"Errand"})}}}});
        break;
      case 16:
        changed = run("nuvra.task", {{"id", id}, {"patch", {{"priority", round % 2 ? "normal" : "high"}, {"estimate", step}}}});
        break;
      case 17: changed = run("nuvra.dependency", {{"id", id}, {"prerequisite", pick(todos_)}}); break;
    }
    if (!changed) continue;
    ++adopted;
    Engine fresh;
    fresh.call("engine.open",
               {{"documentText", kernel::toJsonText(engine_.call("engine.snapshot", Json::object()))}});
    const ListText freshShown = listText(fresh, shown);
    deltas += checkDelta(engine_, shown, before, freshShown, "after step " + std::to_string(step));
    // A window of the patched answer is the first rows of the fresh one: a
    // window size from a table, and one that ends inside the list.
    const std::size_t count = Json::parse(freshShown.text)["count"].get<std::size_t>();
    const std::size_t sizes[] = {0, 1, 7, 40, count};
    checkWindow(engine_, shown, freshShown, sizes[step % std::size(sizes)], "after step " + std::to_string(step));
    checkWindow(engine_, shown, freshShown, count / 2 + static_cast<std::size_t>(step % 5), "after step " + std::to_string(step));
    ASSERT_EQ(answers(engine_, projects_), answers(fresh, projects_)) << "after step " << step;
  }
  EXPECT_GT(adopted, 70);
  EXPECT_EQ(deltas, adopted);
}

// Each kind of change a list shows, on each way of showing a list: the
// answer after it, written against the one before, stands for the fresh
// answer. A change of day is another list and is answered whole.
TEST_F(DerivedViewsTest, DeltasStandForFreshAnswersForEachKindOfChange) {
  ASSERT_GT(todos_.size(), 30u);
  organise();
  if (HasFatalFailure()) return;
  const std::string base = kernel::toJsonText(engine_.call("engine.snapshot", Json::object()));
  const std::vector<Json> lists = {
      {{"view", "all"}, {"today", kToday}},
      {{"view", "all"}, {"g", "status"}, {"today", kToday}},
      {{"view", "today"}, {"today", kToday}},
      {{"view", "upcoming"}, {"layout", "board"}, {"today", kToday}},
      {{"view", "all"}, {"f", "blocked:no"}, {"today", kToday}},
      {{"view", "project"}, {"key", organised_}, {"g", "heading"}, {"today", kToday}},
      {{"view", "all"}, {"g", "none"}, {"q", "e"}, {"today", kToday}}};
  // organise() made todos_[20] wait for todos_[19] and put todos_[0] under the heading.
  const std::vector<std::pair<std::string, std::pair<std::string, Json>>> changes = {
      {"reorder", {"todo.move", {{"id", todos_[3]}, {"rank", "Zz"}}}},
      {"insert", {"todo.add", {{"id", "item:inserted"}, {"text", "Inserted today"}}}},
      {"delete", {"delete", {{"id", todos_[7]}}}},
      {"move between groups", {"todo.move", {{"id", todos_[1]}, {"project", organised_}}}},
      {"plan into another day", {"todo.plan", {{"id", todos_[2]}, {"day", "2026-03-12"}}}},
      {"prerequisite finished", {"todo.toggle", {{"id", todos_[19]}}}},
      {"project renamed", {"page.rename", {{"id", organised_}, {"title", "Renamed project"}, {"addAlias", false}}}},
      {"heading renamed", {"nuvra.heading", {{"project", organised_}, {"id", "h1"}, {"title", "Later"}}}}};
  for (const auto& [name, change] : changes) {
    for (const Json& params : lists) {
      engine_.call("engine.open", {{"documentText", base}});
      const ListText before = listText(engine_, params);
      ASSERT_TRUE(run(change.first, change.second)) << name << ": " << refusal_;
      Engine fresh;
      fresh.call("engine.open",
                 {{"documentText", kernel::toJsonText(engine_.call("engine.snapshot", Json::object()))}});
      EXPECT_TRUE(checkDelta(engine_, params, before, listText(fresh, params), name)) << kernel::toJsonText(params);
    }
  }
  // The next day: another list, answered whole, and right.
  engine_.call("engine.open", {{"documentText", base}});
  const Json today = {{"view", "today"}, {"today", kToday}};
  const ListText before = listText(engine_, today);
  Json tomorrow = today;
  tomorrow["today"] = "2026-03-11";
  Engine fresh;
  fresh.call("engine.open", {{"documentText", base}});
  Json asked = tomorrow;
  asked["since"] = before.token;
  const ListText next = listText(engine_, asked);
  EXPECT_EQ(next.text, listText(fresh, tomorrow).text);
  EXPECT_FALSE(Json::parse(next.text).contains("since"));
}

// A run of changes, one after the other on the same engine, each checked on
// every way of cutting a list: a todo moves between groups, is completed and
// reopened, nested under another and taken out, put under a heading,
// deleted, added at the start and at the end of the order, planned into a
// group the list did not have and for this evening; a project rename
// changes every group of it. After each, the whole answer, the answer since
// the previous one and windows of it equal a fresh engine's.
TEST_F(DerivedViewsTest, ListsAfterEachChangeInARunEqualFreshOnes) {
  ASSERT_GT(todos_.size(), 60u);
  organise();
  if (HasFatalFailure()) return;
  const std::vector<Json> lists = {
      {{"view", "all"}, {"today", kToday}},
      {{"view", "all"}, {"g", "status"}, {"today", kToday}},
      {{"view", "all"}, {"g", "none"}, {"s", "title"}, {"today", kToday}},
      {{"view", "all"}, {"g", "day"}, {"s", "-created"}, {"today", kToday}},
      {{"view", "today"}, {"today", kToday}},
      {{"view", "today"}, {"g", "project"}, {"today", kToday}},
      {{"view", "upcoming"}, {"today", kToday}},
      {{"view", "upcoming"}, {"layout", "board"}, {"today", kToday}},
      {{"view", "done"}, {"today", kToday}},
      {{"view", "project"}, {"key", organised_}, {"g", "heading"}, {"today", kToday}},
      {{"view", "all"}, {"q", "e"}, {"today", kToday}},
      {{"view", "all"}, {"f", "day:today"}, {"today", kToday}}};
  const std::string& moved = todos_[1];
  const std::vector<std::pair<std::string, std::pair<std::string, Json>>> changes = {
      {"move between projects", {"todo.move", {{"id", moved}, {"project", organised_}}}},
      {"complete", {"todo.toggle", {{"id", todos_[9]}}}},
      {"reopen", {"todo.toggle", {{"id", todos_[9]}}}},
      {"complete another", {"todo.toggle", {{"id", todos_[12]}}}},
      {"nest under a later todo", {"nuvra.subtask", {{"ids", Json::array({todos_[3]})}, {"parent", todos_[40]}}}},
      {"nest a second level", {"nuvra.subtask", {{"ids", Json::array({todos_[41]})}, {"parent", todos_[3]}}}},
      {"take out of its parent", {"nuvra.subtask", {{"ids", Json::array({todos_[3]})}, {"parent", nullptr}}}},
      {"under the heading", {"nuvra.taskOrganization", {{"id", moved}, {"heading", "h1"}}}},
      {"off the heading", {"nuvra.taskOrganization", {{"id", moved}, {"heading", nullptr}}}},
      {"move back", {"todo.move", {{"id", moved}, {"project", projects_.back()}}}},
      {"delete", {"delete", {{"id", todos_[14]}}}},
      {"add", {"todo.add", {{"id", "item:first"}, {"text", "First of all today"}}}},
      {"to the start", {"todo.move", {{"id", "item:first"}, {"rank", "Y001"}}}},
      {"add another", {"todo.add", {{"id", "item:last"}, {"text", "Last of all"}}}},
      {"to the end", {"todo.move", {{"id", "item:last"}, {"rank", "c000"}}}},
      {"plan far ahead", {"todo.plan", {{"id", todos_[16]}, {"day", "2026-09-02"}}}},
      {"plan with a time", {"todo.plan", {{"id", todos_[17]}, {"day", "2026-03-11"}, {"time", "07:15"}}}},
      {"plan overdue", {"todo.plan", {{"id", todos_[18]}, {"day", "2026-02-27"}}}},
      {"this evening", {"nuvra.bucket", {{"id", "item:first"}, {"target", "evening"}}}},
      {"unplan", {"todo.unplan", {{"id", todos_[17]}}}},
      {"waiting", {"todo.status", {{"id", todos_[22]}, {"status", "waiting"}}}},
      {"renamed", {"todo.edit", {{"id", todos_[23]}, {"text", "Aaa renamed first by title"}}}},
      {"project renamed", {"page.rename", {{"id", organised_}, {"title", "Zz project"}, {"addAlias", false}}}},
      {"after the rename", {"todo.move", {{"id", todos_[24]}, {"project", organised_}}}}};
  // Every list is read before each change, so each state's lists are
  // patched from the previous state's; the page's list (the one read last)
  // is also asked since its answer before the change.
  const auto readAll = [&] {
    for (const Json& params : lists) listText(engine_, params);
  };
  readAll();
  std::size_t step = 0;
  for (const auto& [name, change] : changes) {
    const Json& shown = lists[step % lists.size()];
    const ListText before = listText(engine_, shown);
    ASSERT_TRUE(run(change.first, change.second)) << name << ": " << refusal_;
    Engine fresh;
    fresh.call("engine.open", {{"documentText", kernel::toJsonText(engine_.call("engine.snapshot", Json::object()))}});
    EXPECT_TRUE(checkDelta(engine_, shown, before, listText(fresh, shown), name));
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const Json& params = lists[i];
      const ListText expected = listText(fresh, params);
      const std::string where = name + " " + kernel::toJsonText(params);
      EXPECT_EQ(listText(engine_, params).text, expected.text) << where;
      const std::size_t count = Json::parse(expected.text)["count"].get<std::size_t>();
      checkWindow(engine_, params, expected, (step + i) % 3 == 0 ? 1 : count / 2, where);
    }
    readAll();
    ++step;
  }
}

// Windows of every size over lists whose rows nest: subtasks listed before
// their parent, a subtask of a subtask, a branch across two groups. Each
// window holds the first rows as drawn, every kept subtask with its parent,
// and says whether it left rows out; a malformed window is refused.
TEST_F(DerivedViewsTest, WindowsKeepTheFirstDrawnRowsWithTheirParents) {
  ASSERT_GT(todos_.size(), 60u);
  organise();
  if (HasFatalFailure()) return;
  // Late todos under an early one, one of them with its own subtask, and an
  // early todo under a late one.
  ASSERT_TRUE(run("nuvra.subtask", {{"ids", Json::array({todos_[50], todos_[41], todos_[33]})}, {"parent", todos_[2]}}))
      << refusal_;
  ASSERT_TRUE(run("nuvra.subtask", {{"ids", Json::array({todos_[44]})}, {"parent", todos_[41]}})) << refusal_;
  ASSERT_TRUE(run("nuvra.subtask", {{"ids", Json::array({todos_[4], todos_[6]})}, {"parent", todos_[57]}})) << refusal_;
  ASSERT_TRUE(run("nuvra.subtask", {{"ids", Json::array({todos_[8]})}, {"parent", todos_[4]}})) << refusal_;
  Engine fresh;
  fresh.call("engine.open", {{"documentText", kernel::toJsonText(engine_.call("engine.snapshot", Json::object()))}});
  const std::vector<Json> lists = {
      {{"view", "all"}, {"today", kToday}},
      {{"view", "all"}, {"g", "none"}, {"s", "-title"}, {"today", kToday}},
      {{"view", "all"}, {"g", "status"}, {"today", kToday}},
      {{"view", "upcoming"}, {"layout", "board"}, {"today", kToday}},
      {{"view", "all"}, {"f", "-tag:none"}, {"q", "e"}, {"today", kToday}}};
  int nested = 0;  // windows that kept a subtask
  int cut = 0;     // windows that left out a subtask of a row they kept
  for (const Json& params : lists) {
    const ListText full = listText(fresh, params);
    const Json whole = Json::parse(full.text);
    const std::size_t count = whole["count"].get<std::size_t>();
    ASSERT_GT(count, 10u) << kernel::toJsonText(params);
    std::vector<std::size_t> sizes;
    for (std::size_t rows = 0; rows <= count + 1; ++rows) sizes.push_back(rows);
    sizes.push_back(std::numeric_limits<std::uint64_t>::max());
    for (const std::size_t rows : sizes) {
      const std::string where = kernel::toJsonText(params) + " window " + std::to_string(rows);
      checkWindow(engine_, params, full, rows, where);
      const Json window = Json::parse(listText(engine_, windowed(params, rows)).text);
      ASSERT_EQ(window["groups"].size(), whole["groups"].size()) << where;
      std::size_t kept = 0;
      for (std::size_t g = 0; g < window["groups"].size(); ++g) {
        const Json& group = window["groups"][g];
        const Json& all = whole["groups"][g];
        EXPECT_EQ(group["count"], all["count"]) << where;
        std::set<std::string> ids;
        std::set<std::string> allIds;
        for (const Json& row : group["rows"]) ids.insert(row["id"].get<std::string>());
        for (const Json& row : all["rows"]) allIds.insert(row["id"].get<std::string>());
        kept += ids.size();
        for (const Json& row : group["rows"]) {
          const Json parent = row.value("parentTask", Json());
          if (!parent.is_string() || allIds.count(parent.get<std::string>()) == 0) continue;
          ++nested;
          EXPECT_EQ(ids.count(parent.get<std::string>()), 1u) << where << ": " << row["id"] << " without its parent";
        }
        for (const Json& row : all["rows"]) {
          const Json parent = row.value("parentTask", Json());
          if (parent.is_string() && ids.count(parent.get<std::string>()) && !ids.count(row["id"].get<std::string>())) {
            ++cut;
          }
        }
      }
      EXPECT_EQ(kept, std::min<std::size_t>(rows, count)) << where;
      EXPECT_EQ(window["partial"], rows < count) << where;
    }
  }
  EXPECT_GT(nested, 0);
  EXPECT_GT(cut, 0);
  // Without a window, no `partial`: the answer is the one it always was.
  EXPECT_FALSE(Json::parse(listText(engine_, lists.front()).text).contains("partial"));

  for (const Json& window : {Json(5), Json("rows"), Json::object(), Json{{"rows", -1}}, Json{{"rows", "3"}},
                             Json{{"rows", 2.5}}, Json{{"rows", nullptr}}}) {
    Json params = lists.front();
    params["window"] = window;
    try {
      engine_.call("todos.list", params);
      ADD_FAILURE() << "accepted window " << kernel::toJsonText(window);
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.field(), "window") << kernel::toJsonText(window);
    }
  }
}

// A vault just opened answers its first windows from list facts read off the
// records, building the views of the answered rows only; the answers must be
// those of an engine that has built every todo's view and answered every
// list whole first, on the vault as opened and after changes of each kind.
TEST_F(DerivedViewsTest, FirstWindowsAfterAnOpenEqualThoseOfAnEngineThatBuiltEveryView) {
  ASSERT_FALSE(todos_.empty());
  organise();
  if (HasFatalFailure()) return;
  std::erase(projects_, organised_);
  projects_.insert(projects_.begin(), organised_);
  const auto compare = [this](const std::string& where) {
    const std::string text = kernel::toJsonText(engine_.call("engine.snapshot", Json::object()));
    Engine eager;
    eager.call("engine.open", {{"documentText", text}});
    Json all = Json::array();
    for (const std::string& id : todos_) all.push_back(id);
    eager.call("todos.rowFacts", {{"ids", all}, {"today", kToday}, {"now", "2026-03-10T09:00:00"}});
    answers(eager, projects_);
    Engine lazy;
    lazy.call("engine.open", {{"documentText", text}});
    const std::vector<std::string> expected = firstWindows(eager, projects_);
    const std::vector<std::string> got = firstWindows(lazy, projects_);
    ASSERT_EQ(got.size(), expected.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << where << " answer " << i;
    // The lazily opened engine then answers every list whole as the other does.
    EXPECT_EQ(answers(lazy, projects_), answers(eager, projects_)) << where;
  };
  compare("as organised");
  const struct {
    const char* op;
    Json args;
  } changes[] = {
      {"todo.toggle", {{"id", todos_[1]}}},
      {"todo.plan", {{"id", todos_[2]}, {"day", kToday}, {"time", "18:30"}}},
      {"todo.status", {{"id", todos_[3]}, {"status", "waiting"}}},
      {"todo.move", {{"id", todos_[4]}, {"project", projects_.back()}}},
      {"nuvra.subtask", {{"ids", Json::array({todos_[6]})}, {"parent", todos_[7]}}},
      {"todo.add", {{"id", "item:firstwindow"}, {"text", "Added after the open tomorrow #errand"}}},
      {"delete", {{"id", todos_[8]}}},
      {"page.archive", {{"id", projects_.back()}}},
  };
  for (const auto& change : changes) {
    if (!run(change.op, change.args)) continue;
    compare(std::string("after ") + change.op);
  }
}

}  // namespace
}  // namespace nuvra::engine
