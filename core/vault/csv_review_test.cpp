#include "core/vault/csv_review.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/state.h"
#include "core/kernel/op_error.h"

namespace nuvra::vault {
namespace {

Json todo(const std::string& id, const std::string& title, Json task) {
  // The slug drops the five-character "item:" prefix of the id.
  return {{"id", id}, {"type", "item"}, {"slug", id.substr(5)}, {"title", title}, {"aliases", Json::array()},
          {"archived", nullptr}, {"task", std::move(task)}};
}

kernel::StatePtr vaultWithMilk() {
  return kernel::makeStateFromJson(
      Json::array({todo("item:milk", "Buy milk", {{"status", "todo"}, {"day", "2026-12-20"}}),
                   todo("item:bread", "Bread", {{"status", "todo"}, {"deadline", "2026-12-24"}})}),
      Json{{"item:bread", "rye"}});
}

std::string refusal(const std::string& text) {
  try {
    reviewCsv(text, *vaultWithMilk());
  } catch (const ops::OpError& e) {
    return e.message();
  }
  return "";
}

TEST(ReviewCsv, RefusesHeadersOutsideTheKnownSet) {
  const std::string bad = "Use only Title, Notes, Plan on, Deadline, Key, Parent headers";
  // Refused cases are a misspelled name, a missing Title, Title given twice in different case, an
  // unknown name, and a header-only file. Letter case, surrounding spaces and column order do not
  // matter.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"Title,Note\na,b", bad.c_str()},
      {"Notes\na", bad.c_str()},
      {"Title,title\na,b", bad.c_str()},
      {"Title,Colour\na,b", bad.c_str()},
      {"Title\n", "Include a header and at least one transaction"},
      {"TITLE\na", ""},
      {" Title , PLAN ON ,key,Parent,Deadline,Notes\na,,,,,", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.message) << c.text;
}

TEST(ReviewCsv, BuildsRowsWithDefaultKeysAndAbsentColumnsEmpty) {
  // Cells keep their spaces; only header names are trimmed.
  const Json rows = reviewCsv("Title,Plan on\n  Call Ana ,2026-12-18\nWrite,\n", *vaultWithMilk());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["title"], "  Call Ana ");
  EXPECT_EQ(rows[0]["body"], "");
  EXPECT_EQ(rows[0]["fields"], (Json{{"day", "2026-12-18"}, {"deadline", ""}}));
  // Without a Key column, each row's key is its data row number.
  EXPECT_EQ(rows[0]["key"], "1");
  EXPECT_EQ(rows[1]["key"], "2");
  EXPECT_EQ(rows[1]["parent"], "");
  EXPECT_EQ(rows[1]["selected"], true);
}

TEST(ReviewCsv, MarksProblemsAndDuplicates) {
  const std::string text =
      "Title,Notes,Plan on,Deadline,Key\n"
      "Buy milk,,2026-12-20,,a\n"    // repeats an existing todo
      "Bread,rye,,2026-12-24,b\n"    // the same with a body and a deadline
      "Bread,,,2026-12-24,c\n"       // the body differs: not a duplicate
      "Plan,,2026-02-30,,d\n"        // not a real day
      "Plan,,20261220,,e\n"          // not ISO
      "\" \",,,,f\n"                 // blank title
      "Again,,,,a\n"                 // key used earlier
      "Twice,,,,g\n"
      "Twice,,,,h\n";                // repeats a row of the file
  const Json rows = reviewCsv(text, *vaultWithMilk());
  ASSERT_EQ(rows.size(), 9u);
  const struct {
    bool duplicate;
    const char* problem;
  } expected[] = {
      {true, ""},
      {true, ""},
      {false, ""},
      {false, "Error: Use ISO planning/deadline dates"},
      {false, "Error: Use ISO planning/deadline dates"},
      {false, "Error: Invalid task title, notes or hierarchy key"},
      {false, "Error: Duplicate Key in file"},
      {false, ""},
      {true, ""},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["duplicate"], expected[i].duplicate) << i;
    EXPECT_EQ(rows[i]["problem"], expected[i].problem) << i;
    // Selection follows from the two flags.
    EXPECT_EQ(rows[i]["selected"], !expected[i].duplicate && std::string(expected[i].problem).empty()) << i;
  }
}

TEST(ReviewCsv, CountsLengthsInUtf16Units) {
  const std::string title2000(2000, 'a');
  std::string emoji1000;
  for (int i = 0; i < 1000; ++i) emoji1000 += "\xF0\x9F\x98\x80";  // two units each
  // 2000 ASCII units pass and 2001 fail. 1000 two-unit characters make 2000 units and pass; one
  // more "b" makes 2001 and fails.
  const Json rows = reviewCsv("Title\n" + title2000 + "\n" + title2000 + "a\n" + emoji1000 + "\n" + emoji1000 + "b\n",
                              *vaultWithMilk());
  EXPECT_EQ(rows[0]["problem"], "");
  EXPECT_EQ(rows[1]["problem"], "Error: Invalid task title, notes or hierarchy key");
  EXPECT_EQ(rows[2]["problem"], "");
  EXPECT_EQ(rows[3]["problem"], "Error: Invalid task title, notes or hierarchy key");
}

TEST(VaultFingerprint, ChangesWithAnyRecordOrBodyAndNotWithOrder) {
  const kernel::StatePtr base = vaultWithMilk();
  const std::string print = vaultFingerprint(*base);
  // 40 hex digits, the length of a SHA-1 digest.
  EXPECT_EQ(print.size(), 40u);
  const Json milk = todo("item:milk", "Buy milk", {{"status", "todo"}, {"day", "2026-12-20"}});
  const Json bread = todo("item:bread", "Bread", {{"status", "todo"}, {"deadline", "2026-12-24"}});
  // The same records and body given in another order produce the same print.
  EXPECT_EQ(vaultFingerprint(*kernel::makeStateFromJson(Json::array({bread, milk}), Json{{"item:bread", "rye"}})), print);
  EXPECT_NE(vaultFingerprint(*kernel::makeStateFromJson(Json::array({bread, milk}), Json{{"item:bread", "rye!"}})), print);
  // Without bodies, bread's "rye" is gone, so the print changes.
  EXPECT_NE(vaultFingerprint(*kernel::makeStateFromJson(Json::array({bread, milk}))), print);
  Json renamed = milk;
  renamed["title"] = "Buy oat milk";
  EXPECT_NE(vaultFingerprint(*kernel::makeStateFromJson(Json::array({bread, renamed}), Json{{"item:bread", "rye"}})), print);
}

}  // namespace
}  // namespace nuvra::vault
