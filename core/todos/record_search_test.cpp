#include "core/todos/record_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::todos {
namespace {

Json rec(const std::string& id, const std::string& type, const std::string& title, Json extra = Json::object()) {
  Json out = {{"id", id}, {"type", type}, {"title", title}, {"aliases", Json::array()}, {"archived", nullptr}};
  for (auto& [key, value] : extra.items()) out[key] = value;
  return out;
}

kernel::StatePtr vault() {
  Json recs = Json::array({
      rec("project:garden", "project", "Garden", {{"tag", "garden"}}),
      rec("project:gardenia", "project", "Gardenia shop"),
      rec("place:home", "place", "Home", {{"tag", "doma"}}),
      rec("person:ana", "person", "Ana Novak", {{"handle", "ana"}, {"email", "ana@example.org"}, {"phone", "041 555 123"}}),
      rec("person:old", "person", "Old Garden Friend", {{"archived", "2026-01-01T00:00:00"}}),
      rec("org:acme", "org", "Acme d.o.o.", {{"handle", "acme"}}),
      rec("item:prune", "item", "Prune the roses",
          {{"task", {{"status", "todo"}, {"done", nullptr}}}, {"links", {{"project", "project:garden"}}}}),
      rec("item:water", "item", "Water the garden beds", {{"task", {{"status", "done"}, {"done", "2026-03-01T08:00:00"}}}}),
      rec("item:notes", "item", "Garden notes", {{"body", {{"title", "Garden notes"}}}}),
      rec("folder:garden", "folder", "Garden things"),
      rec("item:sla", "item", "Čiščenje šupe", {{"task", {{"status", "todo"}, {"done", nullptr}}}, {"aliases", {"Shed cleaning"}}}),
      rec("settings:main", "settings", "Settings"),
  });
  return kernel::makeStateFromJson(recs);
}

std::string found(const std::string& query, std::vector<std::string> kinds = {}, std::size_t limit = 8) {
  std::string out;
  for (const RecordHit& hit : searchRecords(*vault(), {query, std::move(kinds), limit})) {
    out += (out.empty() ? "" : " ") + hit.id + "=" + std::to_string(hit.score);
  }
  return out;
}

struct Case {
  const char* query;
  std::vector<std::string> kinds;
  const char* expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.query << '"'; }

class RecordSearchCases : public ::testing::TestWithParam<Case> {};

TEST_P(RecordSearchCases, FindsAndRanks) {
  const Case& c = GetParam();
  EXPECT_EQ(found(c.query, c.kinds), c.expected) << "query: " << c.query;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, RecordSearchCases,
    ::testing::Values(
        // A tag or handle, with or without its sign, beats every title.
        Case{"#garden", {}, "project:garden=100 project:gardenia=85"},
        Case{"garden", {"project"}, "project:garden=100 project:gardenia=85"},
        Case{"@ana", {}, "person:ana=100"},
        // The title itself, its start, then word prefixes; archived records
        // drop out below an exact title, done todos and folders rank lower.
        Case{"garden", {"todo", "note", "folder", "person"},
             "item:notes=85 folder:garden=82 item:water=55"},
        Case{"old garden friend", {"person"}, "person:old=92"},
        Case{"pru ros", {}, "item:prune=75"},
        // Folding: accents and case do not matter; aliases count.
        Case{"ciscenje", {}, "item:sla=85"},
        Case{"shed", {}, "item:sla=65"},
        // Words of the project a todo belongs to.
        Case{"roses garden", {"todo"}, "item:prune=70 item:water=35"},
        // Handles by prefix, contact details, and initials-like prefixes.
        Case{"acm", {"org"}, "org:acme=85"},
        Case{"ana@exa", {}, "person:ana=55"},
        Case{"041 555", {}, "person:ana=40"},
        Case{"gs", {"project"}, "project:gardenia=35"},
        // A leading @ keeps to people and organisations, # to projects and places.
        Case{"@ac", {}, "org:acme=85"}, Case{"@nov", {}, "person:ana=75"}, Case{"an", {"person"}, "person:ana=85"},
        Case{"#ho", {}, "place:home=85"}, Case{"dom", {}, "place:home=72"},
        // Nothing to find.
        Case{"   ", {}, ""}, Case{"zzz", {}, ""}, Case{"settings", {}, ""}));

TEST(RecordSearch, LimitKeepsTheBest) {
  EXPECT_EQ(found("garden", {}, 2), "project:garden=100 item:notes=85");
}

}  // namespace
}  // namespace nuvra::todos
