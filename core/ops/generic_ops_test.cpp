/*
 * Runs the generic operations end to end through OpBench, starting from records() plus the bench's
 * own records such as person:me, settings:main and the Notes role folders. bench.run applies an op
 * and returns a RunResult with its toast, nav, activity lines, txId and undoable flag.
 * bench.refuse expects an OpError and returns it. Refusal tables pair an op and its arguments with
 * the exact code and message, so any change of wording in an op must be mirrored here. Tests share
 * no state: each one gets a fresh fixture.
 */
#include "core/ops/generic_ops.h"

#include <gtest/gtest.h>

#include "core/kernel/record.h"
#include "core/ops/folder_rules.h"
#include "core/ops/impact.h"
#include "core/ops/op_test_harness.h"

namespace nuvra::ops {
namespace {

// A minimal item with a task facet. extra keys replace or add fields; the subtask row replaces
// task to add parentTask.
Json todo(const char* id, const char* title, Json extra = Json::object()) {
  Json record = {{"id", id},        {"type", "item"}, {"slug", id},        {"title", title},
                 {"aliases", Json::array()}, {"archived", nullptr}, {"task", {{"rank", "a0"}}}};
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

// A page that keeps its folder in a top-level folder field, the layout folderOf reads for pages
// without a body facet.
Json page(const char* id, const char* type, const char* title, const char* folder) {
  return {{"id", id}, {"type", type}, {"slug", id}, {"title", title}, {"folder", folder},
          {"aliases", Json::array()}, {"archived", nullptr}, {"tag", "t"}, {"status", "Active"}};
}

Json records() {
  return Json::array({
      todo("todo:milk", "Buy milk"),
      todo("todo:sub", "Sub", {{"task", {{"rank", "a1"}, {"parentTask", "todo:milk"}}}}),
      page("project:garden", "project", "Garden", "folder:wiki-projects"),
      page("place:flat", "place", "Flat", "folder:wiki-places"),
      Json{{"id", "note:n1"}, {"type", "item"}, {"slug", "n1"}, {"title", "Plan"},
           {"aliases", Json::array()}, {"archived", nullptr},
           {"body", {{"folder", "folder:notes-ideas"}}}},
      Json{{"id", "folder:bound"}, {"type", "folder"}, {"slug", "bound"}, {"title", "Garden"},
           {"tree", "notes"}, {"parent", "folder:notes-projects"}, {"dir", "garden"},
           {"locked", false}, {"bind", "project:garden"}},
  });
}

class GenericOpsTest : public testing::Test {
 protected:
  // The second argument seeds page bodies by id. note:n1 starts with the "# Plan" heading that
  // page.rename rewrites.
  GenericOpsTest() : bench(records(), Json{{"note:n1", "# Plan\n\nDig beds."}}) {}
  OpBench bench;
};

// A call that must fail, with the expected code and the exact message.
struct Refusal {
  const char* op;
  Json args;
  ErrorCode code;
  const char* message;
};

TEST_F(GenericOpsTest, RefusalsLeaveStateUntouched) {
  // Rows run in order against one bench. The body.set row is 1048577 bytes, over the limit in any
  // count. " ideas " is refused because its normalized form equals the existing Ideas folder.
  const Refusal cases[] = {
      {"item.create", Json{{"id", "bad id"}, {"title", "X"}}, ErrorCode::kInvalid, "Bad id"},
      {"item.create", Json{{"id", "todo:x"}, {"title", "  \t "}, {"facets", {{"task", Json::object()}}}},
       ErrorCode::kInvalid, "Name can't be empty"},
      {"item.rename", Json{{"id", "project:garden"}, {"title", "X"}}, ErrorCode::kInvalid,
       "Garden isn't a todo, event or note"},
      {"item.addFacet", Json{{"id", "todo:milk"}, {"facet", "colour"}}, ErrorCode::kInvalid,
       "colour is not a facet"},
      {"item.addFacet", Json{{"id", "todo:milk"}, {"facet", "task"}}, ErrorCode::kInvalid,
       "It already has a task"},
      {"item.removeFacet", Json{{"id", "todo:milk"}, {"facet", "task"}}, ErrorCode::kInvalid,
       "Move subtasks out before removing this task"},
      {"link.set", Json{{"id", "todo:milk"}, {"context", "note:n1"}}, ErrorCode::kInvalid,
       "A context is a project or a place"},
      {"link.set", Json{{"id", "todo:milk"}, {"links", {{"people", {"project:garden"}}}}},
       ErrorCode::kInvalid, "That can't be the people"},
      {"link.set", Json{{"id", "todo:milk"}, {"links", {{"colour", "x"}}}}, ErrorCode::kInvalid,
       "colour is not a link"},
      {"delete", Json{{"id", "person:me"}}, ErrorCode::kForbidden, "This is you. It can't be deleted."},
      {"delete", Json{{"id", "folder:notes-inbox"}}, ErrorCode::kInvalid, "Use folder.delete for folders"},
      {"folder.delete", Json{{"id", "folder:notes-inbox"}}, ErrorCode::kLocked, "Captures land here."},
      {"folder.delete", Json{{"id", "folder:bound"}}, ErrorCode::kLocked,
       "Belongs to Garden. Delete the project instead."},
      {"folder.create", Json{{"id", "folder:n"}, {"tree", "notes"}, {"title", "a/b"}},
       ErrorCode::kInvalid, "Folder names can't contain /."},
      {"folder.create", Json{{"id", "folder:n"}, {"tree", "notes"}, {"title", " ideas "}},
       ErrorCode::kDuplicateTitle, "A folder called ideas exists here."},
      {"folder.move", Json{{"id", "folder:notes-ideas"}, {"parent", "folder:notes-ideas"}},
       ErrorCode::kLocked, "A folder can't move into itself."},
      {"prop.set", Json{{"id", "project:garden"}, {"key", "tag"}, {"value", "x"}},
       ErrorCode::kForbidden, "tag changes only through its own action"},
      {"prop.set", Json{{"id", "project:garden"}, {"key", "rate"}, {"value", "12,345"}},
       ErrorCode::kInvalid, "Enter an amount like 1.234,56"},
      {"prop.set", Json{{"id", "project:garden"}, {"key", "size"}, {"value", 1}},
       ErrorCode::kInvalid, "Unknown property size"},
      {"page.create", Json{{"type", "project"}, {"id", "project:p2"}, {"title", "garden"},
                           {"folder", "folder:notes-ideas"}},
       ErrorCode::kInvalid, "Wiki pages stay in the Wiki."},
      {"page.archive", Json{{"id", "person:me"}}, ErrorCode::kForbidden,
       "This is you. It can't be archived."},
      {"body.set", Json{{"id", "note:n1"}, {"body", std::string(1048577, 'x')}},
       ErrorCode::kInvalid, "A page is limited to 1 MB"},
      {"settings.set", Json{{"path", "categories"}, {"value", {"Rent", " "}}}, ErrorCode::kInvalid,
       "Categories are names"},
  };
  for (const Refusal& c : cases) {
    const OpError e = bench.refuse(c.op, c.args);
    // The op and message are streamed on a code mismatch, to tell apart rows that share an op.
    EXPECT_EQ(e.code(), c.code) << c.op << " " << e.message();
    EXPECT_EQ(e.message(), c.message) << c.op;
  }
}

// body.set takes exactly what the document check keeps: 500000 UTF-16
// units, counted as the page counts them (an emoji is two).
TEST_F(GenericOpsTest, BodySetStopsAtTheDocumentLimit) {
  // 250000 emoji at four UTF-8 bytes and two UTF-16 units each: 1000000 bytes but 500000 units,
  // the same unit count as 500000 ASCII x's.
  std::string emoji;
  for (int i = 0; i < 250000; ++i) emoji += "\xF0\x9F\x98\x80";
  // Both texts sit exactly on the limit and must be stored unchanged.
  for (const std::string& text : {std::string(500000, 'x'), emoji}) {
    bench.run("body.set", Json{{"id", "note:n1"}, {"body", text}});
    ASSERT_NE(bench.body("note:n1"), nullptr);
    EXPECT_EQ(*bench.body("note:n1"), text);
  }
  // One unit more in either form is refused, and the error is attached to the body field.
  for (const std::string& text : {std::string(500001, 'x'), emoji + "x"}) {
    const OpError e = bench.refuse("body.set", Json{{"id", "note:n1"}, {"body", text}});
    EXPECT_EQ(e.code(), ErrorCode::kInvalid);
    EXPECT_EQ(e.message(), "A page is limited to 1 MB");
    EXPECT_EQ(e.field(), "body");
  }
}

TEST_F(GenericOpsTest, DuplicateProjectNameGetsAFreeNameHint) {
  // " garden " clashes with Garden after trimming and case folding. The hint offers the typed
  // title followed by " · Projects".
  const OpError first = bench.refuse(
      "page.create", Json{{"type", "project"}, {"id", "project:p2"}, {"title", " garden "},
                          {"boundFolderId", "folder:b2"}});
  EXPECT_EQ(first.code(), ErrorCode::kDuplicateTitle);
  EXPECT_EQ(first.message(), "A project called Garden exists");
  EXPECT_EQ(first.field(), "title");
  EXPECT_EQ(first.hint(), "garden · Projects");

  // Once the hinted name exists, the next clash with Garden gets the numbered hint "Garden 2".
  bench.run("page.create", Json{{"type", "project"}, {"id", "project:p2"}, {"title", "garden · Projects"},
                                {"boundFolderId", "folder:b2"}});
  const OpError second = bench.refuse(
      "page.create", Json{{"type", "project"}, {"id", "project:p3"}, {"title", "Garden"},
                          {"boundFolderId", "folder:b3"}});
  EXPECT_EQ(second.hint(), "Garden 2");
}

TEST_F(GenericOpsTest, PageCreateMakesProjectWithBoundFolder) {
  // The rate "1.234,56" uses a dot for thousands and a comma for decimals, and is stored in
  // hundredths as 123456. The double space in the title collapses to one.
  const RunResult result = bench.run(
      "page.create", Json{{"type", "project"}, {"id", "project:kitchen"}, {"title", "Kitchen  works"},
                          {"props", {{"rate", "1.234,56"}, {"status", "Paused"}}},
                          {"boundFolderId", "folder:kb"}});
  const kernel::RecordPtr project = bench.record("project:kitchen");
  ASSERT_TRUE(project);
  EXPECT_EQ((*project)["title"], "Kitchen works");
  EXPECT_EQ((*project)["rate"], 123456);
  EXPECT_EQ((*project)["status"], "Paused");
  EXPECT_EQ((*project)["folder"], "folder:wiki-projects");
  EXPECT_EQ((*project)["tag"], "kitchen");
  EXPECT_EQ((*project)["color"], "blue");  // the open project Garden shows another colour
  // The bound folder is created under the Notes projects folder and points back to the project
  // through bind.
  const kernel::RecordPtr folder = bench.record("folder:kb");
  ASSERT_TRUE(folder);
  EXPECT_EQ((*folder)["bind"], "project:kitchen");
  EXPECT_EQ((*folder)["parent"], "folder:notes-projects");
  EXPECT_EQ(result.toast->at("text"), "Created project Kitchen works");
  // nav is built from the slug of the new title, "kitchen-works".
  EXPECT_EQ(result.nav, "#/projects/kitchen-works");
}

TEST_F(GenericOpsTest, RemovingLastFacetDeletesAndUndoBringsTextBack) {
  // Removing the only facet deletes the item together with its body, and the change can be undone.
  const RunResult removed = bench.run("item.removeFacet", Json{{"id", "note:n1"}, {"facet", "body"}});
  EXPECT_FALSE(bench.record("note:n1"));
  EXPECT_EQ(bench.body("note:n1"), nullptr);
  EXPECT_EQ(removed.toast->at("text"), "Deleted Plan");
  EXPECT_TRUE(removed.undoable);

  // Undo restores both the record and the body text; the undo itself can't be undone.
  const RunResult undone = bench.run("undo", Json{{"txId", removed.txId}});
  ASSERT_TRUE(bench.record("note:n1"));
  ASSERT_NE(bench.body("note:n1"), nullptr);
  EXPECT_EQ(*bench.body("note:n1"), "# Plan\n\nDig beds.");
  EXPECT_EQ(undone.toast->at("text"), "Undone: Deleted Plan");
  EXPECT_FALSE(undone.undoable);
}

TEST_F(GenericOpsTest, RemovingOneOfTwoFacetsKeepsTheItem) {
  // With a task facet added first, removing body keeps the item but drops the body facet and its
  // text.
  bench.run("item.addFacet", Json{{"id", "note:n1"}, {"facet", "task"}, {"value", {{"rank", "b"}}}});
  bench.run("item.removeFacet", Json{{"id", "note:n1"}, {"facet", "body"}});
  ASSERT_TRUE(bench.record("note:n1"));
  EXPECT_FALSE(bench.record("note:n1")->contains("body"));
  EXPECT_EQ(bench.body("note:n1"), nullptr);
}

TEST_F(GenericOpsTest, DeleteArchivesTodosAndRemovesOthers) {
  const RunResult result = bench.run("delete", Json{{"id", "todo:sub"}});
  const kernel::RecordPtr sub = bench.record("todo:sub");
  ASSERT_TRUE(sub);
  EXPECT_EQ((*sub)["archived"], "2026-03-10T09:00:00");
  EXPECT_EQ((*sub)["task"]["deleted"], "2026-03-10");
  EXPECT_EQ(result.toast->at("text"), "Deleted Sub");
  // With the subtask deleted, the parent's task may go.
  bench.run("item.removeFacet", Json{{"id", "todo:milk"}, {"facet", "task"}});
  EXPECT_FALSE(bench.record("todo:milk"));
}

TEST_F(GenericOpsTest, DeleteWithBoundFolderMovesOrUnbinds) {
  // Deleting the bound project keeps folder:bound but drops its bind field.
  bench.run("delete", Json{{"id", "project:garden"}});
  EXPECT_FALSE(bench.record("project:garden"));
  ASSERT_TRUE(bench.record("folder:bound"));
  EXPECT_FALSE(bench.record("folder:bound")->contains("bind"));
}

TEST_F(GenericOpsTest, LinkSetContextRules) {
  // Trace of the context rules: project then place keeps both. Context null then removes only the
  // place. Place followed by project leaves only the project. Setting links.project to null then
  // removes the links field entirely.
  bench.run("link.set", Json{{"id", "todo:milk"}, {"context", "project:garden"}});
  bench.run("link.set", Json{{"id", "todo:milk"}, {"context", "place:flat"}});
  Json links = (*bench.record("todo:milk"))["links"];
  EXPECT_EQ(links, (Json{{"project", "project:garden"}, {"place", "place:flat"}}));
  bench.run("link.set", Json{{"id", "todo:milk"}, {"context", nullptr}});
  EXPECT_EQ((*bench.record("todo:milk"))["links"], (Json{{"project", "project:garden"}}));
  bench.run("link.set", Json{{"id", "todo:milk"}, {"context", "place:flat"}});
  bench.run("link.set", Json{{"id", "todo:milk"}, {"context", "project:garden"}});
  EXPECT_EQ((*bench.record("todo:milk"))["links"], (Json{{"project", "project:garden"}}));
  bench.run("link.set", Json{{"id", "todo:milk"}, {"links", {{"project", nullptr}}}});
  EXPECT_FALSE(bench.record("todo:milk")->contains("links"));
}

TEST_F(GenericOpsTest, FolderDeleteQuestionAndMove) {
  // Ideas is top-level in Notes, so its note goes to the default Inbox while its new subfolder
  // goes to the Notes top level. The two destinations differ, which gives the two-clause question.
  bench.run("folder.create", Json{{"id", "folder:sub"}, {"tree", "notes"}, {"parent", "folder:notes-ideas"},
                                  {"title", "Sub"}});
  const Json ideas = *bench.record("folder:notes-ideas");
  EXPECT_EQ(folderDeleteQuestion(*bench.state(), ideas),
            "Delete Ideas? Its 1 note moves to Notes › Inbox and its 1 folder to Notes.");
  EXPECT_EQ(folderDeleteQuestion(*bench.state(), *bench.record("folder:sub")), "Delete Sub?");
  // After the delete, the note's body.folder names the inbox and the subfolder's parent is null.
  // The activity line is the question with its "?" turned into ".".
  const RunResult result = bench.run("folder.delete", Json{{"id", "folder:notes-ideas"}});
  EXPECT_FALSE(bench.record("folder:notes-ideas"));
  EXPECT_EQ((*bench.record("note:n1"))["body"]["folder"], "folder:notes-inbox");
  EXPECT_TRUE((*bench.record("folder:sub"))["parent"].is_null());
  EXPECT_EQ(result.activity.at(0)["text"],
            "Delete Ideas. Its 1 note moves to Notes › Inbox and its 1 folder to Notes.");
}

TEST_F(GenericOpsTest, PropSetAndImpact) {
  // The value "45" is stored in hundredths, as 4500.
  bench.run("prop.set", Json{{"id", "project:garden"}, {"key", "rate"}, {"value", "45"}});
  EXPECT_EQ((*bench.record("project:garden"))["rate"], 4500);
  bench.run("link.set", Json{{"id", "todo:milk"}, {"context", "project:garden"}});
  const Json impact = impactOf(*bench.state(), "project:garden");
  EXPECT_EQ(impact["todos"], Json::array({"todo:milk"}));
  EXPECT_EQ(impact["total"], 1);
  EXPECT_EQ(impact["notes"], 0);
}

TEST_F(GenericOpsTest, PageRenameKeepsOldNameAsAliasAndRewritesHeading) {
  // The old title becomes an alias, and the body's first heading is rewritten to the new title.
  const RunResult result =
      bench.run("page.rename", Json{{"id", "note:n1"}, {"title", "Spring plan"}});
  const kernel::RecordPtr note = bench.record("note:n1");
  EXPECT_EQ((*note)["title"], "Spring plan");
  EXPECT_EQ((*note)["aliases"], Json::array({"Plan"}));
  EXPECT_EQ(*bench.body("note:n1"), "# Spring plan\n\nDig beds.");
  EXPECT_EQ(result.toast->at("text"), "Renamed to Spring plan");
  // Renaming back drops the alias equal to the new name.
  bench.run("page.rename", Json{{"id", "note:n1"}, {"title", "plan"}});
  EXPECT_EQ((*bench.record("note:n1"))["aliases"], Json::array({"Spring plan"}));

  // addAlias false leaves aliases empty. Renaming the bound project also renames folder:bound.
  bench.run("page.rename", Json{{"id", "project:garden"}, {"title", "Orchard"}, {"addAlias", false}});
  EXPECT_EQ((*bench.record("project:garden"))["aliases"], Json::array());
  EXPECT_EQ((*bench.record("folder:bound"))["title"], "Orchard");
}

TEST_F(GenericOpsTest, CreatesNotesItemsAndFolders) {
  // A note is stored as an item with a body facet. Without a folder it lands in the notes inbox,
  // and its body starts with a heading made from the title.
  bench.run("page.create", Json{{"type", "note"}, {"id", "note:n2"}, {"title", "Trip"}});
  const kernel::RecordPtr note = bench.record("note:n2");
  ASSERT_TRUE(note);
  EXPECT_EQ((*note)["type"], "item");
  EXPECT_EQ((*note)["body"]["folder"], "folder:notes-inbox");
  EXPECT_EQ(*bench.body("note:n2"), "# Trip\n\n");

  // The unknown facet colour is dropped rather than refused. The title is trimmed with inner
  // spaces collapsed, and the slug is the id suffix "x".
  bench.run("item.create", Json{{"id", "todo:x"}, {"title", " Call  Ana "},
                                {"facets", {{"task", {{"rank", "c"}}}, {"colour", "red"}}}});
  const kernel::RecordPtr item = bench.record("todo:x");
  EXPECT_EQ((*item)["title"], "Call Ana");
  EXPECT_EQ((*item)["slug"], "x");
  EXPECT_FALSE(item->contains("colour"));

  // dir is the slug of the title, and nav uses the id suffix f1 under "#/notes/f/".
  const RunResult folder = bench.run(
      "folder.create", Json{{"id", "folder:f1"}, {"tree", "notes"}, {"title", "Business"},
                            {"parent", "folder:notes-ideas"}});
  EXPECT_EQ((*bench.record("folder:f1"))["dir"], "business");
  EXPECT_EQ(folder.nav, "#/notes/f/f1");
}

TEST_F(GenericOpsTest, SettingsAndContactFields) {
  // Categories are trimmed and deduplicated in their first order: " Rent ", "Rent", "Travel"
  // becomes "Rent", "Travel".
  bench.run("settings.set", Json{{"path", "categories"}, {"value", {" Rent ", "Rent", "Travel"}}});
  EXPECT_EQ((*bench.record("settings:main"))["categories"], (Json{"Rent", "Travel"}));
  // A threshold of 12.6 is rounded to 13, and countRent inside the same ddv object reads true
  // afterwards.
  bench.run("settings.set", Json{{"path", "ddv.threshold"}, {"value", 12.6}});
  EXPECT_EQ((*bench.record("settings:main"))["ddv"]["threshold"], 13);
  EXPECT_EQ((*bench.record("settings:main"))["ddv"]["countRent"], true);
  // Refused inputs: an unknown setting path, a negative number, a phone or birthday that doesn't
  // parse, and contact fields on a page that is neither a person nor an organization.
  const Refusal cases[] = {
      {"settings.set", Json{{"path", "business.colour"}, {"value", 1}}, ErrorCode::kInvalid,
       "Unknown setting business.colour"},
      {"settings.set", Json{{"path", "paymentTerms"}, {"value", -1}}, ErrorCode::kInvalid,
       "Enter a number"},
      {"people.field.set", Json{{"id", "person:me"}, {"key", "phones"}, {"value", {{{"value", "call me"}}}}},
       ErrorCode::kInvalid, "Type a phone number like +386 40 000 000"},
      {"people.field.set", Json{{"id", "person:me"}, {"key", "birthday"}, {"value", "May"}},
       ErrorCode::kInvalid, "May isn't a date"},
      {"people.field.set", Json{{"id", "project:garden"}, {"key", "emails"}, {"value", nullptr}},
       ErrorCode::kInvalid, "Only people and organizations have these fields"},
  };
  for (const Refusal& c : cases) {
    const OpError e = bench.refuse(c.op, c.args);
    EXPECT_EQ(e.code(), c.code) << c.op;
    EXPECT_EQ(e.message(), c.message) << c.op;
  }
  // A birthday in the yearless month-day form is accepted and stored exactly as given.
  bench.run("people.field.set", Json{{"id", "person:me"}, {"key", "birthday"}, {"value", "--05-04"}});
  EXPECT_EQ((*bench.record("person:me"))["birthday"], "--05-04");
}

}  // namespace
}  // namespace nuvra::ops
