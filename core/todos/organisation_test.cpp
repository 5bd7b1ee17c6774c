#include "core/todos/organisation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/kernel/json_text.h"
#include "core/kernel/op_error.h"
#include "core/todos/organisation_rules.h"

namespace nuvra::todos {
namespace {

// Returns "" when parsing succeeds, so "" in the tables means accepted. Any `OpError` must carry
// the invalid code, and other exception types escape and fail the test.
std::string refusal(const Json& value) {
  try {
    parseOrganisation(value);
  } catch (const ops::OpError& e) {
    EXPECT_EQ(e.code(), ops::ErrorCode::kInvalid);
    return e.message();
  }
  return "";
}

// Builds `n` distinct tags, for example tags(2) gives ["aaa0", "aaa1"]. With the default length,
// up to 100 tags stay under 40 characters.
Json tags(std::size_t n, std::size_t length = 3) {
  Json out = Json::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back(std::string(length, 'a') + std::to_string(i));
  return out;
}

// Builds `n` elements from the index, so each count limit can be hit exactly at its maximum and
// one above it.
Json many(std::size_t n, const std::function<Json(std::size_t)>& make) {
  Json out = Json::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back(make(i));
  return out;
}

Json area(const std::string& id, const std::string& name = "Home") { return {{"id", id}, {"name", name}}; }

// Null lists count as absent. Tag clashes ignore case. Lengths are checked after trimming, which
// is why "areaName100" passes with spaces around 100 characters. Each count limit is tested at its
// maximum and one above.
TEST(Organisation, RefusesBrokenSettingsWithTheirMessages) {
  const struct {
    std::string name;
    Json value;
    std::string message;  // empty: accepted
  } cases[] = {
      {"empty", Json::object(), ""},
      {"null", nullptr, ""},
      {"nullLists", {{"areas", nullptr}, {"views", nullptr}}, ""},
      {"notObject", Json::array(), "Invalid organization settings"},
      {"duplicateArea", {{"areas", {area("a"), area("a", "Other")}}}, "Duplicate area ID"},
      {"badAreaId", {{"areas", {area("a b")}}}, "Invalid area ID"},
      {"longAreaId", {{"areas", {area(std::string(81, 'x'))}}}, "Invalid area ID"},
      {"blankAreaName", {{"areas", {area("a", "   ")}}}, "Name each area with 1 to 100 characters"},
      {"longAreaName", {{"areas", {area("a", std::string(101, 'n'))}}}, "Name each area with 1 to 100 characters"},
      {"areaName100", {{"areas", {area("a", "  " + std::string(100, 'n') + " ")}}}, ""},
      {"tooManyAreas", {{"areas", many(101, [](std::size_t i) { return area("a" + std::to_string(i)); })}},
       "Keep at most 100 areas"},
      {"hundredAreas", {{"areas", many(100, [](std::size_t i) { return area("a" + std::to_string(i)); })}}, ""},
      {"tagTwiceAnyCase", {{"areas", {{{"id", "a"}, {"name", "A"}, {"tags", {"Home", "home"}}}}}},
       "Each tag should appear once"},
      {"tooManyTags", {{"areas", {{{"id", "a"}, {"name", "A"}, {"tags", tags(31)}}}}}, "Use at most 30 tags"},
      {"thirtyTags", {{"areas", {{{"id", "a"}, {"name", "A"}, {"tags", tags(30)}}}}}, ""},
      {"longTag", {{"areas", {{{"id", "a"}, {"name", "A"}, {"tags", {std::string(41, 't')}}}}}},
       "Tags have 1 to 40 characters"},
      {"blankTag", {{"areas", {{{"id", "a"}, {"name", "A"}, {"tags", {" "}}}}}}, "Tags have 1 to 40 characters"},
      {"tagsNotList", {{"areas", {{{"id", "a"}, {"name", "A"}, {"tags", "x"}}}}}, "Tags must be a list of words"},
      {"duplicateProject", {{"projects", {{{"id", "project:q"}}, {{"id", "project:q"}}}}}, "Duplicate project configuration"},
      {"badProjectId", {{"projects", {{{"id", "place:q"}}}}}, "Invalid project configuration"},
      {"duplicateHeading",
       {{"projects", {{{"id", "project:q"}, {"headings", {{{"id", "h"}, {"title", "A"}}, {{"id", "h"}, {"title", "B"}}}}}}}},
       "Duplicate heading ID"},
      {"blankHeading", {{"projects", {{{"id", "project:q"}, {"headings", {{{"id", "h"}, {"title", ""}}}}}}}},
       "Name each heading with 1 to 100 characters"},
      {"tooManyHeadings",
       {{"projects", {{{"id", "project:q"},
                       {"headings", many(101, [](std::size_t i) {
                          return Json{{"id", "h" + std::to_string(i)}, {"title", "H" + std::to_string(i)}};
                        })}}}}},
       "A project can have at most 100 headings"},
      {"tooManyProjects",
       {{"projects", many(2001, [](std::size_t i) { return Json{{"id", "project:p" + std::to_string(i)}}; })}},
       "Keep at most 2000 project configurations"},
      {"tooManyTaskSets", {{"templates", many(51, [](std::size_t) { return Json::object(); })}}, "Keep at most 50 task sets"},
      {"goodView", {{"views", {{{"id", "v"}, {"name", "Mine"}, {"href", "#/todos/p/q-2?f=tag%3A1"}}}}}, ""},
      {"viewOffRoute", {{"views", {{{"id", "v"}, {"name", "Mine"}, {"href", "#/notes"}}}}}, "Choose a task view"},
      {"viewUnknownList", {{"views", {{{"id", "v"}, {"name", "Mine"}, {"href", "#/todos/later"}}}}}, "Choose a task view"},
      {"viewNoName", {{"views", {{{"id", "v"}, {"href", "#/todos"}}}}}, "Choose a task view"},
      {"viewLongId", {{"views", {{{"id", std::string(81, 'v')}, {"name", "V"}, {"href", "#/todos"}}}}}, "Choose a task view"},
      {"tooManyViews",
       {{"views", many(51, [](std::size_t i) {
          return Json{{"id", "v" + std::to_string(i)}, {"name", "V"}, {"href", "#/todos"}};
        })}},
       "Keep at most 50 saved views"},
      {"reviewedNotReal", {{"reviewed", "2026-02-30"}}, "Enter a real date"},
      {"notificationsText", {{"notifications", "yes"}}, "Choose a notification preference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(c.value), c.message);
  }
}

// Unknown keys at every level (extra, x, color) are dropped, and names and tags are trimmed. Area
// tags keep their case here ("Client"), and lists that are missing come back as empty arrays,
// including project tags.
TEST(Organisation, ReadsTrimmedAndWritesBackWithoutUnknownFields) {
  const Json stored = {
      {"extra", 1},
      {"views", {{{"id", "v1"}, {"name", " Today's "}, {"href", "#/todos/today"}, {"x", 2}}}},
      {"areas", {{{"id", "work"}, {"name", " Work "}, {"tags", {" Client "}}, {"color", "red"}}}},
      {"projects", {{{"id", "project:q"}, {"area", "work"}, {"headings", {{{"id", "h1"}, {"title", " Plan "}}}}}}},
      {"reviewed", "2026-03-09"},
      {"notifications", false},
  };
  const Organisation organisation = parseOrganisation(stored);
  EXPECT_EQ(kernel::toJsonText(organisationToJson(organisation)),
            R"({"areas":[{"id":"work","name":"Work","tags":["Client"]}],)"
            R"("projects":[{"id":"project:q","area":"work","tags":[],"headings":[{"id":"h1","title":"Plan"}]}],)"
            R"("templates":[],"views":[{"id":"v1","name":"Today's","href":"#/todos/today"}],)"
            R"("reviewed":"2026-03-09","notifications":false})");
}

TEST(Organisation, RecognisesTodoRoutes) {
  const struct {
    std::string href;
    bool ok;
  } cases[] = {
      {"#/todos", true},          {"#/todos?f=area%3Awork", true}, {"#/todos/inbox", true},
      {"#/todos/someday?s=x", true}, {"#/todos/p/home", true},      {"#/todos/at/office-2", true},
      {"#/todos/", false},        {"#/todos/p/", false},           {"#/todos/p/a/b", false},
      {"#/todosx", false},        {"#/todos/weekly", false},        {"todos", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isTodoRoute(c.href), c.ok) << c.href;
}

// Project Q (tagged client, in area A tagged client and home), a todo in Q
// tagged Urgent with a heading of Q, and a loose todo in area B.
kernel::StatePtr sample() {
  // Area A is tagged client and home, and B is tagged b. Project q sits in A with tag "Client" and
  // heading h1.
  const Json settings = {
      {"id", "settings:main"},
      {"type", "settings"},
      {"nuvraTodo",
       {{"areas", {{{"id", "A"}, {"name", "Alpha"}, {"tags", {"client", "home"}}},
                   {{"id", "B"}, {"name", "Beta"}, {"tags", {"b"}}}}},
        {"projects", {{{"id", "project:q"}, {"area", "A"}, {"tags", {"Client"}},
                       {"headings", {{{"id", "h1"}, {"title", "Plan"}}}}}}}}},
  };
  // item:t links to q and names area B, yet derives A from its project. item:l names q's heading
  // but has no project link. item:g names an area that does not exist.
  return kernel::makeStateFromJson(Json::array({
      settings,
      {{"id", "project:q"}, {"type", "project"}, {"title", "Q"}, {"slug", "q"}, {"status", "Active"}},
      {{"id", "project:r"}, {"type", "project"}, {"title", "R"}, {"slug", "r"}, {"status", "Active"}},
      {{"id", "item:t"}, {"type", "item"}, {"title", "T"},
       {"task", {{"status", "todo"}, {"done", nullptr}, {"tags", {"Urgent", "CLIENT"}},
                 {"area", "B"}, {"heading", {{"project", "project:q"}, {"id", "h1"}}}}},
       {"links", {{"project", "project:q"}}}},
      {{"id", "item:l"}, {"type", "item"}, {"title", "L"},
       {"task", {{"status", "todo"}, {"done", nullptr}, {"area", "B"},
                 {"heading", {{"project", "project:q"}, {"id", "h1"}}}}}},
      {{"id", "item:g"}, {"type", "item"}, {"title", "G"},
       {"task", {{"status", "todo"}, {"done", nullptr}, {"area", "gone"}}}},
  }));
}

TEST(Organisation, DerivesAreaTagsAndHeading) {
  const kernel::StatePtr state = sample();
  const struct {
    std::string id;
    std::optional<std::string> area;
    std::vector<std::string> tags;
    std::optional<std::string> heading;
  } cases[] = {
      {"item:t", "A", {"urgent", "client", "home"}, "h1"},
      {"item:l", "B", {"b"}, std::nullopt},  // the heading's project is not the todo's
      {"item:g", std::nullopt, {}, std::nullopt},
      {"project:q", "A", {"client", "home"}, std::nullopt},
      {"project:r", std::nullopt, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const Json& record = *state->record(c.id);
    EXPECT_EQ(areaOf(*state, record), c.area);
    EXPECT_EQ(tagsOf(*state, record), c.tags);
    const std::optional<ProjectHeading> heading = headingOf(*state, record);
    EXPECT_EQ(heading ? std::optional<std::string>(heading->id) : std::nullopt, c.heading);
  }
}

// Filter values are percent-encoded with a space as "+". Tags and heading keys are quoted, and the
// heading key joins the project id and heading id with "/" on the project's slug route.
TEST(Organisation, BuildsRoutes) {
  EXPECT_EQ(areaRoute("work-1"), "#/todos?f=area%3Awork-1");
  EXPECT_EQ(tagRoute("čas plan"), "#/todos?f=tag%3A%22%C4%8Das+plan%22");
  EXPECT_EQ(headingRoute("q", "project:q", "h1"),
            "#/todos/p/q?g=heading&f=heading%3A%22project%3Aq%2Fh1%22");
}

// Repeat strings without the prefix pass whatever they say, while a structured rule with an
// unknown unit is refused. A settings record without `nuvraTodo` passes.
TEST(Organisation, ChecksStoredPlanningFields) {
  const struct {
    Json record;
    std::string message;
  } cases[] = {
      {{{"id", "item:a"}, {"type", "item"}, {"task", {{"repeat", "nuvra:{\"unit\":\"fortnight\"}"}}}}, "Invalid repeat rule"},
      {{{"id", "item:a"}, {"type", "item"}, {"task", {{"repeat", "biweekly"}}}}, ""},  // checked when set
      {{{"id", "item:a"}, {"type", "item"}, {"task", {{"repeat", "weekly"}}}}, ""},
      {{{"id", "settings:main"}, {"type", "settings"}, {"nuvraTodo", {{"reviewed", "x"}}}}, "Enter a real date"},
      {{{"id", "settings:main"}, {"type", "settings"}}, ""},
  };
  for (const auto& c : cases) {
    // `got` stays empty when nothing throws, matching the "" of accepted cases.
    std::string got;
    try {
      checkPlanningFields(c.record);
    } catch (const ops::OpError& e) {
      got = e.message();
    }
    EXPECT_EQ(got, c.message) << c.record.dump();
  }
}

}  // namespace
}  // namespace nuvra::todos
