/*
 * Tests for the operation runner and its helpers, using a registry of small test operations and a
 * four-record base state at rev 5. Each case runs execOp on a fresh state and checks one of these:
 * the error code, message and field, creation stamps and result fields, net change sets and their
 * order, marking of outside text, the registry's name rules, the identity-number detector and
 * withIds. Failure cases also check that the input state is left unchanged.
 */
#include "core/ops/runner.h"

#include <gtest/gtest.h>

#include "core/kernel/record.h"
#include "core/ops/identity_check.h"
#include "core/kernel/op_error.h"
#include "core/ops/with_ids.h"

namespace nuvra::ops {
namespace {

using kernel::ChangeKind;
using kernel::makeStateFromJson;
using kernel::StatePtr;

// Every test operation gets the same label and the roles web and cli; only the name, the body and
// undoable differ.
OpDef def(std::string name, OpExec exec, bool undoable = true) {
  OpDef d;
  d.name = std::move(name);
  d.label = "Test";
  d.undoable = undoable;
  d.roles = {"web", "cli"};
  d.exec = std::move(exec);
  return d;
}

// Reads a string argument with at(), so a missing key throws inside the body instead of returning
// an empty string.
std::string arg(const Json& args, const char* key) { return args.at(key).get<std::string>(); }

// A registry with small operations that exercise the context.
OpRegistry testRegistry() {
  // Each operation below calls one or a few context methods, so a test can pin the runner's
  // behaviour to that call.
  OpRegistry r;
  r.defineOp(def("test.create", [](TxContext& ctx, const Json& args) {
    ctx.create(args.at("record"));
    ctx.log("created", args.at("record").at("id").get<std::string>(), "Made it");
    // The toast and nav returned here come back in the run result, and CreateStampsAndBuildsResult
    // checks them.
    return Json::parse(R"({"toast":{"text":"Added","undo":true,"name":"x"},"nav":"#/todos"})");
  }));
  r.defineOp(def("test.rename", [](TxContext& ctx, const Json& args) {
    ctx.patch(arg(args, "id"), Json{{"title", args.at("title")}});
    return Json(nullptr);
  }));
  r.defineOp(def("test.flip", [](TxContext& ctx, const Json& args) {
    // Keeps the old title so the second patch can restore it exactly, and the net record change is
    // then empty.
    const std::string old = kernel::stringField(*ctx.must(arg(args, "id")), "title");
    ctx.patch(arg(args, "id"), Json{{"title", "tmp"}});
    ctx.patch(arg(args, "id"), Json{{"title", old}});
    ctx.setBody(arg(args, "id"), "draft");
    // A body set and then cleared again leaves no body change.
    ctx.setBody(arg(args, "id"), std::nullopt);
    return Json::parse(R"({"toast":{"text":"Nothing","undo":true}})");
  }));
  r.defineOp(def("test.touch", [](TxContext& ctx, const Json& args) {
    // Touches b (body first), then a, then b's record.
    ctx.setBody("todo:b", "notes");
    // The title argument defaults to A2; passing A makes this patch a no-op, which the order test
    // uses.
    ctx.patch("todo:a", Json{{"title", args.value("title", "A2")}});
    ctx.patch("todo:b", Json{{"title", "B2"}});
    return Json(nullptr);
  }));
  r.defineOp(def("test.throw", [](TxContext& ctx, const Json&) -> Json {
    // This patch comes before the throw, so the failure case also shows that a half-done body
    // leaves no trace in the input state.
    ctx.patch("todo:a", Json{{"title", "changed"}});
    throw std::runtime_error("disk on fire");
  }));
  r.defineOp(def("test.must", [](TxContext& ctx, const Json& args) {
    ctx.must(arg(args, "id"), args.value("type", ""));
    return Json(nullptr);
  }));
  r.defineOp(def("test.drop", [](TxContext& ctx, const Json& args) {
    Json fields = Json::object();
    // A field holding the undefined marker removes that key from the record rather than storing
    // null.
    fields["note"] = kernel::undefinedJson();
    ctx.patch(arg(args, "id"), fields);
    return Json(nullptr);
  }));
  r.defineOp(def("test.remove", [](TxContext& ctx, const Json& args) {
    ctx.remove(arg(args, "id"));
    return Json(nullptr);
  }));
  // Stands in for the generic property operation, so translation runs.
  r.defineOp(def("prop.set", [](TxContext&, const Json&) { return Json(nullptr); }));
  // Passes its own arguments on, so any id translation done for the outer call also reaches the
  // nested rename.
  r.defineOp(def("test.nested", [](TxContext& ctx, const Json& args) {
    return execNested(ctx, "test.rename", args);
  }));
  return r;
}

StatePtr baseState() {
  return makeStateFromJson(Json::parse(R"([
    {"id":"todo:a","type":"item","title":"A","task":{"status":"todo"},"note":"n",
     "updated":"2026-03-04T10:20:30","updatedBy":"mervo@mac"},
    {"id":"todo:b","type":"item","title":"B","task":{"status":"todo"},"ids":["todo:legacy"]},
    {"id":"person:ana","type":"person","title":"Ana","folder":"folder:p","handle":"ana","tags":[]},
    {"id":"folder:wiki","type":"folder","tree":"wiki","parent":null,"dir":"w"}
  ])"), Json::object(), 5);
}

Env testEnv() {
  Env env;
  env.now = "2026-03-04T10:20:30";
  // A millisecond clock kept next to the text timestamp.
  env.nowMs = 1772619630000;
  return env;
}

Call call(std::string op, Json args, Actor actor = {}) {
  // Every call uses transaction id tx1 and the same timestamp as testEnv, so activity entries and
  // stamps can be compared literally.
  return Call{"tx1", std::move(op), std::move(args), "2026-03-04T10:20:30", std::move(actor)};
}

// An empty field means the error carries no field.
struct FailureCase {
  std::string name;
  Call call;
  ErrorCode code;
  std::string message;
  std::string field;
};

TEST(ExecOp, FailuresLeaveInputUntouched) {
  const OpRegistry registry = testRegistry();
  const std::vector<FailureCase> cases = {
      {"unknown", call("no.such", Json::object()), ErrorCode::kInvalid, "Unknown op no.such", ""},
      {"array args", call("test.rename", Json::array()), ErrorCode::kInvalid,
       "Op arguments must be an object", ""},
      {"string args", call("test.rename", "x"), ErrorCode::kInvalid,
       "Op arguments must be an object", ""},
      {"plain exception", call("test.throw", Json::object()), ErrorCode::kInvalid, "disk on fire", ""},
      {"missing", call("test.must", Json{{"id", "todo:zz"}}), ErrorCode::kNotFound,
       "Record not found", ""},
      {"wrong kind", call("test.must", Json{{"id", "person:ana"}, {"type", "Todo"}}),
       ErrorCode::kNotFound, "Todo not found", ""},
      {"exists", call("test.create", Json{{"record", {{"id", "todo:a"}, {"type", "item"}}}}),
       ErrorCode::kInvalid, "todo:a already exists", ""},
      {"exists by ids", call("test.create", Json{{"record", {{"id", "todo:legacy"}}}}),
       ErrorCode::kInvalid, "todo:legacy already exists", ""},
      {"no title", call("test.rename", Json{{"id", "todo:a"}, {"title", ""}}), ErrorCode::kInvalid,
       "An item needs a title", "title"},
      {"emso in title", call("test.rename", Json{{"id", "person:ana"}, {"title", "Ana 0101990500003"}}),
       ErrorCode::kInvalid, "ID numbers aren't stored in Zarn", "title"},
      {"wiki folder", call("test.rename", Json{{"id", "folder:wiki"}, {"title", "W"}}),
       ErrorCode::kForbidden, "Wiki text is written by the wiki agent. Write a note instead.", ""},
      {"wiki agent", call("test.rename", Json{{"id", "todo:a"}, {"title", "W"}}, Actor{"agent/wiki", ""}),
       ErrorCode::kForbidden, "The wiki agent writes only the wiki, not todo:a", ""},
      {"translated target missing", call("prop.set", Json{{"id", "todo:a"}, {"key", "text"}, {"value", "x"}}),
       ErrorCode::kInvalid, "Unknown op todo.edit", ""},
      {"time without day", call("prop.set", Json{{"id", "todo:a"}, {"key", "time"}, {"value", "10:00"}}),
       ErrorCode::kInvalid, "Set a day first", "time"},
  };
  // A fresh base state for each case, so one case cannot hide another's damage.
  for (const FailureCase& c : cases) {
    const StatePtr state = baseState();
    const Json before = *state->record("todo:a");
    try {
      execOp(registry, state, c.call, testEnv());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const OpError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
      EXPECT_EQ(e.message(), c.message) << c.name;
      // value_or turns an error without a field into an empty string, to match cases that expect
      // none.
      EXPECT_EQ(e.field().value_or(""), c.field) << c.name;
    }
    EXPECT_EQ(state->rev(), 5) << c.name;
    EXPECT_EQ(*state->record("todo:a"), before) << c.name;
    EXPECT_EQ(state->recs().size(), 4u) << c.name;
  }
}

TEST(ExecOp, CreateStampsAndBuildsResult) {
  const OpRegistry registry = testRegistry();
  const StatePtr state = baseState();
  // The created value in the input is expected to be replaced by the call time.
  Json record = Json::parse(R"({"id":"todo:n","type":"item","title":"New","task":{},"created":"1999"})");
  const ExecOutcome out = execOp(registry, state, call("test.create", Json{{"record", record}},
                                                       Actor{"mervo", "desk"}), testEnv());
  EXPECT_EQ(out.state->rev(), 6);
  EXPECT_EQ(state->record("todo:n"), nullptr);
  const Json& made = *out.state->record("todo:n");
  EXPECT_EQ(made["aliases"], Json::array());
  EXPECT_TRUE(made["archived"].is_null());
  EXPECT_EQ(made["created"], "2026-03-04T10:20:30");
  // The stamp is the actor's two parts joined with @.
  EXPECT_EQ(made["createdBy"], "mervo@desk");
  EXPECT_EQ(made["updatedBy"], "mervo@desk");
  const Json result = runResultToJson(out.result);
  EXPECT_EQ(result["txId"], "tx1");
  EXPECT_EQ(result["undoable"], true);
  EXPECT_EQ(result["toast"], Json::parse(R"({"text":"Added","undo":true,"name":"x"})"));
  EXPECT_EQ(result["nav"], "#/todos");
  EXPECT_EQ(result["activity"], Json::parse(R"([{"verb":"created","subject":"todo:n","text":"Made it",
      "tx":"tx1","at":"2026-03-04T10:20:30","actor":"mervo@desk"}])"));
  // Nothing in this call asks for regeneration, so the key is missing from the JSON, not null.
  EXPECT_FALSE(result.contains("regenerate"));
  ASSERT_EQ(out.result.changes.size(), 1u);
  // A created record has no before image.
  EXPECT_EQ(out.result.changes[0].before, nullptr);
}

TEST(ExecOp, ChangeAndChangeBackIsNoChange) {
  const OpRegistry registry = testRegistry();
  const StatePtr state = baseState();
  const ExecOutcome out = execOp(registry, state, call("test.flip", Json{{"id", "todo:a"}}), testEnv());
  // With no net change the runner hands back the same state pointer rather than a copy.
  EXPECT_EQ(out.state, state);
  EXPECT_TRUE(out.result.changes.empty());
  EXPECT_FALSE(out.result.undoable);
  // The body returned a toast with undo true, but with nothing to undo the runner turns it to
  // false.
  EXPECT_EQ((*out.result.toast)["undo"], false);
}

TEST(ExecOp, NetChangesRecordsFirstInFirstTouchOrder) {
  const OpRegistry registry = testRegistry();
  const ExecOutcome out = execOp(registry, baseState(), call("test.touch", Json::object()), testEnv());
  std::vector<std::string> order;
  for (const auto& c : out.result.changes) {
    order.push_back((c.kind == ChangeKind::kRec ? "rec " : "body ") + c.id);
  }
  // Record changes come first, in the order each record was first touched (a, then b), and body
  // changes follow, even though b's body was set first.
  EXPECT_EQ(order, (std::vector<std::string>{"rec todo:a", "rec todo:b", "body todo:b"}));
  EXPECT_EQ(out.result.changes[2].after->get<std::string>(), "notes");
  EXPECT_EQ(out.result.changes[0].before->at("title"), "A");
  // A patch that only restores a record drops out of the set.
  const ExecOutcome same =
      execOp(registry, baseState(), call("test.touch", Json{{"title", "A"}}), testEnv());
  EXPECT_EQ(same.result.changes.size(), 2u);
}

TEST(ExecOp, PatchDropsUndefinedAndRemoveTakesBody) {
  const OpRegistry registry = testRegistry();
  StatePtr state = baseState();
  // Each step feeds the previous output state into the next call.
  state = execOp(registry, state, call("test.drop", Json{{"id", "todo:a"}}), testEnv()).state;
  EXPECT_FALSE(state->record("todo:a")->contains("note"));
  state = execOp(registry, state, call("test.touch", Json::object()), testEnv()).state;
  const ExecOutcome out = execOp(registry, state, call("test.remove", Json{{"id", "todo:b"}}), testEnv());
  // Removing a record that has a body yields two changes, the record and then its body.
  ASSERT_EQ(out.result.changes.size(), 2u);
  EXPECT_EQ(out.result.changes[1].kind, ChangeKind::kBody);
  EXPECT_EQ(out.state->body("todo:b"), nullptr);
  // The earlier state still holds the body, so removal did not touch its input.
  EXPECT_NE(state->body("todo:b"), nullptr);
}

TEST(ExecOp, NestedCallsAndAliasesResolve) {
  const OpRegistry registry = testRegistry();
  const ExecOutcome out = execOp(registry, baseState(),
                                 call("test.nested", Json{{"id", "todo:legacy"}, {"title", "Z"}}), testEnv());
  EXPECT_EQ(out.state->record("todo:b")->at("title"), "Z");
}

TEST(ExecOp, OutsideActorMarksBodies) {
  OpRegistry registry = testRegistry();
  registry.defineOp(def("test.note", [](TxContext& ctx, const Json& args) {
    ctx.patch(arg(args, "id"), Json{{"body", {{"folder", "folder:i"}}}});
    ctx.setBody(arg(args, "id"), "text");
    return Json(nullptr);
  }));
  const std::vector<std::pair<std::string, bool>> cases = {
      {"mervo", false}, {"manual", false}, {"import", true}, {"rule", true}};
  for (const auto& [who, marked] : cases) {
    const ExecOutcome out = execOp(registry, baseState(),
                                   call("test.note", Json{{"id", "todo:a"}}, Actor{who, ""}), testEnv());
    const Json& body = out.state->record("todo:a")->at("body");
    EXPECT_EQ(body.value("outside", false), marked) << who;
  }
  // Once set, the mark stays even when the owner rewrites the body facet.
  StatePtr marked = execOp(registry, baseState(), call("test.note", Json{{"id", "todo:a"}},
                                                       Actor{"import", ""}), testEnv()).state;
  const ExecOutcome owner =
      execOp(registry, marked, call("test.note", Json{{"id", "todo:a"}}), testEnv());
  // The owner's rewrite of the body facet keeps outside true.
  EXPECT_EQ(owner.state->record("todo:a")->at("body").value("outside", false), true);
}

TEST(Registry, DefinedTwiceAndLookups) {
  OpRegistry registry = testRegistry();
  try {
    // A second definition under a name already in the registry throws logic_error and leaves the
    // first in place.
    registry.defineOp(def("test.rename", nullptr));
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "op test.rename defined twice");
  }
  EXPECT_EQ(registry.opDef("nope"), nullptr);
  EXPECT_NE(registry.opDef("test.rename"), nullptr);
  const std::vector<std::pair<std::string, bool>> names = {
      {"todo.plan", true}, {"view.bulkOnline", true}, {"a.b.c", true}, {"a.b.c.d", false},
      {"Todo.plan", false}, {"todo.", false}, {"todo..x", false}, {"undo", true}};
  for (const auto& [name, ok] : names) EXPECT_EQ(isOpName(name), ok) << name;
}

TEST(IdentityCheck, Cases) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"0101990500003", true},
      {"0101990500004", false},  // wrong check digit
      {"0101 9905 00003", true},
      {"0101-990-500003", true},
      {"10101990500003", false},  // touches a further digit
      {"3201990500003", false},   // day 32
      {"Passport no. 12345678", true},
      {"passport: AB 1234567", true},
      {"potni list št. 1234567", true},
      {"Osebna izkaznica 123456", true},
      {"ID card #123456", true},
      {"passport 12345", false},
      {"Davčna številka: 12345678", true},
      {"DŠ 12345678", true},
      {"tax id SI 12345678", true},
      {"VAT ID: SI12345678", true},
      {"tax number 1234 5678", true},
      {"tax number 1234567", false},
      {"Matična številka 1234567", true},
      {"MŠ: 1234567890", true},
      {"reg. no 123456", false},
      {"SI12345678", true},
      {"si12345678", false},
      {"XSI12345678", false},
      {"taxNo: \"12345\"", true},
      {"regno 1234", false},
      {"davčni 1 2 3 4 5", true},
      {"call me at 041 123 456", false},
      {"Flat 12, 1000 Ljubljana", false},
  };
  // Labels in both English and Slovenian are recognised, numbers may contain spaces or dashes, and
  // too few digits, an adjacent extra digit, a phone number or a street address do not match.
  for (const auto& [text, hit] : cases) EXPECT_EQ(containsIdentityNumber(text), hit) << text;
  // On an org a taxId field is allowed, but a number inside nested text is still found and
  // reported by its top-level key.
  EXPECT_EQ(identityNumberField(Json::parse(R"({"type":"org","taxId":"SI12345678","notes":["x"]})")),
            std::nullopt);
  EXPECT_EQ(identityNumberField(Json::parse(R"({"type":"person","taxId":"SI12345678"})")), "taxId");
  EXPECT_EQ(identityNumberField(Json::parse(R"({"type":"org","extra":{"deep":["DŠ 12345678"]}})")),
            "extra");
}

TEST(WithIds, FillsMissingIdentifiers) {
  // Counter behind the fresh-id generator; reset before each case so the expected ids start at
  // id1.
  int n = 0;
  const auto fresh = [&n] { return "id" + std::to_string(++n); };
  struct Case {
    std::string op;
    std::vector<std::string> names;
    Json args;
    Json expected;
  };
  const std::vector<Case> cases = {
      {"todo.add", {"id"}, Json::object(), Json{{"id", "todo:id1"}}},
      {"item.create", {"id"}, Json::object(), Json{{"id", "id1"}}},
      {"todo.add", {"id"}, Json{{"id", "todo:mine"}}, Json{{"id", "todo:mine"}}},
      {"page.create", {"id", "boundFolderId"}, Json{{"type", "project"}},
       Json{{"type", "project"}, {"id", "project:id1"}, {"boundFolderId", "folder:id2"}}},
      {"page.create", {"id", "boundFolderId"}, Json{{"type", "person"}},
       Json{{"type", "person"}, {"id", "person:id1"}}},
      {"todo.toggle", {"nextId"}, Json::object(), Json{{"nextId", "todo:id1"}}},
      {"invoice.x", {"newId"}, Json::object(), Json{{"newId", "invoice:id1"}}},
      {"time.add", {"id", "other"}, Json::object(), Json{{"id", "timeentry:id1"}, {"other", "id2"}}},
  };
  for (const Case& c : cases) {
    n = 0;
    EXPECT_EQ(withIds(c.op, c.names, c.args, fresh), c.expected) << c.op;
  }
}

}  // namespace
}  // namespace nuvra::ops
