/*
 * Tests the version-2 document check with a table of one-change cases, each expected to give the
 * same refusal from checkDocument and from validateDocument. It also tests the fallback to the
 * earlier format, the order and effect of the DocumentRules hooks, the verdict cache behind
 * recordVerdict, and migrateDocument on inputs that are converted, passed through or refused. Most
 * cases start from the default document with one valid to-do at index 16 and its body.
 */
#include "core/vault/document_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/kernel/op_error.h"
#include "core/vault/default_document.h"
#include "core/vault/record_verdict_cache.h"

namespace nuvra::vault {
namespace {

// The slug is the part of the id after its first colon, so item:a gets slug a. `done` is the done
// time or null and must agree with `status`, as the refusal cases show.
Json todo(const std::string& id, const std::string& status, const Json& done) {
  return {{"id", id},
          {"type", "item"},
          {"slug", id.substr(id.find(':') + 1)},
          {"title", "Task " + id},
          {"aliases", Json::array()},
          {"archived", nullptr},
          {"created", "2026-03-14T09:00:00"},
          {"createdBy", "manual"},
          {"updated", "2026-03-14T09:00:00"},
          {"updatedBy", "manual"},
          {"task", {{"status", status}, {"done", done}}}};
}

Json documentWithTodo() {
  Json document = defaultDocument();
  // The to-do sits at index 16, after the 16 seed records, which is why the cases change recs[16].
  document["recs"].push_back(todo("item:a", "todo", nullptr));
  document["bodies"].push_back({"item:a", "Notes"});
  return document;
}

// The refusal message of `check`, or "" when it passes.
std::string refusal(const std::function<void()>& check) {
  try {
    check();
  } catch (const ops::OpError& error) {
    // Every refusal these tests expect carries the invalid code; a pass returns the empty string.
    EXPECT_EQ(error.code(), ops::ErrorCode::kInvalid);
    return error.message();
  }
  return "";
}

struct DocumentCase {
  const char* name;
  std::function<void(Json&)> change;
  std::string message;
};

class DocumentCheckTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentCheckTest, RefusesWithTheFirstFailingCheck) {
  Json document = documentWithTodo();
  GetParam().change(document);
  // Each change keeps the version at 2, so validateDocument must take the same path and give the
  // same message.
  EXPECT_EQ(refusal([&] { checkDocument(document); }), GetParam().message);
  EXPECT_EQ(refusal([&] { validateDocument(document, "todo"); }), GetParam().message);
}

std::string caseName(const ::testing::TestParamInfo<DocumentCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Checks, DocumentCheckTest,
    ::testing::Values(
        DocumentCase{"DefaultWithTodoPasses", [](Json&) {}, ""},
        DocumentCase{"VersionAsFloat", [](Json& d) { d["version"] = 2.0; }, ""},
        DocumentCase{"TooManyRecords",
                     [](Json& d) {
                       // 17 records plus 20000 nulls make 20017, over the 20000 limit. The shape
                       // check refuses the document before any null could be read as a bad record.
                       for (int i = 0; i < 20000; ++i) d["recs"].push_back(nullptr);
                     },
                     "Invalid Zarn vault"},
        DocumentCase{"BodiesMissing", [](Json& d) { d.erase("bodies"); }, "Invalid Zarn vault"},
        DocumentCase{"ActivityObject", [](Json& d) { d["activity"] = Json::object(); }, "Invalid Zarn vault"},
        DocumentCase{"MetaMissing", [](Json& d) { d.erase("meta"); }, "Invalid Zarn vault"},
        DocumentCase{"SchemaVersion3", [](Json& d) { d["meta"]["schemaVersion"] = 3; }, "Invalid Zarn vault"},
        DocumentCase{"SchemaVersionText", [](Json& d) { d["meta"]["schemaVersion"] = "4"; },
                     "Invalid Zarn vault"},
        DocumentCase{"PrefsArray", [](Json& d) { d["prefs"] = Json::array(); }, "Invalid Zarn vault"},
        DocumentCase{"RecsObject", [](Json& d) { d["recs"] = Json::object(); }, "Invalid Zarn vault"},
        DocumentCase{"RecordNotObject", [](Json& d) { d["recs"].push_back("item:b"); }, "Invalid record"},
        DocumentCase{"RecordIdNumber", [](Json& d) { d["recs"][0]["id"] = 7; }, "Invalid record"},
        DocumentCase{"RecordSlugMissing", [](Json& d) { d["recs"][16].erase("slug"); }, "Invalid record"},
        DocumentCase{"RecordTypeNull", [](Json& d) { d["recs"][16]["type"] = nullptr; }, "Invalid record"},
        DocumentCase{"RepeatedId", [](Json& d) { d["recs"].push_back(todo("item:a", "todo", nullptr)); },
                     "Invalid record"},
        DocumentCase{"RecordBreaksItsRules", [](Json& d) { d["recs"][16]["task"]["status"] = "done"; },
                     "Invalid record: task.status: status done must match done"},
        DocumentCase{"UnknownType", [](Json& d) { d["recs"][16]["type"] = "widget"; },
                     "Invalid record: unknown type widget"},
        DocumentCase{"RecordBeforeBody",
                     [](Json& d) {
                       // Both the record and the new body are wrong. Records are checked first, so
                       // the record's refusal is the one reported.
                       d["recs"][16]["title"] = "";
                       d["bodies"].push_back({"item:nowhere", "x"});
                     },
                     "Invalid record: title: an item needs a title"},
        DocumentCase{"BodyNotPair", [](Json& d) { d["bodies"].push_back({"item:a"}); }, "Invalid body"},
        DocumentCase{"BodyOfMissingRecord", [](Json& d) { d["bodies"].push_back({"item:b", "x"}); },
                     "Invalid body"},
        DocumentCase{"BodyTextNotString", [](Json& d) { d["bodies"][0][1] = nullptr; }, "Invalid body"},
        DocumentCase{"BodyAtLimit", [](Json& d) { d["bodies"][0][1] = std::string(500000, 'a'); }, ""},
        DocumentCase{"BodyOverLimit", [](Json& d) { d["bodies"][0][1] = std::string(500001, 'a'); },
                     "Invalid body"},
        // 250000 two-byte letters are 500000 bytes but 250000 characters.
        DocumentCase{"BodyCountsCharactersNotBytes",
                     [](Json& d) {
                       std::string text;
                       // Each repetition is one two-byte sequence. The total is 500002 bytes, past
                       // the byte shortcut, but only 250001 units, within the limit.
                       for (int i = 0; i < 250001; ++i) text += "\xC5\xBE";
                       d["bodies"][0][1] = text;
                     },
                     ""},
        // Letters outside the basic plane count twice, as JavaScript counts them.
        DocumentCase{"BodyCountsSurrogatePairs",
                     [](Json& d) {
                       std::string text;
                       // Four bytes each, counted as two units: 500002 units in all, one pair over
                       // the limit.
                       for (int i = 0; i < 250001; ++i) text += "\xF0\x9F\x98\x80";
                       d["bodies"][0][1] = text;
                     },
                     "Invalid body"}),
    caseName);

TEST(DocumentCheck, DocumentOfOtherVersionGoesThroughTheEarlierChecks) {
  Json document = documentWithTodo();
  // Version 3 fails the version-2 shape check in checkDocument, while validateDocument hands it to
  // the earlier checks, whose refusal is Invalid vault.
  document["version"] = 3;
  EXPECT_EQ(refusal([&] { checkDocument(document); }), "Invalid Zarn vault");
  EXPECT_EQ(refusal([&] { validateDocument(document, "todo"); }), "Invalid vault");
  EXPECT_EQ(refusal([&] { validateDocument(Json("text"), "todo"); }), "Invalid vault");
  // This version-1 document reaches the earlier format's item checks and is refused there.
  Json legacy = {{"version", 1}, {"items", {{{"id", "1"}, {"done", "no"}}}}};
  EXPECT_EQ(refusal([&] { validateDocument(legacy, "todo"); }), "Invalid item");
}

TEST(DocumentRulesHook, RulesRunInOrderAfterRecordsAndBodies) {
  std::vector<std::string> seen;
  DocumentRules rules;
  rules.rules.push_back([&](const Json& document) {
    // Records the last record's id to show that the rules see the whole document.
    seen.push_back("first:" + document["recs"].back()["id"].get<std::string>());
  });
  rules.rules.push_back([&](const Json& document) {
    seen.push_back("second");
    // A rule refuses with its own message, which reaches the caller unchanged.
    if (document["recs"].back()["task"].contains("parentTask")) ops::invalid("Parent task not found");
  });

  Json document = documentWithTodo();
  EXPECT_EQ(refusal([&] { checkDocument(document, rules); }), "");
  EXPECT_EQ((std::vector<std::string>{"first:item:a", "second"}), seen);

  // With the parent field set, the second rule now refuses, through validateDocument as well.
  document["recs"][16]["task"]["parentTask"] = "item:gone";
  EXPECT_EQ(refusal([&] { validateDocument(document, "todo", rules); }), "Parent task not found");

  // A failing body check stops before the rules run.
  seen.clear();
  // No record has this id, so the body check refuses and neither rule runs.
  document["bodies"].push_back({"item:gone", "x"});
  EXPECT_EQ(refusal([&] { checkDocument(document, rules); }), "Invalid body");
  EXPECT_TRUE(seen.empty());
}

TEST(DocumentRulesHook, RecordVerdictReplacesTheRecordCheck) {
  std::vector<std::size_t> indexes;
  DocumentRules rules;
  // This replaces validateRecord entirely: the verdict it returns is the one reported.
  rules.recordVerdict = [&](std::size_t index, const Json& record) -> std::string {
    indexes.push_back(index);
    return record["id"] == "item:a" ? "title: kept verdict" : "";
  };
  Json document = documentWithTodo();
  EXPECT_EQ(refusal([&] { checkDocument(document, rules); }), "Invalid record: title: kept verdict");
  // The verdict was asked for all 17 records, in order, and item:a, the last of them, produced the
  // refusal.
  ASSERT_EQ(indexes.size(), 17u);
  EXPECT_EQ(indexes.front(), 0u);
  EXPECT_EQ(indexes.back(), 16u);
}

// The document the engine writes from its records, in order.
Json documentOf(const std::vector<kernel::RecordPtr>& records) {
  Json document = defaultDocument();
  // Replaces the seed records with `records`, in order, and keeps the rest of the default frame.
  document["recs"] = Json::array();
  for (const kernel::RecordPtr& record : records) document["recs"].push_back(*record);
  return document;
}

TEST(RecordVerdictCache, ChecksAReplacedRecordAgain) {
  std::vector<kernel::RecordPtr> records;
  const Json seeds = defaultDocument();
  // Seed records plus the to-do, each behind its own shared pointer.
  for (const Json& record : seeds["recs"]) records.push_back(std::make_shared<const Json>(record));
  records.push_back(std::make_shared<const Json>(todo("item:a", "todo", nullptr)));

  RecordVerdictCache cache;
  DocumentRules rules{cache.forRecords(records), {}};
  EXPECT_EQ(refusal([&] { checkDocument(documentOf(records), rules); }), "");
  // After the first full check, the cache holds one kept verdict per record.
  EXPECT_EQ(cache.size(), records.size());

  // The write replaces the to-do; the old verdict must not be reused.
  records.back() = std::make_shared<const Json>(todo("item:a", "doing", "2026-03-14T10:00:00"));
  // The replacement is a doing to-do with a done time. It is refused with its own verdict, not the
  // old record's kept pass.
  EXPECT_EQ(refusal([&] { checkDocument(documentOf(records), rules); }),
            "Invalid record: task.status: status done must match done");

  // And a valid replacement passes again.
  records.back() = std::make_shared<const Json>(todo("item:a", "done", "2026-03-14T10:00:00"));
  // A done to-do with a done time passes, so the new pointer again gets a fresh verdict.
  EXPECT_EQ(refusal([&] { checkDocument(documentOf(records), rules); }), "");
}

TEST(RecordVerdictCache, DropsVerdictsOfRecordsThatAreGone) {
  RecordVerdictCache cache;
  kernel::RecordPtr kept = std::make_shared<const Json>(todo("item:k", "todo", nullptr));
  // The kept record stays alive for the whole test.
  EXPECT_EQ(cache.verdict(kept), "");
  for (int i = 0; i < 5000; ++i) {
    // Each record is released at the end of its pass, when its only shared pointer goes out of
    // scope.
    auto record = std::make_shared<const Json>(todo("item:" + std::to_string(i), "done", nullptr));
    EXPECT_EQ(cache.verdict(record), "task.status: status done must match done");
  }
  // Fewer entries than records seen means the verdicts of released records were dropped.
  EXPECT_LT(cache.size(), 5000u);
  // The live record's verdict is still given correctly.
  EXPECT_EQ(cache.verdict(kept), "");
}

// An earlier-format to-do item: a boolean done, an empty body, date, end and folder, and an update
// time in UTC.
Json legacyItem(const std::string& id, const std::string& title, bool done) {
  return {{"id", id}, {"done", done}, {"title", title}, {"body", ""}, {"date", ""},
          {"end", ""}, {"folder", ""}, {"updated", "2026-03-14T10:30:00.000Z"}};
}

TEST(MigrateDocument, ConvertsTheEarlierFormatAndChecksTheResult) {
  Json milk = legacyItem("7", "Buy milk", true);
  milk["body"] = "2 litres";
  Json later = legacyItem("8", "Call Ana", false);
  later["date"] = "2026-03-20";
  const Json legacy = {{"version", 1}, {"items", {milk, later}}};

  // A local offset of 60 minutes turns the UTC update time 10:30 into the local done time 11:30.
  const Json migrated = migrateDocument(legacy, "todo", 60);
  EXPECT_EQ(refusal([&] { validateDocument(migrated, "todo"); }), "");
  EXPECT_EQ(migrated["version"], 2);
  // 16 seed records plus the two converted items.
  ASSERT_EQ(migrated["recs"].size(), 18u);
  const Json& record = migrated["recs"][16];
  EXPECT_EQ(record["id"], "item:7");
  // Here the slug is built from the title and the legacy id: Buy milk and 7 give buy-milk-7.
  EXPECT_EQ(record["slug"], "buy-milk-7");
  EXPECT_EQ(record["task"]["status"], "done");
  EXPECT_EQ(record["task"]["done"], "2026-03-14T11:30:00");
  EXPECT_EQ(migrated["recs"][17]["task"].dump(), R"({"status":"todo","done":null,"day":"2026-03-20"})");
  // Only the item with a non-empty body gets an entry in bodies.
  EXPECT_EQ(migrated["bodies"].dump(), R"([["item:7","2 litres"]])");

  // Migrating the result again leaves it as it is.
  EXPECT_EQ(migrateDocument(migrated, "todo", 0), migrated);
}

TEST(MigrateDocument, RefusesWhatCannotBecomeAValidVault) {
  const Json spaced = {{"version", 1}, {"items", {legacyItem("a b", "Buy milk", false)}}};
  // The legacy id becomes the record id item:a b, which the record check refuses.
  EXPECT_EQ(refusal([&] { migrateDocument(spaced, "todo", 0); }), "Invalid record: id: isn't a record identifier");

  const Json longId = {{"version", 1}, {"items", {legacyItem(std::string(300, 'x'), "Buy milk", false)}}};
  // Both refusals of the one record are joined with a semicolon in a single verdict.
  EXPECT_EQ(refusal([&] { migrateDocument(longId, "todo", 0); }),
            "Invalid record: id: isn't a record identifier; slug: must be 1 to 200 characters");

  const Json blank = {{"version", 1}, {"items", {legacyItem("1", " ", false)}}};
  // A blank title is refused by the earlier format's checks, before any conversion.
  EXPECT_EQ(refusal([&] { migrateDocument(blank, "todo", 0); }), "Invalid item");

  const Json fine = {{"version", 1}, {"items", {legacyItem("1", "Buy milk", false)}}};
  // The legacy document passes its own checks, but only the to-do kind converts.
  EXPECT_EQ(refusal([&] { migrateDocument(fine, "calendar", 0); }), "Unsupported backup for this app");

  Json broken = documentWithTodo();
  broken["bodies"][0][0] = "item:zzz";
  // A version-2 document is only checked, so its bad body is refused as usual.
  EXPECT_EQ(refusal([&] { migrateDocument(broken, "todo", 0); }), "Invalid body");
}

}  // namespace
}  // namespace nuvra::vault
