#include "core/todos/todo_view.h"

#include <gtest/gtest.h>

#include "core/kernel/deep_equal.h"
#include "core/kernel/state.h"

namespace nuvra::todos {
namespace {

struct ViewCase {
  const char* name;
  const char* record;
  // Lists only the fields to check, not the whole view.
  const char* view;  // the expected view, compared field by field
};

// The shared record: its slug "other" and its title show that the view replaces them with the id
// suffix and null, with the title moving to text. "extra" shows that unknown fields pass through
// unchanged.
const Json kBase = Json::parse(R"({"id":"item:abc","type":"item","slug":"other","title":"Call Ana",
  "aliases":[],"archived":null,"created":"2026-01-01T08:00:00","createdBy":"mervo@mac",
  "updated":"2026-01-02T08:00:00","updatedBy":"mervo@mac","extra":7})");

// Merges the case's top-level keys over kBase, replacing whole facets.
Json record(const char* facets) {
  Json out = kBase;
  const Json extra = Json::parse(facets);
  for (const auto& [key, value] : extra.items()) out[key] = value;
  return out;
}

TEST(TodoView, Projection) {
  const ViewCase cases[] = {
      {"plain",
       R"({"task":{"status":"todo","done":null,"rank":"a0","day":"2026-03-02","inbox":true}})",
       R"({"id":"item:abc","type":"todo","slug":"abc","title":null,"aliases":[],"archived":null,
           "created":"2026-01-01T08:00:00","createdBy":"mervo@mac","updated":"2026-01-02T08:00:00",
           "updatedBy":"mervo@mac","extra":7,"text":"Call Ana","done":null,"status":"todo","rank":"a0",
           "inbox":true,"day":"2026-03-02","people":[]})"},
      {"timed without task duration has a time but no duration",
       R"({"task":{"status":"doing","done":null},
           "time":{"start":"2026-03-02T09:30:00","end":"2026-03-02T10:15:00","allDay":false,"source":"zarn"}})",
       R"({"status":"doing","done":null,"day":"2026-03-02","time":"09:30","people":[]})"},
      {"timed duration comes from the block",
       R"({"task":{"status":"todo","done":null,"duration":30},
           "time":{"start":"2026-03-02T23:30:00","end":"2026-03-03T00:15:00","allDay":false,"source":"zarn"}})",
       R"({"day":"2026-03-02","time":"23:30","duration":45})"},
      {"all-day time gives the day only",
       R"({"task":{"status":"todo","done":null,"duration":20},
           "time":{"start":"2026-03-02","end":"2026-03-03","allDay":true,"source":"google"}})",
       R"({"day":"2026-03-02","duration":20})"},
      {"links and the first reminder",
       R"({"task":{"status":"todo","done":null},
           "links":{"project":"project:q","place":"place:p","people":["person:a"],"about":"note:x","aboutAt":3},
           "reminders":[{"key":"r1","offset":-15,"from":"deadline","fired":"2026-03-01T08:00:00","accept":false},
                        {"key":"r2","at":"2026-04-01T09:00:00"}]})",
       R"({"project":"project:q","context":"place:p","people":["person:a"],"about":"note:x",
           "reminder":{"offset":-15},"fired":"2026-03-01T08:00:00","accept":false})"},
      {"project only is the context",
       R"({"task":{"status":"todo","done":null},"links":{"project":"project:q"},
           "reminders":[{"key":"k","at":"2026-04-01T09:00:00","snoozed":"2026-04-01T10:00:00"}]})",
       R"({"project":"project:q","context":"project:q","reminder":{"at":"2026-04-01T09:00:00"},
           "snoozed":"2026-04-01T10:00:00"})"},
  };
  // Checks only the keys that `expected` names, then that no facet or notes key made it into the
  // view.
  for (const ViewCase& c : cases) {
    const Json view = makeTodoView(record(c.record));
    const Json expected = Json::parse(c.view);
    for (const auto& [key, value] : expected.items()) {
      ASSERT_TRUE(view.contains(key)) << c.name << ": " << key << " in " << view.dump();
      EXPECT_TRUE(kernel::deepEqual(view.at(key), value)) << c.name << ": " << key << " = " << view.at(key).dump();
    }
    for (const char* absent : {"task", "links", "reminders", "body", "notes"}) {
      EXPECT_FALSE(view.contains(absent)) << c.name << ": " << absent;
    }
  }
}

// With an all-day time and no task duration, the view has a day but no time or duration. Task
// fields the task lacks, such as rank and deadline, are absent rather than null.
TEST(TodoView, AbsentFieldsAreLeftOut) {
  const Json view = makeTodoView(record(R"({"task":{"status":"todo","done":null},
      "time":{"start":"2026-03-02","allDay":true}})"));
  for (const char* key : {"time", "duration", "project", "context", "about", "reminder", "fired",
                          "rank", "deadline"}) {
    EXPECT_FALSE(view.contains(key)) << key;
  }
  const std::string notes = "Bring the list";
  // kBase has no task facet at all, yet the notes passed in still become a field.
  EXPECT_EQ(makeTodoView(kBase, &notes).at("notes"), notes);
}

TEST(TodoView, AllViewsAreCachedPerState) {
  const kernel::StatePtr state = kernel::makeStateFromJson(Json::parse(R"([
    {"id":"item:a","type":"item","title":"A","task":{"status":"todo","done":null}},
    {"id":"item:b","type":"item","title":"B","archived":"2026-01-01T00:00:00","task":{"status":"done","done":"2026-01-01T00:00:00"}},
    {"id":"item:n","type":"item","title":"N","body":{"folder":"folder:x"}},
    {"id":"project:p","type":"project","title":"P"}])"));
  const std::vector<TodoViewPtr>& views = allTodoViews(*state);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0]->at("id"), "item:a");
  EXPECT_EQ(views[1]->at("id"), "item:b");
  // The same address shows that the memo hands back the stored vector instead of rebuilding it.
  EXPECT_EQ(&allTodoViews(*state), &views);
  EXPECT_TRUE(todoView(*state, "item:a"));
  EXPECT_FALSE(todoView(*state, "item:n"));
  EXPECT_FALSE(todoView(*state, "item:missing"));
}

}  // namespace
}  // namespace nuvra::todos
