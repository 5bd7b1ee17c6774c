/*
 * Tests VaultSession's prepare, adopt and discard order on the default document, using test
 * operations that rename, create a note, set or clear a body, drop a record or do nothing. They
 * compare a batch with the same calls prepared and adopted one at a time. They check that every
 * incrementally built document equals the canonical full text of its state, and they cover the
 * size limit, activity lookup and preferences. The last tests send JSON requests through
 * Engine::handle.
 */
#include "core/engine/vault_session.h"

#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/kernel/json_parse.h"
#include "core/kernel/json_text.h"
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
  // Rename patches the title and logs one activity line whose text is the new title; the activity
  // tests rely on that text.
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
    // Note creates the record and its body in one call, so the check sees the body's record
    // present.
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
  ops::OpDef drop;
  drop.name = "test.drop";
  drop.label = "Drop";
  drop.roles = {"web"};
  drop.exec = [](ops::TxContext& ctx, const Json& args) {
    ctx.remove(args.at("id").get<std::string>());
    return Json();
  };
  registry.defineOp(drop);
  ops::OpDef body;
  body.name = "test.body";
  body.label = "Body";
  body.roles = {"web"};
  body.exec = [](ops::TxContext& ctx, const Json& args) {
    const Json& text = args.at("text");
    // A null text clears the body instead of setting it.
    ctx.setBody(args.at("id").get<std::string>(),
                text.is_null() ? std::nullopt : std::optional<std::string>(text.get<std::string>()));
    return Json();
  };
  registry.defineOp(body);
}

// The txId is used as the call's opId and is the key the tests look up in the journal; every call
// gets the same time and actor.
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
  // The asserts below expect the renamed person:me record at index 14 of the default records.
  const auto& prepared = session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Ana"}}), 0, {});
  EXPECT_TRUE(prepared.changed);
  ASSERT_NE(session.preparedDocument(), nullptr);
  Json next = Json::parse(*session.preparedDocument());
  EXPECT_EQ(next["meta"]["rev"], 1);
  EXPECT_EQ(next["meta"]["writes"], 1);
  EXPECT_EQ(next["recs"].size(), vault::defaultDocument()["recs"].size());
  EXPECT_EQ(next["recs"][14]["title"], "Ana");
  // updatedBy is expected to be the actor's two parts joined by '@'.
  EXPECT_EQ(next["recs"][14]["updatedBy"], "mervo@desk");
  EXPECT_EQ(next["activity"].size(), 1u);
  // Before adopt(), the serial and the current state are those of the saved document.
  EXPECT_EQ(session.handle().serial, before.serial);
  EXPECT_EQ(session.state()->record("person:me")->at("title"), "Me");

  StateHandle after = session.adopt();
  EXPECT_EQ(after.serial, before.serial + 1);
  EXPECT_EQ(after.rev, 1);
  EXPECT_EQ(session.state()->record("person:me")->at("title"), "Ana");
  ASSERT_NE(session.journal("tx-1"), nullptr);
  // The adopted snapshot parses to exactly the prepared text.
  EXPECT_EQ(session.snapshot().dump(), next.dump());
}

TEST_F(VaultSessionTest, DiscardKeepsTheSavedDocumentAndItsActivity) {
  VaultSession session = open();
  session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Ana"}}), 0, {});
  session.discard();
  EXPECT_EQ(session.preparedDocument(), nullptr);
  EXPECT_EQ(session.journal("tx-1"), nullptr);
  // After the discard, the next document carries only its own activity line and writes 1, because
  // buildNext truncates the lines of the dropped change.
  session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Bor"}}, "tx-2"), 0, {});
  Json next = Json::parse(*session.preparedDocument());
  EXPECT_EQ(next["activity"].size(), 1u);
  EXPECT_EQ(next["activity"][0]["text"], "Bor");
  EXPECT_EQ(next["meta"]["writes"], 1);
}

TEST_F(VaultSessionTest, AnOperationThatChangesNothingWritesNothingButIsJournaled) {
  VaultSession session = open();
  StateHandle before = session.handle();
  // A change-free call builds no document; adopt() keeps the serial and leaves writes at 0, but
  // still journals the call.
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
    // The refusal comes from the record check during the next document's build, so prepare throws.
    session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Bad"}}), 0, {});
    FAIL() << "expected a refusal";
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.message(), "Invalid record: title: bad");
  }
  // The state pointer is unchanged and nothing is pending.
  EXPECT_EQ(session.state(), state);
  EXPECT_EQ(session.preparedDocument(), nullptr);
  // A new prepare succeeds only because the session is idle again.
  EXPECT_NO_THROW(session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Good"}}), 0, {}));
}

TEST_F(VaultSessionTest, WholeDocumentRulesRunOnEveryChange) {
  DocumentChecks checks;
  checks.whole = [](const kernel::State& state) {
    // The whole-state check throws its own refusal, which prepare passes on.
    if (state.record("person:me")->at("title") == "Loop") ops::invalid("A todo can't be its own subtask");
  };
  VaultSession session = open(checks);
  EXPECT_THROW(session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "Loop"}}), 0, {}), ops::OpError);
}

TEST_F(VaultSessionTest, ABatchRunsEachCallOnTheStateBeforeItAndWritesOneDocument) {
  VaultSession single = open();
  VaultSession batched = open();
  // tx-2 names a missing record and is refused; tx-3 changes nothing.
  const std::vector<ops::Call> calls = {
      call("test.rename", {{"id", "person:me"}, {"title", "Ana"}}, "tx-1"),
      call("test.rename", {{"id", "no:such"}, {"title", "Gone"}}, "tx-2"),
      call("test.nothing", Json::object(), "tx-3"),
      call("test.rename", {{"id", "person:me"}, {"title", "Bor"}}, "tx-4"),
      call("test.note", {{"id", "item:n"}, {"text", "Body"}}, "tx-5"),
  };
  // Refused calls are skipped; every other call is adopted, so the three changing calls give
  // writes 3 against the batch's single write.
  for (const ops::Call& one : calls) {
    try {
      single.prepare(one, 0, {});
    } catch (const ops::OpError&) {
      continue;
    }
    single.adopt();
  }
  const kernel::StatePtr before = batched.state();
  const auto& prepared = batched.prepareBatch(calls, 0, {});
  ASSERT_EQ(prepared.steps.size(), calls.size());
  EXPECT_TRUE(prepared.changed);
  EXPECT_TRUE(prepared.steps[0].result && !prepared.steps[0].error);
  ASSERT_TRUE(prepared.steps[1].error);
  EXPECT_FALSE(prepared.steps[1].result);
  EXPECT_TRUE(prepared.steps[2].result && prepared.steps[2].result->changes.empty());
  // Nothing is current before the adopt.
  EXPECT_EQ(batched.state(), before);
  EXPECT_EQ(batched.journal("tx-1"), nullptr);
  batched.adopt();

  Json one = single.snapshot();
  Json all = batched.snapshot();
  EXPECT_EQ(one["meta"]["writes"], 3);
  EXPECT_EQ(all["meta"]["writes"], 1);
  one["meta"].erase("writes");
  all["meta"].erase("writes");
  // Apart from writes, the two snapshots are identical byte for byte.
  EXPECT_EQ(all.dump(), one.dump());
  for (const char* txId : {"tx-1", "tx-3", "tx-4", "tx-5"}) EXPECT_NE(batched.journal(txId), nullptr) << txId;
  // The refused step is not journaled.
  EXPECT_EQ(batched.journal("tx-2"), nullptr);
  // The adopted state counts its changes from the state before the batch, so
  // views cached for that state are patched rather than built again.
  std::vector<std::string> touched;
  for (const kernel::RecordDelta& delta : batched.state()->recordDeltas()) touched.push_back(delta.id);
  EXPECT_EQ(touched, (std::vector<std::string>{"person:me", "item:n"}));
}

TEST_F(VaultSessionTest, ABatchWhoseDocumentIsRefusedLeavesNothingPrepared) {
  DocumentChecks checks;
  checks.record = [](const Json& record) {
    return record.value("title", Json()) == "Bad" ? std::string("Invalid record: title: bad") : std::string();
  };
  VaultSession session = open(checks);
  const kernel::StatePtr state = session.state();
  // The second call's refused title sinks the whole batch, the valid first call included.
  EXPECT_THROW(session.prepareBatch({call("test.rename", {{"id", "person:me"}, {"title", "Good"}}, "tx-1"),
                                     call("test.rename", {{"id", "person:me"}, {"title", "Bad"}}, "tx-2")},
                                    0, {}),
               ops::OpError);
  EXPECT_EQ(session.state(), state);
  EXPECT_EQ(session.preparedDocument(), nullptr);
  // The session is idle after the refused batch, so a new batch can be prepared.
  EXPECT_NO_THROW(session.prepareBatch({call("test.rename", {{"id", "person:me"}, {"title", "Good"}}, "tx-3")}, 0, {}));
}

// Every prepared document is the text a full serialisation of its state
// writes, however the saved text it was copied from came about.
TEST_F(VaultSessionTest, EveryNextDocumentIsTheFullSerialisationOfItsState) {
  VaultSession session = open();
  // The canonical text of what it holds (what it holds is compared with the
  // adopted state below).
  const auto expectFull = [](const std::string& text) { EXPECT_EQ(text, kernel::toJsonText(kernel::parseJson(text))); };
  struct Step {
    const char* op;
    Json args;
    bool adopt;
  };
  // The steps cover discarded changes, a longer body, a record dropped and added again at the end
  // (out of its saved order), a cleared body, escaped characters and a discarded drop.
  const std::vector<Step> steps = {
      {"test.rename", {{"id", "person:me"}, {"title", "Ana"}}, true},
      {"test.note", {{"id", "item:a"}, {"text", "First"}}, true},
      {"test.note", {{"id", "item:b"}, {"text", "Second"}}, true},
      {"test.rename", {{"id", "item:a"}, {"title", "Changed and dropped"}}, false},
      {"test.body", {{"id", "item:a"}, {"text", "First, longer"}}, true},
      {"test.drop", {{"id", "item:a"}}, true},
      {"test.note", {{"id", "item:a"}, {"text", "Back at the end"}}, true},
      {"test.body", {{"id", "item:b"}, {"text", nullptr}}, true},
      {"test.rename", {{"id", "item:b"}, {"title", "Quote \" and \u00e9"}}, true},
      {"test.drop", {{"id", "item:b"}}, false},
      {"test.nothing", Json::object(), true},
      {"test.rename", {{"id", "person:me"}, {"title", "Bor"}}, true},
  };
  int tx = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.op) + " " + step.args.dump());
    const auto& prepared = session.prepare(call(step.op, step.args, "tx-" + std::to_string(++tx)), 0, {});
    if (prepared.changed) {
      ASSERT_NE(session.preparedDocument(), nullptr);
      const std::string text = *session.preparedDocument();
      expectFull(text);
      const Json parsed = kernel::parseJson(text);
      if (step.adopt) {
        session.adopt();
        // The adopted state's records and bodies, in order, are the document's.
        std::vector<std::string> ids;
        session.state()->recs().forEach([&](const std::string& id, const kernel::RecordPtr& record) {
          ASSERT_LT(ids.size(), parsed["recs"].size());
          EXPECT_EQ(parsed["recs"][ids.size()], *record) << id;
          ids.push_back(id);
        });
        EXPECT_EQ(ids.size(), parsed["recs"].size());
        std::size_t bodies = 0;
        session.state()->bodies().forEach([&](const std::string& id, const kernel::BodyPtr& body) {
          ASSERT_LT(bodies, parsed["bodies"].size());
          EXPECT_EQ(parsed["bodies"][bodies], Json::array({id, body->text}));
          ++bodies;
        });
        EXPECT_EQ(bodies, parsed["bodies"].size());
        EXPECT_EQ(session.snapshot().dump(), parsed.dump());
      } else {
        session.discard();
      }
    } else {
      // A change-free prepare is adopted too, so the session is idle for preparePrefs below.
      session.adopt();
    }
    // After each step, a prefs-only document must also be the full serialisation; it is discarded
    // so the saved state stays as the step left it.
    session.preparePrefs({{"round", tx}});
    expectFull(*session.preparedDocument());
    EXPECT_EQ(kernel::parseJson(*session.preparedDocument())["prefs"]["round"], tx);
    session.discard();
  }
  // A session opened on the final text writes the same bytes from scratch.
  VaultSession fresh(kernel::parseJson(kernel::toJsonText(session.snapshot())), registry_, {});
  fresh.preparePrefs(session.prefs());
  EXPECT_EQ(*fresh.preparedDocument(), kernel::toJsonText(session.snapshot()));
}

TEST_F(VaultSessionTest, RefusesADocumentOverTheSizeLimit) {
  VaultSession session = open();
  // The test expects ten bodies of 490000 bytes to fit and an eleventh to exceed
  // vault::kMaxDocumentBytes.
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
  // The refused note left the earlier bodies in place and added none.
  EXPECT_EQ(session.loadBody("item:n9").size(), text.size());
  EXPECT_EQ(session.loadBody("item:n10"), "");
}

TEST_F(VaultSessionTest, ASecondPrepareBeforeAdoptIsAProgrammingError) {
  VaultSession session = open();
  session.prepare(call("test.nothing", Json::object()), 0, {});
  // A misuse of the order throws std::logic_error, not OpError.
  EXPECT_THROW(session.prepare(call("test.nothing", Json::object(), "tx-2"), 0, {}), std::logic_error);
}

TEST_F(VaultSessionTest, ActivityOfASubjectNewestFirstAtMostTen) {
  VaultSession session = open();
  // Twelve renames log twelve lines, so the default limit of 10 returns T11 down to T2.
  for (int i = 0; i < 12; ++i) {
    session.prepare(call("test.rename", {{"id", "person:me"}, {"title", "T" + std::to_string(i)}}, "tx-" + std::to_string(i)), 0, {});
    session.adopt();
  }
  std::vector<Json> lines = session.activity("person:me");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front()["text"], "T11");
  EXPECT_EQ(lines.back()["text"], "T2");
  // No activity line has this subject.
  EXPECT_TRUE(session.activity("settings:main").empty());
}

TEST_F(VaultSessionTest, PreferencesReplaceTheWholeObject) {
  VaultSession session = open();
  session.preparePrefs({{"theme", "light"}});
  session.adopt();
  session.preparePrefs({{"nuvra.focus", true}});
  session.adopt();
  // The second object replaces the first whole, and prefs-only changes leave writes at 0.
  EXPECT_EQ(session.snapshot()["prefs"].dump(), R"({"nuvra.focus":true})");
  EXPECT_EQ(session.snapshot()["meta"]["writes"], 0);
  EXPECT_THROW(session.preparePrefs(Json::array()), ops::OpError);
}

Json respond(Engine& engine, const Json& request) { return Json::parse(engine.handle(request.dump())); }

TEST(EngineSessionMethods, RefuseWhileNoVaultIsOpen) {
  Engine engine;
  // Without an open vault, the engine answers with the locked error.
  Json response = respond(engine, {{"id", 1}, {"method", "engine.adopt"}});
  EXPECT_EQ(response["error"]["code"], "locked");
  EXPECT_EQ(response["error"]["message"], "Vault is locked");
}

TEST(EngineSessionMethods, OpenALegacyDocument) {
  Engine engine;
  Json legacy = {{"version", 1},
                 {"items", {{{"id", "7"}, {"done", true}, {"title", "Buy milk"}, {"body", ""}, {"date", ""},
                             {"end", ""}, {"folder", ""}, {"updated", "2026-03-14T10:30:00Z"}}}}};
  // A version 1 document is opened as legacy; its item becomes a task record whose slug combines
  // the title and the old id.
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
  // Malformed JSON, a non-object, recs that is not an array and an unknown version are each
  // refused as invalid.
  for (const char* text : {"{", "[]", R"({"version":2,"recs":{}})", R"({"version":3})"}) {
    Json response = respond(engine, {{"id", 1}, {"method", "engine.open"}, {"params", {{"documentText", text}}}});
    EXPECT_EQ(response["error"]["code"], "invalid") << text;
  }
}

}  // namespace
}  // namespace nuvra::engine
