// The todo index reads a todo's list and filter facts from its record without
// building the todo's view; they must be the very facts the view gives, for
// every shape a stored record may have, and the view the index builds on
// first use must be the todo's view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine/vault_generator.h"
#include "core/kernel/json.h"
#include "core/kernel/json_text.h"
#include "core/todos/filter_facts.h"
#include "core/todos/list_facts.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// A todo record: the given fields over a plain item with a task.
Json todo(const Json& fields) {
  // Fields given to this helper replace top-level keys whole: passing "task" swaps out the entire
  // default task facet, dropping its status and rank, rather than merging into it.
  Json record = {{"id", "item:01kk00000000000000000000aa"}, {"type", "item"}, {"slug", "t"}, {"title", "Call Ana"},
                 {"aliases", Json::array()}, {"archived", nullptr}, {"created", "2026-03-01T08:00:00"},
                 {"createdBy", "mervo"}, {"updated", "2026-03-01T08:00:00"}, {"updatedBy", "mervo"},
                 {"task", {{"status", "todo"}, {"rank", "a0"}}}};
  for (const auto& [key, value] : fields.items()) {
    // A key that starts with "-" and holds null erases the named field, so "-title": null removes
    // "title". A plain key holding null stores null.
    if (value.is_null() && key.rfind("-", 0) == 0) {
      record.erase(key.substr(1));  // "-key": null removes the field
    } else {
      record[key] = value;
    }
  }
  return record;
}

void expectSameFacts(const Json& record, const std::string& what) {
  const TodoView view = makeTodoView(record);
  const TodoFacts fromView = todoFacts(view);
  const TodoFacts fromRecord = todoFactsOfRecord(record);
  // Facts read from the record carry no view pointer.
  EXPECT_EQ(fromRecord.view, nullptr) << what;
  EXPECT_EQ(fromRecord.id, fromView.id) << what;
  EXPECT_EQ(fromRecord.rank, fromView.rank) << what;
  EXPECT_EQ(fromRecord.day, fromView.day) << what;
  EXPECT_EQ(fromRecord.time, fromView.time) << what;
  EXPECT_EQ(fromRecord.deadline, fromView.deadline) << what;
  EXPECT_EQ(fromRecord.available, fromView.available) << what;
  EXPECT_EQ(fromRecord.evening, fromView.evening) << what;
  EXPECT_EQ(fromRecord.done, fromView.done) << what;
  EXPECT_EQ(fromRecord.doneDay, fromView.doneDay) << what;
  EXPECT_EQ(fromRecord.status, fromView.status) << what;
  EXPECT_EQ(fromRecord.project, fromView.project) << what;
  EXPECT_EQ(fromRecord.place, fromView.place) << what;
  EXPECT_EQ(fromRecord.created, fromView.created) << what;
  EXPECT_EQ(fromRecord.text, fromView.text) << what;
  EXPECT_EQ(fromRecord.someday, fromView.someday) << what;
  EXPECT_EQ(fromRecord.archived, fromView.archived) << what;

  // Both fact sets go to readFilterFacts with the same record; agreement shows the filter does not
  // depend on which path produced the facts.
  const FilterFacts a = readFilterFacts(record, fromRecord);
  const FilterFacts b = readFilterFacts(record, fromView);
  EXPECT_EQ(a.tags, b.tags) << what;
  EXPECT_EQ(a.area, b.area) << what;
  EXPECT_EQ(a.priority, b.priority) << what;
  EXPECT_EQ(a.estimate, b.estimate) << what;
  EXPECT_EQ(a.project, b.project) << what;
  EXPECT_EQ(a.place, b.place) << what;
  EXPECT_EQ(a.people, b.people) << what;
  EXPECT_EQ(a.headingProject, b.headingProject) << what;
  EXPECT_EQ(a.headingId, b.headingId) << what;
  EXPECT_EQ(a.reminder, b.reminder) << what;
  EXPECT_EQ(a.repeat, b.repeat) << what;

  // The index entry: its view is built on first use and is the todo's view.
  const kernel::RecordPtr held = std::make_shared<const Json>(record);
  // The constructor reads only the facts. info.view() below builds the view for the first time.
  const TodoInfo info(held);
  // The facts point back at the info that owns them.
  EXPECT_EQ(info.facts.info, &info) << what;
  // Views are compared through their JSON text.
  EXPECT_EQ(kernel::toJsonText(info.view()), kernel::toJsonText(view)) << what;
  EXPECT_EQ(info.viewText(), kernel::toJsonText(view)) << what;
}

TEST(TodoIndexFactsTest, FactsReadFromTheRecordEqualThoseOfItsView) {
  const Json project = "project:01kk00000000000000000000pp";
  const Json place = "place:01kk00000000000000000000qq";
  // Each case overrides parts of the base record, covering null and wrong-typed fields, fields set
  // on both the task and the record, links falling back to top-level project and context, and
  // removed fields.
  const std::vector<std::pair<const char*, Json>> cases = {
      {"plain", Json::object()},
      {"planned day, deadline, available, evening",
       {{"task", {{"day", "2026-03-12"}, {"deadline", "2026-03-14"}, {"available", "2026-03-11"},
                  {"evening", "2026-03-12"}, {"rank", "b5"}}}}},
      {"timed facet", {{"time", {{"start", "2026-03-12T09:30:00"}, {"end", "2026-03-12T10:00:00"}}}}},
      {"all-day facet", {{"time", {{"start", "2026-03-12T09:30:00"}, {"allDay", true}}}}},
      {"facet with a day only", {{"time", {{"start", "2026-03-12"}}}, {"task", {{"day", "2026-03-20"}}}}},
      {"facet with a short start falls back to a record day",
       {{"time", {{"start", "2026"}}}, {"day", "2026-04-01"}, {"task", {{"day", "2026-03-20"}}}}},
      {"time that is not an object", {{"time", "09:00"}, {"task", {{"day", "2026-03-20"}}}}},
      {"null time", {{"time", nullptr}, {"day", "2026-04-02"}}},
      {"fields on the record beside the task",
       {{"deadline", "2026-05-01"}, {"available", "2026-04-01"}, {"evening", "2026-04-03"}, {"day", "2026-04-04"},
        {"done", "2026-03-01T10:00:00"}, {"someday", true}, {"repeat", "daily"}, {"reminder", 1},
        {"project", project}, {"context", place}, {"people", {"person:x"}}}},
      {"task fields win over the record's",
       {{"deadline", "2026-05-01"}, {"status", "doing"},
        {"task", {{"deadline", "2026-03-15"}, {"status", "waiting"}, {"someday", false}}}}},
      {"done", {{"task", {{"done", "2026-03-09T18:00:00"}, {"status", "doing"}}}}},
      {"null done", {{"task", {{"done", nullptr}, {"status", "doing"}}}}},
      {"done that is not text", {{"task", {{"done", 5}, {"status", "waiting"}}}}},
      {"unknown status", {{"task", {{"status", "later"}}}}},
      {"invalid rank", {{"task", {{"rank", "!"}}}}},
      {"null rank on the task, rank on the record", {{"rank", "c1"}, {"task", {{"rank", nullptr}}}}},
      {"no rank", {{"task", {{"status", "todo"}}}}},
      {"project and place", {{"links", {{"project", project}, {"place", place}, {"people", {"person:a", 3}}}}}},
      {"project only", {{"links", {{"project", project}}}}},
      {"null place, null project", {{"links", {{"place", nullptr}, {"project", nullptr}}}, {"context", place}}},
      {"place that names a project", {{"links", {{"place", project}}}}},
      {"links without either", {{"links", {{"about", "x"}}}, {"project", project}, {"context", place}}},
      {"links that are not an object", {{"links", "x"}, {"project", project}, {"context", place}, {"people", {"person:b"}}}},
      {"people that are not a list", {{"links", {{"people", "person:a"}}}}},
      {"first reminder", {{"reminders", {{{"key", "r1"}, {"at", "2026-03-12T08:00:00"}}}}}},
      {"empty reminders with a reminder field", {{"reminders", Json::array()}, {"reminder", false}}},
      {"reminder that is not an object", {{"reminders", {"r"}}}},
      {"repeat on the task", {{"task", {{"repeat", "weekly"}}}}},
      {"empty repeat", {{"task", {{"repeat", ""}}}}},
      {"someday that is not a boolean", {{"task", {{"someday", "yes"}}}}},
      {"archived", {{"archived", true}}},
      {"archived false", {{"archived", false}}},
      {"archived text", {{"archived", "2026-03-01"}}},
      {"title that is not text", {{"title", 12}}},
      {"no title, no created", {{"-title", nullptr}, {"-created", nullptr}}},
      {"tags, area, priority, estimate, heading",
       {{"task", {{"tags", {" Errand ", "HOME", 4}}, {"area", "home"}, {"priority", "high"}, {"estimate", 30},
                  {"heading", {{"project", project}, {"id", "h1"}}}}},
        {"links", {{"project", project}}}}},
  };
  for (const auto& [what, fields] : cases) {
    const Json record = todo(fields);
    ASSERT_TRUE(isTodoRecord(&record)) << what;
    expectSameFacts(record, what);
  }
}

// A generated vault from a fixed recipe checks every record shape the generator writes.
TEST(TodoIndexFactsTest, EveryTodoOfAGeneratedVaultReadsTheSameFacts) {
  engine::VaultRecipe recipe;
  recipe.todos = 300;
  recipe.seed = 5;
  const Json document = Json::parse(engine::generateVault(recipe).text);
  int todos = 0;
  for (const Json& record : document["recs"]) {
    if (!isTodoRecord(&record)) continue;
    ++todos;
    // The record's id labels each failure, or an empty label when it has none.
    expectSameFacts(record, record.value("id", std::string()));
  }
  EXPECT_GE(todos, 300);
}

}  // namespace
}  // namespace nuvra::todos
