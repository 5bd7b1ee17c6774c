/*
 * Checks the record rules against one record per case through validateRecord, plus one direct
 * check of recordProblems. Each parameterised case builds a fresh record from a base function,
 * mutates it with a change function, and compares the verdict with the expected text. Base records
 * come either from small builders here or from the seeded default document. The cases are grouped
 * by type and each names the exact problem text expected, so wording changes in the rules surface
 * here.
 */
#include "core/vault/record_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/vault/default_document.h"

namespace nuvra::vault {
namespace {

// Overwrites the common bookkeeping fields so every builder starts from a stamp the rules accept.
// `updated` has no seconds and ValidTodo still passes, so minute-precision timestamps must stay
// valid. `archived` as null and `aliases` as an empty list are the accepted empty forms.
Json stamped(Json record) {
  record["aliases"] = Json::array();
  record["archived"] = nullptr;
  record["created"] = "2026-03-14T09:00:00";
  record["createdBy"] = "manual";
  record["updated"] = "2026-03-14T09:30";
  record["updatedBy"] = "mervo@mac";
  return record;
}

Json todo() {
  return stamped({{"id", "item:01"},
                  {"type", "item"},
                  {"slug", "01"},
                  {"title", "Buy milk"},
                  {"task", {{"status", "todo"}, {"done", nullptr}, {"day", "2026-03-15"}}}});
}

// Rebuilds the default document on every call and returns the first record in `recs` with a
// matching id. If no seed has that id, it returns JSON null, and the case then checks whatever
// verdict a null record gets.
Json seed(const std::string& id) {
  const Json seeds = defaultDocument();
  // Iterates by const reference over the local document. Returning `record` by value copies it out
  // before `seeds` goes out of scope.
  for (const Json& record : seeds["recs"]) {
    if (record["id"] == id) return record;
  }
  return nullptr;
}

// Valid organisation whose `kind` is one of the values listed in the OrgKind verdict, and whose
// folder is a folder identifier.
Json org() {
  return stamped({{"id", "org:acme"}, {"type", "org"}, {"slug", "acme"}, {"title", "Acme d.o.o."},
                  {"folder", "folder:wiki-people-organizations"}, {"handle", "acme"}, {"kind", "Company"}});
}

// Valid project. `status` uses the capitalised form, since ProjectStatus rejects lower case. `tag`
// meets the lower-case/digits/dashes rule.
Json project() {
  return stamped({{"id", "project:p1"}, {"type", "project"}, {"slug", "garden"}, {"title", "Garden"},
                  {"folder", "folder:wiki-projects"}, {"tag", "garden"}, {"status", "Active"}, {"color", "teal"}});
}

// Valid place carrying every field PlaceMissingFields shows as required. The single reading has a
// fractional litre count and a real day, so fractions are accepted there. The unit names its
// person by a person identifier.
Json place() {
  return stamped({{"id", "place:p2"},
                  {"type", "place"},
                  {"slug", "flat"},
                  {"title", "Flat"},
                  {"folder", "folder:wiki-places"},
                  {"tag", "flat"},
                  {"kind", "Home"},
                  {"address", "Main street 1"},
                  {"color", "green"},
                  {"sharedMeters", false},
                  {"utilitiesToTenant", true},
                  {"units", Json::array({{{"unit", "A"}, {"person", "person:me"}}})},
                  {"readings", Json::array({{{"id", "r1"}, {"unit", "A"}, {"date", "2026-01-31"}, {"liters", 12.5}}})},
                  {"monthlyBills", Json::array({"power"})}});
}

// One parameterised case. `base` is called anew for each run, so changes never leak between cases.
// `change` edits the built record in place. `name` becomes the test name, so it must be unique and
// use only letters, digits and underscores.
struct RecordCase {
  const char* name;
  std::function<Json()> base;
  std::function<void(Json&)> change;
  std::string verdict;  // empty: valid
};

// No-op change for cases that check a base record exactly as built.
void nothing(Json&) {}

class RecordRulesTest : public ::testing::TestWithParam<RecordCase> {};

// Builds, mutates, then validates. The record's dump is streamed into the failure message, so a
// mismatch shows the record that was actually checked.
TEST_P(RecordRulesTest, GivesTheVerdict) {
  Json record = GetParam().base();
  GetParam().change(record);
  EXPECT_EQ(validateRecord(record), GetParam().verdict) << record.dump();
}

// Uses each case's own name as the generated test name instead of a numeric index.
std::string caseName(const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; }

// Named seed builders shared by several cases. The child folder case passes its seed id through an
// inline lambda instead.
Json seedFolder() { return seed("folder:notes-inbox"); }
Json seedMe() { return seed("person:me"); }
Json seedSettings() { return seed("settings:main"); }

// Every verdict is the text validateRecord returns, so multi-problem cases list at most three
// problems joined by "; ", in the rules' field order.
INSTANTIATE_TEST_SUITE_P(
    Types, RecordRulesTest,
    ::testing::Values(
        // Valid records of every stored type.
        RecordCase{"ValidTodo", todo, nothing, ""},
        RecordCase{"ValidSeedFolder", seedFolder, nothing, ""},
        RecordCase{"ValidChildFolder", [] { return seed("folder:wiki-people-organizations"); }, nothing, ""},
        RecordCase{"ValidMe", seedMe, nothing, ""},
        RecordCase{"ValidSettings", seedSettings, nothing, ""},
        RecordCase{"ValidOrg", org, nothing, ""},
        RecordCase{"ValidProject", project, nothing, ""},
        RecordCase{"ValidPlace", place, nothing, ""},
        RecordCase{"ValidFullTodo", todo,
                   [](Json& r) {
                     r["id"] = "todo:01";
                     r["task"] = {{"status", "done"},
                                  {"done", "2026-03-16T08:00:00"},
                                  {"rank", "a0Z"},
                                  {"deadline", "2026-04-01"},
                                  {"duration", 45},
                                  {"repeat", "weekly"},
                                  {"parentTask", "item:00"},
                                  {"someday", false},
                                  {"evening", "2026-03-16"},
                                  {"area", "home_1"},
                                  {"tags", {"Errand", " shop "}},
                                  {"heading", {{"project", "project:p1"}, {"id", "h-1"}}},
                                  {"inbox", false},
                                  {"blockedBy", {"item:02", "todo:03"}},
                                  {"estimate", 1440},
                                  {"priority", "high"},
                                  {"checklist", {{{"id", "s1"}, {"text", "Milk"}, {"done", true}}}},
                                  {"deleted", "2026-03-17"},
                                  {"repeatNext", "item:09"}};
                     // `aboutAt` of 0 is the lower bound of "a whole number, 0 or more", which
                     // LinkedPeople breaks with -1.
                     r["links"] = {{"people", {"person:me"}}, {"project", "project:p1"}, {"aboutAt", 0}};
                     // A body whose folder names a folder record. BodyOutsideFolder swaps in a
                     // project id to get the opposite verdict.
                     r["body"] = {{"folder", "folder:notes-inbox"}, {"date", "2026-03-14"}, {"outside", true}};
                     // One relative reminder with a negative offset and one absolute reminder.
                     // Each holds exactly one of `at` or `offset`. The second shows that `accept`
                     // may be present when false.
                     r["reminders"] = {{{"key", "r1"}, {"offset", -15}, {"from", "deadline"}},
                                       {{"key", "r2"}, {"at", "2026-03-15T09:00"}, {"accept", false},
                                        {"by", {{"who", "agent/claude"}}}}};
                     r["demo"] = true;
                   },
                   ""},
        RecordCase{"ValidEvent", todo,
                   [](Json& r) {
                     // Dropping the task leaves time as the only facet. With no task there is no
                     // `day`, so a time is allowed.
                     r.erase("task");
                     r["time"] = {{"start", "2026-03-15T10:00:00"}, {"end", "2026-03-15T11:00:00"},
                                  {"allDay", false}, {"source", "google"}, {"calendar", "Work"}};
                   },
                   ""},
        RecordCase{"SuiteTypeUsesCommonRules", todo,
                   [](Json& r) {
                     r = stamped({{"id", "note:n1"}, {"type", "note"}, {"slug", "n1"}, {"title", nullptr},
                                  {"anything", {1, 2}}});
                   },
                   ""},
        RecordCase{"SuiteTypeBadStamp", todo,
                   [](Json& r) {
                     // Suite types still get the common stamp checks. Only the reformatted
                     // `created` fails.
                     r = stamped({{"id", "invoice:1"}, {"type", "invoice"}, {"slug", "1"}});
                     // A day-first date with spaces instead of the timestamp shape.
                     r["created"] = "14. 3. 2026";
                   },
                   "created: isn't a timestamp"},
        RecordCase{"UnknownType", todo, [](Json& r) { r["type"] = "widget"; }, "unknown type widget"},

        // Item invariants and the task facet.
        RecordCase{"DoneStatusWithoutDone", todo, [](Json& r) { r["task"]["status"] = "done"; },
                   "task.status: status done must match done"},
        RecordCase{"DoneStampWithOpenStatus", todo,
                   [](Json& r) { r["task"]["done"] = "2026-03-14T10:00:00"; },
                   "task.status: status done must match done"},
        RecordCase{"UnknownStatus", todo, [](Json& r) { r["task"]["status"] = "started"; },
                   "task.status: must be todo, doing, waiting or done"},
        RecordCase{"MissingTitle", todo, [](Json& r) { r.erase("title"); }, "title: an item needs a title"},
        RecordCase{"LongTitle", todo, [](Json& r) { r["title"] = std::string(2001, 'x'); },
                   "title: must be at most 2000 characters"},
        RecordCase{"NoFacet", todo, [](Json& r) { r["task"] = nullptr; r["reminders"] = Json::array(); },
                   "task: an item needs a body, task, time or reminder"},
        RecordCase{"DayBesideTime", todo,
                   [](Json& r) {
                     r["time"] = {{"start", "2026-03-15T10:00:00"}, {"end", "2026-03-15T10:30:00"},
                                  {"allDay", false}, {"source", "zarn"}};
                   },
                   "task.day: can't be set beside a time"},
        RecordCase{"ItemPrefix", todo, [](Json& r) { r["id"] = "task:01"; },
                   "id: must start with item:, todo:, event: or note:"},
        RecordCase{"BadId", todo, [](Json& r) { r["id"] = "item:a b"; }, "id: isn't a record identifier"},
        RecordCase{"EmptySlug", todo, [](Json& r) { r["slug"] = ""; }, "slug: must be 1 to 200 characters"},
        RecordCase{"EveningNotReal", todo, [](Json& r) { r["task"]["evening"] = "2026-02-30"; },
                   "task.evening: Enter a real date"},
        RecordCase{"DayNotShaped", todo, [](Json& r) { r["task"]["day"] = "15.3.2026"; },
                   "task.day: must be written YYYY-MM-DD"},
        RecordCase{"RepeatedTag", todo, [](Json& r) { r["task"]["tags"] = {"Shop", " shop"}; },
                   "task.tags: Each tag should appear once"},
        RecordCase{"BlankTag", todo, [](Json& r) { r["task"]["tags"] = {"  "}; },
                   "task.tags: must be at most 30 tags of 1 to 40 characters"},
        RecordCase{"RepeatedStep", todo,
                   [](Json& r) {
                     // Both steps share id "s". Only the duplicate is reported; differing text and
                     // done values don't matter.
                     r["task"]["checklist"] = {{{"id", "s"}, {"text", "a"}, {"done", false}},
                                               {{"id", "s"}, {"text", "b"}, {"done", true}}};
                   },
                   "task.checklist: Duplicate checklist step"},
        RecordCase{"BlankStep", todo,
                   [](Json& r) {
                     // Problems on list entries carry the zero-based index. The second step gives
                     // two problems: whitespace-only text and a string `done`.
                     r["task"]["checklist"] = {{{"id", "s"}, {"text", "a"}, {"done", false}},
                                               {{"id", "t"}, {"text", " "}, {"done", "no"}}};
                   },
                   "task.checklist.1.text: must be 1 to 500 characters; task.checklist.1.done: must be true or false"},
        RecordCase{"RepeatedPrerequisite", todo,
                   [](Json& r) { r["task"]["blockedBy"] = {"item:02", "item:02"}; },
                   "task.blockedBy: Duplicate prerequisite"},
        RecordCase{"EstimateZero", todo, [](Json& r) { r["task"]["estimate"] = 0; },
                   "task.estimate: must be 1 to 1440 minutes"},
        RecordCase{"FractionalDuration", todo, [](Json& r) { r["task"]["duration"] = 1.5; },
                   "task.duration: must be a positive whole number of minutes"},
        RecordCase{"RankWithDash", todo, [](Json& r) { r["task"]["rank"] = "a-b"; },
                   "task.rank: must be 1 to 64 letters or digits"},
        RecordCase{"HeadingWithoutProject", todo, [](Json& r) { r["task"]["heading"] = {{"id", "h"}}; },
                   "task.heading.project: is missing"},
        RecordCase{"TimeFacetShape", todo,
                   [](Json& r) {
                     r.erase("task");
                     // An hour of 25 fails `start`, `allDay` is absent, and the source isn't an
                     // allowed value. The date-only `end` is not among the reported problems.
                     r["time"] = {{"start", "2026-03-15T25:00:00"}, {"end", "2026-03-15"}, {"source", "outlook"}};
                   },
                   "time.start: isn't a timestamp; time.allDay: is missing; time.source: must be seed, ical, "
                   "google or zarn"},
        RecordCase{"BodyOutsideFolder", todo, [](Json& r) { r["body"] = {{"folder", "project:p1"}}; },
                   "body.folder: must name a folder"},
        RecordCase{"LinkedPeople", todo,
                   [](Json& r) { r["links"] = {{"people", {"person:me", "org:acme"}}, {"aboutAt", -1}}; },
                   "links.people.1: isn't a person identifier; links.aboutAt: must be a whole number, 0 or more"},
        RecordCase{"ReminderKeys", todo,
                   [](Json& r) {
                     // The first reminder is valid. The second repeats key r1 and has both `at`
                     // and `offset`, so "needs either at or offset" means exactly one of them.
                     r["reminders"] = {{{"key", "r1"}, {"offset", 0}},
                                       {{"key", "r1"}, {"at", "2026-03-15T09:00:00"}, {"offset", 5}}};
                   },
                   "reminders.1.key: appears twice in this list; reminders.1: needs either at or offset"},
        RecordCase{"ReminderAcceptTrue", todo,
                   [](Json& r) { r["reminders"] = {{{"key", "r1"}, {"offset", 0}, {"accept", true}}}; },
                   "reminders.0.accept: can only be false"},

        // Common fields: only the first three problems are reported.
        RecordCase{"FirstThreeProblems", todo,
                   [](Json& r) {
                     // Four problems are made here. The `updatedBy` number is the fourth and is
                     // dropped by the three-problem limit.
                     r["aliases"] = "old";
                     r["archived"] = "yesterday";
                     r.erase("created");
                     r["updatedBy"] = 3;
                   },
                   "aliases: must be a list of texts; archived: isn't a timestamp; created: is missing"},
        RecordCase{"SecondsPastMinute", todo, [](Json& r) { r["updated"] = "2026-03-14T09:30:60"; },
                   "updated: isn't a timestamp"},
        RecordCase{"IdsList", todo, [](Json& r) { r["ids"] = {"note:m1", "Meeting"}; },
                   "ids.1: isn't a record identifier"},
        RecordCase{"SeededFalse", todo, [](Json& r) { r["seeded"] = false; }, "seeded: can only be true"},

        // Folders.
        RecordCase{"FolderTree", seedFolder, [](Json& r) { r["tree"] = "docs"; }, "tree: must be notes or wiki"},
        RecordCase{"FolderParent", seedFolder, [](Json& r) { r["parent"] = "person:me"; },
                   "parent: must name a folder or be null"},
        RecordCase{"FolderWithoutParentKey", seedFolder, [](Json& r) { r.erase("parent"); },
                   "parent: is missing"},
        RecordCase{"FolderReminders", seedFolder,
                   [](Json& r) { r["reminders"] = {{{"key", "r1"}, {"offset", 0}}}; },
                   "reminders: reminders don't go on this type"},
        RecordCase{"FolderTitleTooLong", seedFolder, [](Json& r) { r["title"] = std::string(301, 'a'); },
                   "title: must be at most 300 characters"},

        // People and organisations.
        RecordCase{"TwoPrimaryEmails", seedMe,
                   [](Json& r) {
                     // Two of the three entries are marked primary. The entry without `primary`
                     // counts as not primary.
                     r["emails"] = {{{"value", "a@x.si"}, {"primary", true}}, {{"value", "b@x.si"}},
                                    {{"value", "c@x.si"}, {"primary", true}}};
                   },
                   "emails: only one entry can be primary"},
        RecordCase{"OnePrimaryPhone", seedMe,
                   [](Json& r) { r["phones"] = {{{"value", "1"}, {"primary", true}}, {{"value", "2"}, {"primary", false}}}; },
                   ""},
        RecordCase{"YearlessDates", seedMe,
                   [](Json& r) { r["dates"] = {{{"date", "--02-29"}}, {{"date", "1990-12-31"}}}; }, ""},
        RecordCase{"NotADate", seedMe,
                   [](Json& r) { r["dates"] = {{{"date", "--02-30"}}, {{"date", "2026-13-01"}}}; },
                   "dates.0.date: isn't a date (write 2026-03-14, or --03-14 without the year); dates.1.date: "
                   "isn't a date (write 2026-03-14, or --03-14 without the year)"},
        RecordCase{"OwnerMarkElsewhere", seedMe, [](Json& r) { r["id"] = "person:ana"; },
                   "isYou: only person:me can be you"},
        RecordCase{"PersonHandle", seedMe, [](Json& r) { r["handle"] = "Me"; r.erase("tags"); },
                   "handle: must be lower-case letters, digits and dashes; tags: is missing"},
        RecordCase{"PersonChannel", seedMe, [](Json& r) { r["channel"] = "Telegram"; },
                   "channel: must be WhatsApp, Viber, Email or SMS"},
        RecordCase{"OrgKind", org, [](Json& r) { r["kind"] = "Club"; r["related"] = "acme"; },
                   "kind: must be Company, Sole proprietor, Public body or Own company; related: isn't an "
                   "organisation identifier"},
        RecordCase{"OrgPrefix", org, [](Json& r) { r["id"] = "person:acme"; }, "id: must start with org:"},

        // Projects and places.
        RecordCase{"ProjectStatus", project, [](Json& r) { r["status"] = "active"; },
                   "status: must be Active, Paused or Done"},
        RecordCase{"ProjectColourAndTag", project, [](Json& r) { r["color"] = "pink"; r["tag"] = "1st"; },
                   "tag: must be lower-case letters, digits and dashes; color: isn't one of the colours"},
        RecordCase{"PlaceReadings", place,
                   [](Json& r) {
                     // Negative litres fail the "0 or more" rule.
                     r["readings"][0]["liters"] = -1;
                     // A leap day in a year that has none is shaped correctly but isn't a real
                     // day, and is rejected.
                     r["readings"][0]["date"] = "2026-02-29";
                   },
                   "readings.0.date: must be a day written YYYY-MM-DD; readings.0.liters: must be 0 or more"},
        RecordCase{"PlaceMissingFields", place, [](Json& r) { r.erase("units"); r.erase("monthlyBills"); },
                   "units: is missing; monthlyBills: is missing"},
        RecordCase{"PlaceTouristTax", place, [](Json& r) { r["touristTax"] = {{"adult", 2}, {"child", 0.5}}; },
                   "touristTax.child: must be a whole number"},

        // Settings.
        RecordCase{"SettingsId", seedSettings, [](Json& r) { r["id"] = "settings:other"; },
                   "id: must be settings:main"},
        RecordCase{"SettingsFields", seedSettings,
                   [](Json& r) {
                     // The three faults are made in a different order from the verdict's
                     // business.iban, paymentTerms, ddv.countRent. Problems follow the rules'
                     // field order, not the order of changes.
                     r["business"]["iban"] = 7;
                     r["ddv"]["countRent"] = "yes";
                     r["paymentTerms"] = "7";
                   },
                   "business.iban: must be text; paymentTerms: must be a whole number; ddv.countRent: must be "
                   "true or false"},
        RecordCase{"SettingsTodoConfig", seedSettings, [](Json& r) { r["nuvraTodo"] = Json::array(); },
                   "nuvraTodo: must be an object"},
        RecordCase{"SettingsReminderPrefs", seedSettings,
                   [](Json& r) { r["reminders"] = {{"lockScreenSafe", "no"}}; },
                   "reminders.lockScreenSafe: must be true or false"}),
    caseName);

// recordProblems is not capped at three. Here it returns four problems, one more than
// validateRecord would show.
TEST(RecordProblems, ListsEveryProblemInFieldOrder) {
  Json record = todo();
  // An empty slug fails the 1 to 200 length rule and comes first in field order.
  record["slug"] = "";
  // `created` and `updated` both fail, giving the second and third problems, which this test
  // counts but does not compare.
  record["created"] = "never";
  record["updated"] = "never";
  record["task"]["status"] = "done";
  const std::vector<std::string> problems = recordProblems(record);
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0], "slug: must be 1 to 200 characters");
  EXPECT_EQ(problems[3], "task.status: status done must match done");
}

}  // namespace
}  // namespace nuvra::vault
