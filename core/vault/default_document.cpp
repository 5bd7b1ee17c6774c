/*
 * Builds the seed document for a new vault. It holds one folder record per entry of kSeedFolders,
 * the "person:me" record and the main settings record, with empty bodies, activity and prefs.
 * Every record starts from seedRecord, so all records share one creation and update stamp and the
 * "manual" author.
 */
#include "core/vault/default_document.h"

#include <string>

namespace nuvra::vault {
namespace {

constexpr const char* kSeedStamp = "2026-10-19T00:00:00";

// The title is a Json value so the settings record can pass null.
Json seedRecord(const std::string& id, const std::string& type, const std::string& slug, const Json& title) {
  Json record = Json::object();
  record["id"] = id;
  record["type"] = type;
  record["slug"] = slug;
  record["title"] = title;
  record["aliases"] = Json::array();
  record["archived"] = nullptr;
  record["created"] = kSeedStamp;
  record["createdBy"] = "manual";
  record["updated"] = kSeedStamp;
  record["updatedBy"] = "manual";
  return record;
}

// One row of the folder table. defaultDocument turns each row into a record whose id is "folder:"
// plus the key.
struct SeedFolder {
  const char* key;
  const char* title;
  const char* tree;
  const char* parent;  // nullptr: top level
  const char* dir;
  const char* role;    // nullptr: no role key
  bool locked;
};

// Only the organizations folder is nested, and its parent is the id of the people folder listed
// before it. Folders with a null role get no role key.
constexpr SeedFolder kSeedFolders[] = {
    {"notes-daily", "Daily", "notes", nullptr, "daily", "daily", true},
    {"notes-inbox", "Inbox", "notes", nullptr, "inbox", "inbox", true},
    {"notes-meetings", "Meetings", "notes", nullptr, "meetings", "meetings", false},
    {"notes-ideas", "Ideas", "notes", nullptr, "ideas", nullptr, false},
    {"notes-business", "Business", "notes", nullptr, "business", nullptr, false},
    {"notes-places", "Places", "notes", nullptr, "places", "places", true},
    {"notes-projects", "Projects", "notes", nullptr, "projects", "projects", true},
    {"notes-corrections", "Corrections", "notes", nullptr, "Corrections", "corrections", true},
    {"wiki-business", "Business", "wiki", nullptr, "business", nullptr, false},
    {"wiki-places", "Places", "wiki", nullptr, "places", "wiki-places", true},
    {"wiki-people", "People", "wiki", nullptr, "people", "people", true},
    {"wiki-people-organizations", "Organizations", "wiki", "folder:wiki-people", "organizations", "orgs", true},
    {"wiki-projects", "Projects", "wiki", nullptr, "projects", "wiki-projects", true},
    {"wiki-topics", "Topics", "wiki", nullptr, "topics", "topics", false},
};

// All business fields start as empty strings; the other values are fixed defaults for a new vault.
Json settingsRecord() {
  Json settings = seedRecord("settings:main", "settings", "main", nullptr);
  Json business = Json::object();
  for (const char* field : {"name", "owner", "address", "email", "phone", "iban", "bic", "taxNo", "regNo"}) {
    business[field] = "";
  }
  settings["business"] = business;
  settings["vatNote"] = "";
  settings["paymentTerms"] = 7;
  settings["ddv"] = {{"threshold", 6000000}, {"countRent", true}};
  settings["touristTaxPayment"] = {{"recipient", ""}, {"iban", ""}, {"reference", ""}, {"purpose", "OTHR"}};
  settings["templates"] = Json::array();
  settings["categories"] = {"Design & consulting", "Cleaning", "Rent", "Short-term stay", "Other"};
  settings["reminders"] = {{"lockScreenSafe", true}};
  return settings;
}

}  // namespace

Json defaultDocument() {
  Json recs = Json::array();
  for (const SeedFolder& folder : kSeedFolders) {
    Json record = seedRecord(std::string("folder:") + folder.key, "folder", folder.key, folder.title);
    record["tree"] = folder.tree;
    // Top-level folders store an explicit null parent rather than omitting the key.
    record["parent"] = folder.parent == nullptr ? Json(nullptr) : Json(folder.parent);
    record["dir"] = folder.dir;
    if (folder.role != nullptr) record["role"] = folder.role;
    record["locked"] = folder.locked;
    recs.push_back(std::move(record));
  }
  Json me = seedRecord("person:me", "person", "me", "Me");
  // Files the person under the wiki people folder.
  me["folder"] = "folder:wiki-people";
  me["handle"] = "me";
  me["tags"] = Json::array();
  me["isYou"] = true;
  recs.push_back(std::move(me));
  recs.push_back(settingsRecord());

  Json document = Json::object();
  document["version"] = kDocumentVersion;
  document["recs"] = std::move(recs);
  document["bodies"] = Json::array();
  document["activity"] = Json::array();
  // The schema version comes from its constant. Seed version, revision and write count all start
  // at zero.
  document["meta"] = {{"schemaVersion", kSchemaVersion}, {"seedVersion", 0}, {"rev", 0}, {"origin", "baseline"}, {"writes", 0}};
  document["prefs"] = Json::object();
  return document;
}

}  // namespace nuvra::vault
