#include "core/engine/vault_session.h"

#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/kernel/op_error.h"
#include "core/ops/tx_context.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

// Operations of the test: rename a record, set a body, do nothing.
void defineTestOps(ops::OpRegistry& registry) {
  ops::OpDef rename;
  rename.name = "test.rename";
  rename.label = "Rename";
  rename.undoable = true;
  rename.roles = {"web"};
  rename.exec = [](ops::TxContext& ctx, const Json& args) {
    std::string id = args.at("id").get<std::string>();
    ctx.patch(id, {{"title", args.at("title")}});
    ctx.log("renamed", id, args.at("title").get<std::string>());
    return Json{{"toast", {{"text", "Renamed"}, {"undo", true}}}};
  };
  registry.defineOp(rename);
  ops::OpDef note;
  note.name = "test.note";
  note.label = "Note";
  note.roles = {"web"};
  note.exec = [](ops::TxContext& ctx, const Json& args) {
    ctx.create({{"id", args.at("id")}, {"type", "item"}, {"slug", args.at("id")}, {"title", "Note"},
                {"body", {{"folder", "folder:notes-inbox"}}}});
    ctx.setBody(args.at("id").get<std::string>(), args.at("text").get<std::string>());
    return Json();
  };
  registry.defineOp(note);
  ops::OpDef nothing;
  nothing.name = "test.nothing";
  nothing.label = "Nothing";
  nothing.roles = {"web"};
  nothing.exec = [](ops::TxContext&, const Json&) { return Json(); };
  registry.defineOp(nothing);
}

ops::Call call(const std::string& op, Json args, const std::string& txId = "tx-1") {
  ops::Call c;
  c.opId = txId;
  c.op = op;
  c.args = std::move(args);
  c.at = "2026-12-16T09:00:00";
  c.actor = {"mervo", "desk"};
  return c;
}

class VaultSessionTest : public ::testing::Test {
 protected:
  VaultSessionTest() { defineTestOps(registry_); }

  VaultSession open(DocumentChecks checks = {}) { return VaultSession(vault::defaultDocument(), registry_, checks); }

  ops::OpRegistry registry_;
};

TEST_F(VaultSessionTest, PreparesTheNextDocumentAndAdoptsItOnlyWhenAsked) {
  VaultSession session = open();
  StateHandle before = session.handle();
  const auto& prepared = session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Ana"}}), 0, {});
  EXPECT_TRUE(prepared.changed);
  ASSERT_NE(session.preparedDocument(), nullptr);
  Json next = Json::parse(*session.preparedDocument());
  EXPECT_EQ(next["meta"]["rev"], 1);
  EXPECT_EQ(next["meta"]["writes"], 1);
  EXPECT_EQ(next["recs"].size(), vault::defaultDocument()["recs"].size());
  EXPECT_EQ(next["recs"][14]["title"], "Ana");
  EXPECT_EQ(next["recs"][14]["updatedBy"], "mervo@desk");
  EXPECT_EQ(next["activity"].size(), 1u);
  EXPECT_EQ(session.handle().serial, before.serial);
  EXPECT_EQ(session.state()->record("person:me")->at("title"), "Me");

  StateHandle after = session.adopt();
  EXPECT_EQ(after.serial, before.serial + 1);
  EXPECT_EQ(after.rev, 1);
  EXPECT_EQ(session.state()->record("person:me")->at("title"), "Ana");
  ASSERT_NE(session.journal("tx-1"), nullptr);
  EXPECT_EQ(session.snapshot().dump(), next.dump());
}

TEST_F(VaultSessionTest, DiscardKeepsTheSavedDocumentAndItsActivity) {
  VaultSession session = open();
  session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Ana"}}), 0, {});
  session.discard();
  EXPECT_EQ(session.preparedDocument(), nullptr);
  EXPECT_EQ(session.journal("tx-1"), nullptr);
  session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Bor"}}, "tx-2"), 0, {});
  Json next = Json::parse(*session.preparedDocument());
  EXPECT_EQ(next["activity"].size(), 1u);
  EXPECT_EQ(next["activity"][0]["text"], "Bor");
  EXPECT_EQ(next["meta"]["writes"], 1);
}

TEST_F(VaultSessionTest, AnOperationThatChangesNothingWritesNothingButIsJournaled) {
  VaultSession session = open();
  StateHandle before = session.handle();
  EXPECT_FALSE(session.prepare(call("test.nothing", Json::object()), 0, {}).changed);
  EXPECT_EQ(session.preparedDocument(), nullptr);
  EXPECT_EQ(session.adopt().serial, before.serial);
  EXPECT_NE(session.journal("tx-1"), nullptr);
  EXPECT_EQ(session.snapshot()["meta"]["writes"], 0);
}

TEST_F(VaultSessionTest, ARefusedRecordLeavesNothingPrepared) {
  DocumentChecks checks;
  checks.record = [](const Json& record) {
    return record.value("title", Json()) == "Bad" ? std::string("Invalid record: title: bad") : std::string();
  };
  VaultSession session = open(checks);
  kernel::StatePtr state = session.state();
  try {
    session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Bad"}}), 0, {});
    FAIL() << "expected a refusal";
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.message(), "Invalid record: title: bad");
  }
  EXPECT_EQ(session.state(), state);
  EXPECT_EQ(session.preparedDocument(), nullptr);
  EXPECT_NO_THROW(session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Good"}}), 0, {}));
}

TEST_F(VaultSessionTest, WholeDocumentRulesRunOnEveryChange) {
  DocumentChecks checks;
  checks.whole = [](const kernel::State& state) {
    if (state.record("person:me")->at("title") == "Loop") ops::invalid("A todo can't be its own subtask");
  };
  VaultSession session = open(checks);
  EXPECT_THROW(session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Loop"}}), 0, {}), ops::OpError);
}

TEST_F(VaultSessionTest, RefusesADocumentOverTheSizeLimit) {
  VaultSession session = open();
  std::string text(490000, 'x');
  for (int i = 0; i < 10; ++i) {
    std::string id = "item:n" + std::to_string(i);
    session.prepare(call("test.note", {{"id", id}, {"text", text}}, "tx-" + std::to_string(i)), 0, {});
    session.adopt();
  }
  try {
    session.prepare(call("test.note", {{"id", "item:n10"}, {"text", text}}, "tx-last"), 0, {});
    FAIL() << "expected the size limit";
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.message(), "Vault is full. Export a backup before removing items.");
  }
  EXPECT_EQ(session.loadBody("item:n9").size(), text.size());
  EXPECT_EQ(session.loadBody("item:n10"), "");
}

TEST_F(VaultSessionTest, ASecondPrepareBeforeAdoptIsAProgrammingError) {
  VaultSession session = open();
  session.prepare(call("test.nothing", Json::object()), 0, {});
  EXPECT_THROW(session.prepare(call("test.nothing", Json::object(), "tx-2"), 0, {}), std::logic_error);
}

TEST_F(VaultSessionTest, ActivityOfASubjectNewestFirstAtMostTen) {
  VaultSession session = open();
  for (int i = 0; i < 12; ++i) {
    session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "T" + std::to_string(i)}}, "tx-" + std::to_string(i)), 0, {});
    session.adopt();
  }
  std::vector<Json> lines = session.activity("person:me");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front()["text"], "T11");
  EXPECT_EQ(lines.back()["text"], "T2");
  EXPECT_TRUE(session.activity("settings:main").empty());
}

TEST_F(VaultSessionTest, PreferencesReplaceTheWholeObject) {
  VaultSession session = open();
  session.preparePrefs({{"theme", "light"}});
  session.adopt();
  session.preparePrefs({{"nuvra.focus", true}});
  session.adopt();
  EXPECT_EQ(session.snapshot()["prefs"].dump(), R"({"nuvra.focus":true})");
  EXPECT_EQ(session.snapshot()["meta"]["writes"], 0);
  EXPECT_THROW(session.preparePrefs(Json::array()), ops::OpError);
}

Json respond(Engine& engine, const Json& request) { return Json::parse(engine.handle(request.dump())); }

TEST(EngineSessionMethods, RefuseWhileNoVaultIsOpen) {
  Engine engine;
  Json response = respond(engine, {{"id", 1}, {"method", "engine.adopt"}});
  EXPECT_EQ(response["error"]["code"], "locked");
  EXPECT_EQ(response["error"]["message"], "Vault is locked");
}

TEST(EngineSessionMethods, OpenALegacyDocument) {
  Engine engine;
  Json legacy = {{"version", 1},
                 {"items", {{{"id", "7"}, {"done", true}, {"title", "Buy milk"}, {"body", ""}, {"date", ""},
                             {"end", ""}, {"folder", ""}, {"updated", "2026-03-14T10:30:00Z"}}}}};
  Json response = respond(engine, {{"id", 1}, {"method", "engine.open"},
                                   {"params", {{"documentText", legacy.dump()}, {"offsetMinutes", 60}}}});
  ASSERT_TRUE(response.contains("result")) << response.dump();
  EXPECT_EQ(response["result"]["legacy"], true);
  Json snapshot = respond(engine, {{"id", 2}, {"method", "engine.snapshot"}})["result"];
  EXPECT_EQ(snapshot["recs"].back()["slug"], "buy-milk-7");
  EXPECT_EQ(snapshot["recs"].back()["task"]["status"], "done");
}

TEST(EngineSessionMethods, RefuseABrokenDocument) {
  Engine engine;
  for (const char* text : {"{", "[]", R"({"version":2,"recs":{}})", R"({"version":3})"}) {
    Json response = respond(engine, {{"id", 1}, {"method", "engine.open"}, {"params", {{"documentText", text}}}});
    EXPECT_EQ(response["error"]["code"], "invalid") << text;
  }
}

}  // namespace
}  // namespace nuvra::engine
