#include "core/todos/todo_patch.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/kernel/deep_equal.h"
#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

// Fields not named in expect are never compared, so a case pins down only the facets it is about.
struct PatchCase {
  const char* name;
  const char* facets;  // merged over a bare todo record
  const char* change;
  const char* expect;  // top-level fields of the patched record
  const char* absent = "";  // space-separated top-level fields gone afterwards
};

// Overlays the facets key by key at the top level, so a facet in `facets` replaces any base field
// of the same name whole.
Json todo(const char* facets) {
  Json out = Json::parse(R"({"id":"item:t","type":"item","slug":"t","title":"Pay rent","archived":null})");
  const Json extra = Json::parse(facets);
  for (const auto& [key, value] : extra.items()) out[key] = value;
  return out;
}

// Traced examples: 23:45 plus the default 30 minutes ends at 00:15 on the next day. The
// named-calendar case moves a 60-minute block to another day with no duration set and keeps its
// length. The reminder case nulls fired, so it vanishes from k1 while label and by stay and k2 is
// untouched. The links case drops the empty people list and aboutAt, because links are rebuilt
// from the view.
const PatchCase kCases[] = {
    {"text only touches the title", R"({"task":{"status":"todo","done":null,"inbox":true}})",
     R"({"text":"Pay the rent"})",
     R"({"title":"Pay the rent","task":{"status":"todo","done":null,"inbox":true}})"},
    {"a deadline places the todo and clears the inbox",
     R"({"task":{"status":"todo","done":null,"inbox":true,"rank":"a0"}})",
     R"({"deadline":"2026-03-05"})",
     R"({"task":{"status":"todo","done":null,"inbox":false,"rank":"a0","deadline":"2026-03-05"}})"},
    {"planning on the evening's day keeps the mark",
     R"({"task":{"status":"todo","done":null,"day":"2026-03-01","evening":"2026-03-02","someday":true}})",
     R"({"day":"2026-03-02"})",
     R"({"task":{"status":"todo","done":null,"day":"2026-03-02","evening":"2026-03-02","someday":false,"inbox":false}})"},
    {"planning another day drops the evening mark",
     R"({"task":{"status":"todo","done":null,"day":"2026-03-02","evening":"2026-03-02"}})",
     R"({"day":"2026-03-03"})",
     R"({"task":{"status":"todo","done":null,"day":"2026-03-03","someday":false,"inbox":false}})"},
    {"a day and time make a time block of 30 minutes",
     R"({"task":{"status":"todo","done":null,"day":"2026-03-02"}})",
     R"({"day":"2026-03-02","time":"23:45"})",
     R"({"task":{"status":"todo","done":null,"someday":false,"inbox":false},
         "time":{"source":"zarn","start":"2026-03-02T23:45:00","end":"2026-03-03T00:15:00","allDay":false}})"},
    {"an explicit duration sets the block's length",
     R"({"task":{"status":"todo","done":null}})",
     R"({"day":"2026-03-02","time":"09:00","duration":90})",
     R"({"task":{"status":"todo","done":null,"duration":90,"someday":false,"inbox":false},
         "time":{"source":"zarn","start":"2026-03-02T09:00:00","end":"2026-03-02T10:30:00","allDay":false}})"},
    {"a named calendar's block keeps its length and fields",
     R"({"task":{"status":"todo","done":null},
         "time":{"start":"2026-03-02T09:00:00","end":"2026-03-02T10:00:00","allDay":false,"source":"zarn","calendar":"Work"}})",
     R"({"day":"2026-03-04"})",
     R"({"time":{"start":"2026-03-04T09:00:00","end":"2026-03-04T10:00:00","allDay":false,"source":"zarn","calendar":"Work"}})"},
    {"removing the day removes the time facet and the evening",
     R"({"task":{"status":"todo","done":null,"duration":30,"evening":"2026-03-02"},
         "time":{"start":"2026-03-02T09:00:00","end":"2026-03-02T09:30:00","allDay":false,"source":"zarn"}})",
     R"({"day":null,"time":null})",
     R"({"task":{"status":"todo","done":null,"duration":30}})", "time"},
    {"completing sets status and done",
     R"({"task":{"status":"waiting","done":null}})", R"({"done":"2026-03-02T10:00:00"})",
     R"({"task":{"status":"done","done":"2026-03-02T10:00:00"}})"},
    {"reopening without a status leaves it to do",
     R"({"task":{"status":"done","done":"2026-03-02T10:00:00"}})", R"({"done":null})",
     R"({"task":{"status":"todo","done":null}})"},
    {"a status change keeps a doing status",
     R"({"task":{"status":"todo","done":null,"repeat":"daily"}})", R"({"status":"doing","repeat":null})",
     R"({"task":{"status":"doing","done":null}})"},
    {"rewriting the first reminder keeps the second in place",
     R"({"task":{"status":"todo","done":null},
         "reminders":[{"key":"k1","at":"2026-03-02T09:00:00","label":"Rent","fired":"2026-03-02T09:00:00","by":{"who":"agent/claude"}},
                      {"key":"k2","offset":-10}]})",
     R"({"reminder":{"at":"2026-03-03T08:00:00"},"fired":null})",
     R"({"reminders":[{"key":"k1","at":"2026-03-03T08:00:00","label":"Rent","by":{"who":"agent/claude"}},
                      {"key":"k2","offset":-10}]})"},
    {"an offset entry keeps what it counts from",
     R"({"task":{"status":"todo","done":null},"reminders":[{"key":"k1","offset":-5,"from":"deadline"}]})",
     R"({"reminder":{"offset":-30}})",
     R"({"reminders":[{"key":"k1","offset":-30,"from":"deadline"}]})"},
    {"a first reminder gets the key r1",
     R"({"task":{"status":"todo","done":null}})", R"({"reminder":{"at":"2026-03-03T08:00:00"},"accept":false})",
     R"({"reminders":[{"key":"r1","at":"2026-03-03T08:00:00","accept":false}]})"},
    {"removing the only reminder removes the facet",
     R"({"task":{"status":"todo","done":null},"reminders":[{"key":"k1","at":"2026-03-02T09:00:00"}]})",
     R"({"reminder":null})", R"({})", "reminders"},
    {"removing the first reminder keeps the rest",
     R"({"task":{"status":"todo","done":null},"reminders":[{"key":"k1","at":"2026-03-02T09:00:00"},{"key":"k2","offset":0}]})",
     R"({"reminder":null})", R"({"reminders":[{"key":"k2","offset":0}]})"},
    {"links are rebuilt from context and project",
     R"({"task":{"status":"todo","done":null,"inbox":true},
         "links":{"project":"project:q","people":[],"about":"note:n","aboutAt":4}})",
     R"({"context":"place:p"})",
     R"({"links":{"project":"project:q","place":"place:p","about":"note:n"},
         "task":{"status":"todo","done":null,"inbox":false}})"},
    {"a project context replaces the project",
     R"({"task":{"status":"todo","done":null},"links":{"project":"project:q","people":["person:a"]}})",
     R"({"context":"project:r","project":"project:r"})",
     R"({"links":{"people":["person:a"],"project":"project:r"}})"},
    {"clearing every link removes the facet",
     R"({"task":{"status":"todo","done":null},"links":{"project":"project:q"}})",
     R"({"context":null,"project":null})", R"({})", "links"},
};

class TodoPatchSteps : public ::testing::TestWithParam<PatchCase> {};

// Goes through applyRecordPatch so that undefined patch values show up as missing keys rather than
// as special values.
TEST_P(TodoPatchSteps, Applies) {
  const PatchCase& c = GetParam();
  const Json record = todo(c.facets);
  const Json result = applyRecordPatch(record, todoPatch(record, Json::parse(c.change)));
  const Json expected = Json::parse(c.expect);
  for (const auto& [key, value] : expected.items()) {
    // ASSERT stops the case here, so result.at(key) below never runs on a missing key.
    ASSERT_TRUE(result.contains(key)) << key << " in " << result.dump();
    EXPECT_TRUE(kernel::deepEqual(result.at(key), value)) << key << ": " << result.at(key).dump();
  }
  std::istringstream absent(c.absent);
  // The stream splits absent on whitespace; an empty string yields no keys.
  for (std::string key; absent >> key;) EXPECT_FALSE(result.contains(key)) << key;
  // No patch touches id, so this confirms the shallow merge leaves untouched fields in place.
  EXPECT_EQ(result.at("id"), "item:t");
}

INSTANTIATE_TEST_SUITE_P(Steps, TodoPatchSteps, ::testing::ValuesIn(kCases));

// Each of three sources is tried with three schedule changes: setting a day, nulling the time and
// setting a duration. The null case shows that naming a key is enough to be refused.
TEST(TodoPatch, OutsideCalendarScheduleIsReadOnly) {
  for (const char* source : {"google", "ical", "seed"}) {
    Json record = todo(R"({"task":{"status":"todo","done":null},
        "time":{"start":"2026-03-02T09:00:00","end":"2026-03-02T10:00:00","allDay":false}})");
    record["time"]["source"] = source;
    for (const char* change : {R"({"day":"2026-03-03"})", R"({"time":null})", R"({"duration":15})"}) {
      try {
        todoPatch(record, Json::parse(change));
        ADD_FAILURE() << source << change;
      } catch (const ops::OpError& e) {
        EXPECT_EQ(e.code(), ops::ErrorCode::kForbidden);
        // The same message is expected for every source.
        EXPECT_EQ(e.message(), "This event comes from Google Calendar. Change it there.");
      }
    }
    // Other fields stay editable.
    EXPECT_EQ(todoPatch(record, Json::parse(R"({"text":"New"})")).at("title"), "New");
  }
}

}  // namespace
}  // namespace nuvra::todos
