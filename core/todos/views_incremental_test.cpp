// Lists of a state derived by a change set reuse the views and facts of
// unchanged todos; they must read exactly as the lists of a state built from
// scratch with the same records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/kernel/state.h"
#include "core/todos/list_facts.h"
#include "core/todos/list_test_support.h"
#include "core/todos/todo_view.h"
#include "core/todos/views.h"

namespace nuvra::todos {
namespace {

using testing::contextRecord;
using testing::stateOf;
using testing::todoRecord;

// The day every query and every count in these tests is asked for.
constexpr const char* kToday = "2026-03-10";

// Seven lists, each paired with a group mode, including a project list for project:home, so most
// list kinds and several group modes are compared.
std::vector<ListQuery> queries() {
  std::vector<ListQuery> out;
  const std::pair<ListRef, GroupMode> lists[] = {
      {{ListKind::kAll, {}}, GroupMode::kProject},     {{ListKind::kToday, {}}, GroupMode::kDay},
      {{ListKind::kUpcoming, {}}, GroupMode::kDay},    {{ListKind::kInbox, {}}, GroupMode::kNone},
      {{ListKind::kSomeday, {}}, GroupMode::kNone},    {{ListKind::kDone, {}}, GroupMode::kCompleted},
      {{ListKind::kProject, "project:home"}, GroupMode::kStatus}};
  for (const auto& [list, mode] : lists) {
    ListQuery query;
    query.list = list;
    query.today = kToday;
    query.mode = mode;
    out.push_back(query);
  }
  return out;
}

// Every list as "group: id text status day, ...; ..." plus the counts.
std::string reading(const kernel::State& state) {
  std::string out;
  for (const ListQuery& query : queries()) {
    out += listKey(query.list) + " {";
    for (const ListGroup& group : listView(state, query).groups) {
      out += group.key + ":";
      for (const TodoFacts* row : group.rows) {
        // Each row prints id, text, status, day and project, so a rename, a status change, a
        // replanning or a project move all change the reading.
        out += " " + row->id + "/" + row->text + "/" + row->status + "/" + row->day + "/" + row->project;
      }
      out += ";";
    }
    out += "}\n";
  }
  // The counts of the same seven lists follow the views, with "!" marking overdue, so stale counts
  // also show up as a difference.
  const ListCounts& counts = listCounts(state, kToday);
  for (const ListQuery& query : queries()) {
    const ListCount count = counts.of(query.list);
    out += listKey(query.list) + "=" + std::to_string(count.count) + (count.overdue ? "!" : "") + " ";
  }
  return out;
}

// Rebuilds a state from the same record pointers through makeState alone, with nothing carried
// over from an earlier state. It is the reference that a derived state must read like.
kernel::StatePtr coldCopy(const kernel::State& state) {
  std::vector<kernel::RecordPtr> records;
  state.recs().forEach([&](const std::string&, const kernel::RecordPtr& record) { records.push_back(record); });
  return kernel::makeState(records);
}

// Wraps a whole record as a record change keyed by its own "id", with the third field null. The
// same shape serves both adding a record and replacing one.
kernel::Change put(const Json& record) {
  return {kernel::ChangeKind::kRec, record.at("id").get<std::string>(), nullptr,
          std::make_shared<const Json>(record)};
}

// Copies the stored record, applies `edit` to the copy and turns it into a replacing change. `id`
// must name a record already in `state`.
kernel::Change patched(const kernel::State& state, const std::string& id, const std::function<void(Json&)>& edit) {
  Json record = *state.record(id);
  edit(record);
  return put(record);
}

TEST(IncrementalViews, DerivedStatesListLikeFreshOnes) {
  const kernel::StatePtr base = stateOf({
      contextRecord("project", "home", "Home"),
      contextRecord("project", "work", "Work"),
      todoRecord("item:a", "Today A", {{"day", kToday}, {"rank", "a1"}}, {{"links", {{"project", "project:home"}}}}),
      todoRecord("item:b", "Later B", {{"day", "2026-03-14"}, {"rank", "a2"}}),
      todoRecord("item:c", "Inbox C", {{"inbox", true}, {"rank", "a3"}}),
      todoRecord("item:d", "Someday D", {{"someday", true}, {"rank", "a4"}}),
      todoRecord("item:e", "Done E", {{"done", "2026-03-10T08:00:00"}, {"rank", "a5"}}),
      todoRecord("item:f", "Child F", {{"parentTask", "item:a"}, {"rank", "a6"}},
                 {{"links", {{"project", "project:home"}}}}),
      todoRecord("item:g", "Overdue G", {{"day", "2026-03-01"}, {"rank", "a7"}}),
  });
  struct Case {
    const char* name;
    std::function<kernel::ChangeSet(const kernel::State&)> changes;
  };
  // The cases cover field edits, a rank change, trashing, removal, two additions, dropping the
  // task part of a record and an empty change set.
  const Case cases[] = {
      {"rename", [](const kernel::State& s) {
         return kernel::ChangeSet{patched(s, "item:b", [](Json& r) { r["title"] = "Later B renamed"; })};
       }},
      {"complete", [](const kernel::State& s) {
         return kernel::ChangeSet{patched(s, "item:a", [](Json& r) {
           r["task"]["status"] = "done";
           r["task"]["done"] = "2026-03-10T09:00:00";
         })};
       }},
      {"plan for today", [](const kernel::State& s) {
         return kernel::ChangeSet{patched(s, "item:c", [](Json& r) {
           r["task"].erase("inbox");
           r["task"]["day"] = kToday;
         })};
       }},
      {"move to another project", [](const kernel::State& s) {
         return kernel::ChangeSet{patched(s, "item:a", [](Json& r) { r["links"]["project"] = "project:work"; })};
       }},
      {"reorder", [](const kernel::State& s) {
         return kernel::ChangeSet{patched(s, "item:g", [](Json& r) { r["task"]["rank"] = "a0"; })};
       }},
      {"trash", [](const kernel::State& s) {
         return kernel::ChangeSet{patched(s, "item:d", [](Json& r) {
           r["archived"] = "2026-03-10T09:00:00";
           r["task"]["deleted"] = kToday;
         })};
       }},
      {"remove", [](const kernel::State&) {
         // A change with no new record removes item:f, the child of item:a.
         return kernel::ChangeSet{{kernel::ChangeKind::kRec, "item:f", nullptr, nullptr}};
       }},
      {"add two", [](const kernel::State&) {
         // item:h takes rank a0, so on Today it sorts ahead of item:a at a1.
         return kernel::ChangeSet{put(todoRecord("item:h", "New H", {{"day", kToday}, {"rank", "a0"}})),
                                  put(todoRecord("item:i", "New I", {{"inbox", true}, {"rank", "b"}}))};
       }},
      {"turn a todo into a plain item", [](const kernel::State& s) {
         return kernel::ChangeSet{patched(s, "item:b", [](Json& r) { r.erase("task"); })};
       }},
      {"no change but a new rev", [](const kernel::State&) { return kernel::ChangeSet{}; }},
  };
  // Each case derives from `base`, not from the previous case's result, so the cases do not depend
  // on each other.
  for (const Case& c : cases) {
    // Lists of the base exist before the change, so the derived state has
    // views and facts to reuse.
    const std::string before = reading(*base);
    // The rev is one past the base's rev.
    const kernel::StatePtr derived = kernel::applyChanges(base, c.changes(*base), base->rev() + 1);
    // The derived state must read exactly like a cold copy of itself.
    EXPECT_EQ(reading(*derived), reading(*coldCopy(*derived))) << c.name;
    // Reading the base again after deriving from it must give the same text. The derived state may
    // reuse the base's views, but it must not alter them.
    EXPECT_EQ(reading(*base), before) << c.name << ": the older state reads as before";
  }
}

TEST(IncrementalViews, UnchangedTodosKeepTheirViewObjects) {
  const kernel::StatePtr base = stateOf({todoRecord("item:a", "A"), todoRecord("item:b", "B")});
  // `first` is a copy of the vector of pointers, so it still holds the base's views after the
  // second call.
  const std::vector<TodoViewPtr> first = allTodoViews(*base);
  const kernel::StatePtr derived = kernel::applyChanges(
      base, {patched(*base, "item:b", [](Json& r) { r["title"] = "B2"; })});
  const std::vector<TodoViewPtr>& second = allTodoViews(*derived);
  ASSERT_EQ(second.size(), 2u);
  // The untouched item:a keeps the same view object. The renamed item:b gets a new one, while the
  // old view still reads "B".
  EXPECT_EQ(second[0], first[0]);
  EXPECT_NE(second[1], first[1]);
  EXPECT_EQ(second[1]->at("text"), "B2");
  EXPECT_EQ(first[1]->at("text"), "B");
}

}  // namespace
}  // namespace nuvra::todos
