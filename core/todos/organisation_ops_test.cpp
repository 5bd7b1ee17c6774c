#include "core/todos/organisation_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/json_text.h"
#include "core/ops/op_test_harness.h"
#include "core/todos/organisation.h"

namespace nuvra::todos {
namespace {

// Builds an Active project whose title, slug and tag all equal `slug`. A non-null `archived` marks
// it archived, which the operations refuse with "Choose an active project".
Json project(const std::string& slug, Json archived = nullptr) {
  return {{"id", "project:" + slug}, {"type", "project"}, {"title", slug}, {"slug", slug},
          {"status", "Active"},       {"tag", slug},       {"archived", std::move(archived)}};
}

Json todo(const std::string& id, const Json& task = Json::object(), const Json& links = nullptr,
          Json archived = nullptr) {
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  Json record = {{"id", id}, {"type", "item"}, {"slug", id.substr(5)}, {"title", "Todo " + id},
                 {"archived", std::move(archived)}, {"task", facet}};
  if (!links.is_null()) record["links"] = links;
  return record;
}

class OrganisationOps : public testing::Test {
 protected:
  OrganisationOps()
      : bench(Json::array({project("q"), project("r"), project("old", "2026-01-01T00:00:00"),
                           todo("item:loose", {{"inbox", true}}),
                           todo("item:inq", Json::object(), {{"project", "project:q"}}),
                           todo("item:gone", Json::object()),
                           todo("item:trashed", Json::object(), nullptr, "2026-03-01T00:00:00")})) {
    registerOrganisationOps(bench.ops);
  }

  // Returns "null" when `nuvraTodo` is absent, which the undo test relies on.
  std::string settings() {
    return kernel::toJsonText(bench.record("settings:main")->value("nuvraTodo", Json(nullptr)));
  }
  Json task(const std::string& id) { return bench.record(id)->at("task"); }
  // Yields an empty string when there is no toast, so a missing toast shows up as a plain
  // mismatch.
  std::string toast(const ops::RunResult& result) { return result.toast ? result.toast->value("text", "") : ""; }

  ops::OpBench bench;
};

// Covers area saving, name clashes, renaming, assignment and removal in one sequence.
TEST_F(OrganisationOps, AreasAreSavedRenamedAndRemovedKeepingTheirWork) {
  EXPECT_EQ(toast(bench.run("nuvra.area", {{"area", {{"id", "home"}, {"name", " Home "}, {"tags", {"Family"}}}}})),
            "Area saved");
  bench.run("nuvra.area", {{"area", {{"id", "work"}, {"name", "Work"}}}});
  // The name check ignores case, so "HOME" clashes with the stored "Home" even under a different
  // id.
  EXPECT_EQ(bench.refuse("nuvra.area", {{"area", {{"id", "other"}, {"name", "HOME"}}}}).message(),
            "An area already has that name");
  // Saving with an existing id replaces that area: it renames it and clears its tags, and no
  // second area is added.
  bench.run("nuvra.area", {{"area", {{"id", "home"}, {"name", "House"}, {"tags", Json::array()}}}});
  bench.run("nuvra.projectOrganization", {{"id", "project:q"}, {"area", "home"}});
  bench.run("nuvra.taskOrganization", {{"id", "item:loose"}, {"area", "home"}});
  EXPECT_EQ(task("item:loose").at("area"), "home");
  EXPECT_EQ(task("item:loose").at("inbox"), false);

  const ops::RunResult removed = bench.run("nuvra.area", {{"remove", "home"}});
  EXPECT_EQ(toast(removed), "Area removed; its work was kept");
  EXPECT_TRUE(removed.undoable);
  EXPECT_EQ(settings(),
            R"({"areas":[{"id":"work","name":"Work","tags":[]}],)"
            R"("projects":[{"id":"project:q","tags":[],"headings":[]}],"templates":[],"views":[]})");
  EXPECT_FALSE(task("item:loose").contains("area"));
  ASSERT_TRUE(bench.record("item:loose"));
}

// Heading h1 "Plan" exists first, so " plan " clashes ignoring case and spaces. item:loose has no
// project, so any heading is refused for it. item:inq is in q, but q has no h9.
TEST_F(OrganisationOps, RefusesBadCalls) {
  bench.run("nuvra.area", {{"area", {{"id", "home"}, {"name", "Home"}}}});
  bench.run("nuvra.heading", {{"project", "project:q"}, {"id", "h1"}, {"title", "Plan"}});
  const struct {
    std::string op;
    Json args;
    std::string message;
  } cases[] = {
      {"nuvra.area", Json::object(), "Choose an area"},
      {"nuvra.area", {{"area", {{"id", "x"}, {"name", "X"}}}, {"color", "red"}}, "Unexpected argument color"},
      {"nuvra.area", {{"area", {{"id", "bad id"}, {"name", "X"}}}}, "Invalid area ID"},
      {"nuvra.area", {{"area", {{"id", "x"}, {"name", "X"}, {"tags", {"a", "A"}}}}}, "Each tag should appear once"},
      {"nuvra.projectOrganization", {{"id", "project:old"}}, "Choose an active project"},
      {"nuvra.projectOrganization", {{"id", "item:loose"}}, "Choose an active project"},
      {"nuvra.projectOrganization", {{"id", "project:q"}, {"area", "nowhere"}}, "Area no longer exists"},
      {"nuvra.projectOrganization", {{"id", "project:q"}, {"tags", {"x"}}, {"baseTags", {"y"}}},
       "Project tags changed. Refresh before editing them."},
      {"nuvra.heading", {{"project", "project:old"}, {"id", "h"}, {"title", "T"}}, "Choose an active project"},
      {"nuvra.heading", {{"project", "project:q"}, {"id", "h2"}}, "Enter a heading name"},
      {"nuvra.heading", {{"project", "project:q"}, {"id", "h2"}, {"title", " plan "}}, "A heading already has that name"},
      {"nuvra.heading", {{"project", "project:q"}, {"id", "h9"}, {"move", "up"}}, "Heading no longer exists"},
      {"nuvra.taskOrganization", {{"id", "item:trashed"}, {"tags", {"a"}}}, "Choose an active task"},
      {"nuvra.taskOrganization", {{"id", "item:none"}, {"tags", {"a"}}}, "Choose an active task"},
      {"nuvra.taskOrganization", {{"id", "item:inq"}, {"area", "home"}}, "This task inherits its area from its project"},
      {"nuvra.taskOrganization", {{"id", "item:loose"}, {"area", "nowhere"}}, "Area no longer exists"},
      {"nuvra.taskOrganization", {{"id", "item:loose"}, {"heading", "h1"}}, "Choose a heading in this task\u2019s project"},
      {"nuvra.taskOrganization", {{"id", "item:inq"}, {"heading", "h9"}}, "Choose a heading in this task\u2019s project"},
      {"nuvra.taskOrganization", {{"id", "item:loose"}, {"tags", {"a"}}, {"baseTags", {"b"}}},
       "Task tags changed. Refresh before editing them."},
      {"nuvra.taskOrganization", {{"id", "item:loose"}, {"tags", {std::string(41, 'x')}}}, "Tags have 1 to 40 characters"},
      {"nuvra.view", {{"view", {{"id", "v"}, {"name", "V"}, {"href", "#/notes"}}}}, "Choose a task view"},
      {"nuvra.view", Json::object(), "Choose a task view"},
      {"nuvra.notifications", {{"enabled", "yes"}}, "Choose a notification preference"},
      {"nuvra.notifications", Json::object(), "Choose a notification preference"},
      {"nuvra.review", {{"day", "2026-03-01"}}, "Unexpected argument day"},
  };
  // Every case runs against the same state, because `refuse` leaves nothing stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op + " " + c.args.dump());
    EXPECT_EQ(bench.refuse(c.op, c.args).message(), c.message);
  }
  // A stale base list is reported with the conflict code, not as plain invalid input.
  const ops::OpError conflict =
      bench.refuse("nuvra.taskOrganization", {{"id", "item:loose"}, {"tags", {"a"}}, {"baseTags", {"b"}}});
  EXPECT_EQ(conflict.code(), ops::ErrorCode::kConflict);
}

// The first call stores "Client" and "Big" lower-cased. The second call's base ["client", "big"]
// therefore matches what is stored, and the edit goes through with a single activity entry.
TEST_F(OrganisationOps, ProjectAndTaskTagsAreStoredLowerCasedAgainstTheirBase) {
  bench.run("nuvra.projectOrganization", {{"id", "project:q"}, {"tags", {"Client", "Big"}}, {"baseTags", Json::array()}});
  const ops::RunResult result =
      bench.run("nuvra.projectOrganization", {{"id", "project:q"}, {"tags", {"Client"}}, {"baseTags", {"client", "big"}}});
  ASSERT_EQ(result.activity.size(), 1u);
  EXPECT_EQ(result.activity[0].value("text", ""), "Changed project organization");
  EXPECT_EQ(organisationOf(*bench.state()).project("project:q")->tags, std::vector<std::string>{"client"});

  // Task tags are trimmed and lower-cased in the given order. `tagsOf` also merges project q's
  // stored "client" without repeating it, so the result stays urgent, client.
  bench.run("nuvra.taskOrganization", {{"id", "item:inq"}, {"tags", {"Urgent", " Client "}}, {"baseTags", Json::array()}});
  EXPECT_EQ(task("item:inq").at("tags"), Json({"urgent", "client"}));
  EXPECT_EQ(tagsOf(*bench.state(), *bench.record("item:inq")), (std::vector<std::string>{"urgent", "client"}));
  // An empty list removes the `tags` key altogether; `baseTags` is optional here.
  bench.run("nuvra.taskOrganization", {{"id", "item:inq"}, {"tags", Json::array()}});
  EXPECT_FALSE(task("item:inq").contains("tags"));
}

// Moving the first heading up or the last heading down changes nothing but still succeeds. Moving
// h1 down swaps it with h2, and renaming by id keeps its place (index 1).
TEST_F(OrganisationOps, HeadingsAreAddedMovedAndRemovedFromTheirTasks) {
  for (const char* id : {"h1", "h2", "h3"}) {
    EXPECT_EQ(toast(bench.run("nuvra.heading", {{"project", "project:q"}, {"id", id}, {"title", std::string("T") + id}})),
              "Heading saved");
  }
  const auto order = [this] {
    std::string out;
    for (const ProjectHeading& h : organisationOf(*bench.state()).project("project:q")->headings) out += h.id + " ";
    return out;
  };
  EXPECT_EQ(toast(bench.run("nuvra.heading", {{"project", "project:q"}, {"id", "h1"}, {"move", "up"}})), "Heading saved");
  EXPECT_EQ(order(), "h1 h2 h3 ");
  bench.run("nuvra.heading", {{"project", "project:q"}, {"id", "h1"}, {"move", "down"}});
  bench.run("nuvra.heading", {{"project", "project:q"}, {"id", "h3"}, {"move", "down"}});
  EXPECT_EQ(order(), "h2 h1 h3 ");
  bench.run("nuvra.heading", {{"project", "project:q"}, {"id", "h1"}, {"title", "Renamed"}});
  EXPECT_EQ(organisationOf(*bench.state()).project("project:q")->headings[1].title, "Renamed");

  bench.run("nuvra.taskOrganization", {{"id", "item:inq"}, {"heading", "h1"}});
  EXPECT_EQ(task("item:inq").at("heading"), Json({{"project", "project:q"}, {"id", "h1"}}));
  // Removing a heading also clears that heading from the tasks that pointed at it.
  const ops::RunResult removed = bench.run("nuvra.heading", {{"project", "project:q"}, {"id", "h1"}, {"remove", true}});
  EXPECT_EQ(toast(removed), "Heading removed; its tasks were kept");
  EXPECT_EQ(removed.activity.back().value("text", ""), "Changed project headings");
  EXPECT_FALSE(task("item:inq").contains("heading"));
  EXPECT_EQ(order(), "h2 h3 ");
}

// Saving a view under an existing id replaces it, so one view remains. The review stores a
// `reviewed` day, and notifications are stored as a boolean after the lists.
TEST_F(OrganisationOps, ViewsReviewAndNotifications) {
  EXPECT_EQ(toast(bench.run("nuvra.view", {{"view", {{"id", "v1"}, {"name", "Mine"}, {"href", "#/todos/today"}}}})),
            "View saved");
  bench.run("nuvra.view", {{"view", {{"id", "v1"}, {"name", "Ours"}, {"href", "#/todos"}}}});
  EXPECT_EQ(organisationOf(*bench.state()).views.size(), 1u);
  EXPECT_EQ(organisationOf(*bench.state()).views[0].name, "Ours");
  EXPECT_EQ(toast(bench.run("nuvra.view", {{"remove", "v1"}})), "Saved view removed");
  EXPECT_EQ(toast(bench.run("nuvra.review", Json::object())), "Weekly review completed");
  bench.run("nuvra.notifications", {{"enabled", true}});
  EXPECT_EQ(settings(), R"({"areas":[],"projects":[],"templates":[],"views":[],"reviewed":"2026-03-10","notifications":true})");
}

// Undoing the first settings write removes `nuvraTodo` entirely rather than leaving an empty
// object.
TEST_F(OrganisationOps, UndoRestoresTheSettings) {
  const ops::RunResult saved = bench.run("nuvra.area", {{"area", {{"id", "home"}, {"name", "Home"}}}});
  bench.run("undo", {{"txId", saved.txId}});
  EXPECT_EQ(settings(), "null");
}

}  // namespace
}  // namespace nuvra::todos
