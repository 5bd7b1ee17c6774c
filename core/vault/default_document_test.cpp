/*
 * Pins the seed document that defaultDocument builds: the top-level frame and its meta values in
 * their key order, 16 records with distinct ids, the exact form of some folder records, and the
 * owner and settings records, with settings last.
 */
#include "core/vault/default_document.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nuvra::vault {
namespace {

// Scans recs linearly by id. It returns a pointer into `document`, valid only while `document`
// lives, or nullptr when no record has that id; callers check that with ASSERT_NE before
// dereferencing.
const Json* findRecord(const Json& document, const std::string& id) {
  for (const Json& record : document["recs"]) {
    if (record["id"] == id) return &record;
  }
  return nullptr;
}

TEST(DefaultDocument, HasTheFixedFrameAndNothingElse) {
  Json document = defaultDocument();
  EXPECT_EQ(document["version"], 2);
  EXPECT_EQ(document["bodies"], Json::array());
  EXPECT_EQ(document["activity"], Json::array());
  EXPECT_EQ(document["prefs"], Json::object());
  // Comparing the dump rather than single values pins the key order of meta as well as its values.
  EXPECT_EQ(document["meta"].dump(),
            R"({"schemaVersion":4,"seedVersion":0,"rev":0,"origin":"baseline","writes":0})");
  EXPECT_EQ(document["recs"].size(), 16u);
  std::set<std::string> ids;
  for (const Json& record : document["recs"]) ids.insert(record["id"].get<std::string>());
  // A set as large as recs proves that no id repeats.
  EXPECT_EQ(ids.size(), 16u);
}

TEST(DefaultDocument, SeedFoldersKeepTheirOddities) {
  Json document = defaultDocument();
  const Json* corrections = findRecord(document, "folder:notes-corrections");
  ASSERT_NE(corrections, nullptr);
  EXPECT_EQ((*corrections)["dir"], "Corrections");
  const Json* ideas = findRecord(document, "folder:notes-ideas");
  ASSERT_NE(ideas, nullptr);
  EXPECT_FALSE(ideas->contains("role"));
  EXPECT_EQ((*ideas)["locked"], false);
  const Json* orgs = findRecord(document, "folder:wiki-people-organizations");
  ASSERT_NE(orgs, nullptr);
  EXPECT_EQ((*orgs)["parent"], "folder:wiki-people");
  EXPECT_EQ((*orgs)["role"], "orgs");
  // The full dump fixes every field of this record, including key order and the fields the lookups
  // above don't check.
  EXPECT_EQ(orgs->dump(),
            R"({"id":"folder:wiki-people-organizations","type":"folder","slug":"wiki-people-organizations",)"
            R"("title":"Organizations","aliases":[],"archived":null,"created":"2026-10-19T00:00:00",)"
            R"("createdBy":"manual","updated":"2026-10-19T00:00:00","updatedBy":"manual","tree":"wiki",)"
            R"("parent":"folder:wiki-people","dir":"organizations","role":"orgs","locked":true})");
}

TEST(DefaultDocument, OwnerAndSettingsRecords) {
  Json document = defaultDocument();
  const Json* me = findRecord(document, "person:me");
  ASSERT_NE(me, nullptr);
  EXPECT_EQ((*me)["handle"], "me");
  EXPECT_EQ((*me)["isYou"], true);
  EXPECT_EQ((*me)["folder"], "folder:wiki-people");
  const Json* settings = findRecord(document, "settings:main");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE((*settings)["title"].is_null());
  EXPECT_EQ((*settings)["business"].size(), 9u);
  EXPECT_EQ((*settings)["ddv"].dump(), R"({"threshold":6000000,"countRent":true})");
  EXPECT_EQ((*settings)["touristTaxPayment"]["purpose"], "OTHR");
  EXPECT_EQ((*settings)["categories"].size(), 5u);
  EXPECT_EQ((*settings)["reminders"].dump(), R"({"lockScreenSafe":true})");
  // The settings record is the last entry of recs.
  EXPECT_EQ(document["recs"].back()["id"], "settings:main");
}

}  // namespace
}  // namespace nuvra::vault
