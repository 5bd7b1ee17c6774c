// The import of reviewed rows through the engine, as the settings page runs
// it: review the file, give rows identifiers, prepare and adopt the import.
#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/kernel/op_error.h"
#include "core/vault/default_document.h"

namespace nuvra::vault {
namespace {

// Opens the default document, which already holds "person:me", so that id can stand for an
// existing record.
class CsvImportTest : public ::testing::Test {
 protected:
  CsvImportTest() { engine_.call("engine.open", {{"document", defaultDocument()}}); }

  // Reviews `text` and numbers the rows item:row-1, item:row-2, ...
  Json review(const std::string& text) {
    Json reviewed = engine_.call("csv.review", {{"text", text}});
    int n = 0;
    for (Json& row : reviewed["rows"]) row["id"] = "item:row-" + std::to_string(++n);
    // Each review replaces expected_ with the fingerprint it reports. A test that needs an older
    // fingerprint must save it before reviewing again.
    expected_ = reviewed["fingerprint"].get<std::string>();
    return reviewed["rows"];
  }

  Json run(const std::string& op, const Json& args, const std::string& txId) {
    Json call = {{"opId", txId}, {"op", op}, {"args", args}, {"at", "2026-12-16T09:00:00"},
                 {"actor", {{"who", "mervo"}, {"device", "desk"}}}};
    // Prepare runs the op against a fixed clock and actor, and adopt commits only when something
    // changed. A refusal throws out of prepare, so nothing is adopted.
    Json prepared = engine_.call("engine.prepare", {{"call", call}, {"nowMs", 1781600400000.0}});
    if (prepared["changed"].get<bool>()) engine_.call("engine.adopt", Json::object());
    return prepared["result"];
  }

  // Returns an empty string when the import succeeds, and in that case the import really happens.
  // An empty `expected` means the fingerprint from the last review.
  std::string refusal(const Json& rows, std::string expected = "") {
    try {
      run("migration.import", {{"rows", rows}, {"expected", expected.empty() ? expected_ : expected}}, "tx-refused");
    } catch (const ops::OpError& e) {
      return e.message();
    }
    return "";
  }

  Json snapshot() { return engine_.call("engine.snapshot", Json::object()); }

  Json record(const std::string& id) {
    const Json document = snapshot();
    for (const Json& r : document["recs"]) {
      if (r["id"] == id) return r;
    }
    // nullptr when no record has that id.
    return nullptr;
  }

  engine::Engine engine_;
  std::string expected_;
};

TEST_F(CsvImportTest, ImportsRowsAsTodosWithSubtasksInOneUndoableStep) {
  const Json before = snapshot();
  // Key "move" on the first row lets the second row name it as Parent. The empty Notes cell gives
  // the child no body.
  const Json rows = review(
      "Title,Notes,Plan on,Deadline,Key,Parent\n"
      "Move house,boxes first,2026-12-20,2026-12-31,move,\n"
      "Pack books,,,,,move\n");
  const Json result = run("migration.import", {{"rows", rows}, {"expected", expected_}}, "tx-import");
  EXPECT_EQ(result["toast"]["text"], "Imported 2 reviewed records");
  const Json parent = record("item:row-1");
  ASSERT_TRUE(parent.is_object());
  EXPECT_EQ(parent["title"], "Move house");
  EXPECT_EQ(parent["task"]["day"], "2026-12-20");
  EXPECT_EQ(parent["task"]["deadline"], "2026-12-31");
  EXPECT_EQ(engine_.call("engine.loadBody", {{"id", "item:row-1"}}), "boxes first");
  EXPECT_EQ(record("item:row-2")["task"]["parentTask"], "item:row-1");
  EXPECT_FALSE(record("item:row-2").contains("body"));

  // Undoing the import's transaction must restore records and bodies exactly.
  run("undo", {{"txId", "tx-import"}}, "tx-undo");
  const Json after = snapshot();
  EXPECT_EQ(after["recs"], before["recs"]);
  EXPECT_EQ(after["bodies"], before["bodies"]);
}

TEST_F(CsvImportTest, RefusesWithTheMessageOfTheFirstFailedCheck) {
  // Three rows: a parent with key p, a child of p, and a spare row to corrupt.
  const Json rows = review("Title,Key,Parent\nParent,p,\nChild,c,p\nBad day,x,\n");
  const Json parent = rows[0], child = rows[1];
  Json problem = rows[2];
  problem["problem"] = "Error: something";
  Json existing = rows[0];
  existing["id"] = "person:me";
  Json twin = rows[1];
  twin["id"] = "item:row-9";
  twin["key"] = "p";
  Json sameId = rows[1];
  sameId["id"] = parent["id"];
  Json blank = rows[0];
  blank["title"] = " ";

  const std::string fresh = "Select 1–500 records with fresh identities";
  // Each case breaks one rule and expects that check's message. The cases are: sameId repeats the
  // parent's id, problem carries an error, existing reuses an existing record id, blank has a
  // blank title, twin reuses key p, and the child arrives without its parent.
  const struct {
    Json rows;
    const char* message;
  } cases[] = {
      {Json::array(), fresh.c_str()},
      {Json::array({parent, sameId}), fresh.c_str()},
      {Json::array({problem}), "Invalid reviewed record"},
      {Json::array({existing}), "Invalid reviewed record"},
      {Json::array({blank}), "Invalid reviewed record"},
      {Json::array({parent, twin}), "Repeated task keys"},
      {Json::array({child}), "Select each parent with its children, or omit the child"},
  };
  const Json before = snapshot();
  for (const auto& c : cases) EXPECT_EQ(refusal(c.rows), c.message) << c.rows.dump();
  // None of the refusals changed the vault.
  EXPECT_EQ(snapshot(), before);

  // The 501 copies have distinct ids and keys, so the only thing that fails is the count, one over
  // kMaxImportRows.
  Json many = Json::array();
  for (int i = 0; i < 501; ++i) {
    Json row = parent;
    row["id"] = "item:many-" + std::to_string(i);
    row["key"] = std::to_string(i);
    many.push_back(row);
  }
  EXPECT_EQ(refusal(many), fresh);
}

TEST_F(CsvImportTest, RefusesWhenTheVaultChangedSinceTheReview) {
  const Json rows = review("Title\nWater plants\n");
  // Saved before the next review overwrites expected_.
  const std::string stale = expected_;
  // This import changes the vault, which makes the saved fingerprint stale.
  run("migration.import", {{"rows", review("Title\nFirst\n")}, {"expected", expected_}}, "tx-first");
  EXPECT_EQ(refusal(rows, stale), "The vault changed. Read the file again before importing.");
}

TEST_F(CsvImportTest, ADuplicateRowCanStillBeImported) {
  run("migration.import", {{"rows", review("Title\nWater plants\n")}, {"expected", expected_}}, "tx-first");
  Json rows = review("Title\nWater plants\n");
  EXPECT_EQ(rows[0]["duplicate"], true);
  EXPECT_EQ(rows[0]["selected"], false);
  rows[0]["id"] = "item:again";
  // The import accepts the row because only a problem refuses it, not a duplicate flag.
  EXPECT_EQ(refusal(rows), "");
  EXPECT_TRUE(record("item:again").is_object());
}

}  // namespace
}  // namespace nuvra::vault
