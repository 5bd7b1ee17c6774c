/*
 * Checks the registry in two ways. First it builds small registries from bare modules, to see the
 * refusal messages and how stat parts are ordered. Then it inspects the sealed product registry:
 * its module order, a few type and field definitions, the sentences that block deletion, record
 * routes and one display title. The helpers `failure`, `moduleWith` and `folder` keep each case to
 * a single expression.
 */
#include "core/kernel/registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nuvra::kernel {
namespace {

// Returns the message of a std::logic_error thrown by fn, or an empty string when fn returns
// normally. Any other exception escapes and fails the test.
std::string failure(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

// Makes one bare TypeDef per name and keeps duplicate names, so a module can collide with itself,
// as the "twice" case needs.
FeatureModule moduleWith(std::string id, std::vector<std::string> types) {
  FeatureModule m;
  m.id = std::move(id);
  for (std::string& type : types) {
    TypeDef t;
    t.type = std::move(type);
    m.types.push_back(std::move(t));
  }
  return m;
}

TEST(RegistryTest, RefusesLateRepeatedAndEarlyUse) {
  Registry registry;
  // The registry is still unsealed here, so the two lookups below must throw even though
  // defineFeature is still accepted.
  registry.defineFeature(moduleWith("kernel", {"item"}));
  EXPECT_EQ(failure([&] { registry.timelines(); }), "registry: lookup before sealRegistry()");
  EXPECT_EQ(failure([&] { registry.statParts("money"); }), "registry: lookup before sealRegistry()");
  EXPECT_EQ(failure([&] { registry.defineFeature(moduleWith("kernel", {})); }),
            "registry: feature \"kernel\" defined twice");
  EXPECT_EQ(failure([&] { registry.defineFeature(moduleWith("todos", {"item"})); }),
            "registry: type \"item\" registered twice (todos)");
  // The second "a" clashes inside the same module. The typeDef check that follows shows that the
  // first "a" of the refused module was not kept either.
  EXPECT_EQ(failure([&] { registry.defineFeature(moduleWith("twice", {"a", "a"})); }),
            "registry: type \"a\" registered twice (twice)");
  // A refused module leaves nothing behind.
  EXPECT_EQ(registry.typeDef("a"), nullptr);
  // From here defineFeature is refused and lookups are allowed, so failure() on timelines returns
  // the empty string.
  registry.seal();
  EXPECT_EQ(failure([&] { registry.defineFeature(moduleWith("late", {})); }),
            "registry: sealed, \"late\" comes too late");
  EXPECT_EQ(failure([&] { registry.timelines(); }), "");
}

TEST(RegistryTest, StatPartsSortByOrderAndKeepFour) {
  Registry registry;
  // Modules m0..m5 get orders 10, 9, 8, 7, 6, 5, which is the reverse of their registration order.
  for (int i = 0; i < 6; ++i) {
    FeatureModule m = moduleWith("m" + std::to_string(i), {});
    const int order = 10 - i;
    m.statParts["money"] = [order](const State&, std::string_view) {
      return Json{{"order", order}};
    };
    registry.defineFeature(std::move(m));
  }
  registry.seal();
  // The parts are sorted ascending by order and cut to four: 5, 6, 7, 8 stay, while 9 and 10 are
  // dropped. parts[0] == 5 proves the sort ignores registration order, where m0 with 10 came
  // first.
  const Json parts = registry.statParts("money")(*makeState(), "2026-03-10");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0]["order"], 5);
  EXPECT_EQ(parts[3]["order"], 8);
}

TEST(RegistryTest, ProductModulesInOrder) {
  const Registry registry = buildProductRegistry();
  EXPECT_TRUE(registry.sealed());
  std::vector<std::string> ids;
  for (const FeatureModule& m : registry.modules()) ids.push_back(m.id);
  // The expected list is exactly the registration order of buildProductRegistry.
  EXPECT_EQ(ids, (std::vector<std::string>{"kernel", "inbox", "todos", "calendar", "notes", "wiki",
                                           "people", "projects", "real-estate"}));
  for (const char* type : {"item", "folder", "settings", "person", "org", "project", "place",
                           "todo", "note", "topic"}) {
    EXPECT_NE(registry.typeDef(type), nullptr) << type;
  }
  EXPECT_EQ(registry.typeDef("project")->field("rate")->kind, "money");
  EXPECT_TRUE(registry.typeDef("place")->field("tag")->readonly);
  EXPECT_FALSE(registry.typeDef("org")->field("taxId")->context);
}

// A folder in the notes tree. role and bind are set only when given, so passing nullptr leaves
// those keys absent instead of null.
Json folder(const char* id, const char* role, bool locked, const char* bind = nullptr) {
  Json f = Json{{"id", id}, {"type", "folder"}, {"slug", "x"}, {"title", "F"}, {"tree", "notes"},
                {"parent", nullptr}, {"dir", "f"}, {"locked", locked}};
  if (role != nullptr) f["role"] = role;
  if (bind != nullptr) f["bind"] = bind;
  return f;
}

TEST(RegistryTest, DeletableSentences) {
  const Registry registry = buildProductRegistry();
  const Json garden = {{"id", "project:g"}, {"type", "project"}, {"title", "Garden"}, {"slug", "garden"}};
  const StatePtr state = makeStateFromJson(Json::array({garden}));
  struct Case {
    Json record;
    std::optional<std::string> reason;
  };
  // The first case shows a folder's role sentence taking precedence over its lock. A bind to a
  // project missing from state gives no reason. Only the google time source blocks deletion;
  // "zarn" does not. An attached task extends the sentence, and the project itself can be deleted.
  const Case cases[] = {
      {folder("folder:notes-inbox", "inbox", true), "Captures land here."},
      {folder("folder:x", nullptr, true), "This folder is locked."},
      {folder("folder:b", nullptr, false, "project:g"),
       "Belongs to Garden. Delete the project instead."},
      {folder("folder:gone", nullptr, false, "project:missing"), std::nullopt},
      {Json{{"id", "person:me"}, {"type", "person"}, {"isYou", true}},
       "This is you. It can't be deleted."},
      {Json{{"id", "settings:main"}, {"type", "settings"}}, "Settings can't be deleted."},
      {Json{{"id", "event:e"}, {"type", "item"}, {"time", {{"source", "google"}}}},
       "Events from Google Calendar are changed there."},
      {Json{{"id", "event:e"}, {"type", "item"}, {"task", Json::object()}, {"time", {{"source", "google"}}}},
       "Events from Google Calendar are changed there. Remove the todo or the note on its own."},
      {Json{{"id", "event:z"}, {"type", "item"}, {"time", {{"source", "zarn"}}}}, std::nullopt},
      {garden, std::nullopt},
  };
  for (const Case& c : cases) {
    // The record dump names the failing case, since the cases are otherwise anonymous.
    EXPECT_EQ(registry.deletable(c.record, *state), c.reason) << c.record.dump();
  }
}

TEST(RegistryTest, Routes) {
  const Registry registry = buildProductRegistry();
  const StatePtr state = makeState();
  struct Case {
    Json record;
    std::string route;
  };
  const Case cases[] = {
      {Json{{"id", "note:n"}, {"type", "item"}, {"slug", "my-note"}, {"body", {{"folder", "f"}}}},
       "#/notes/my-note"},
      {Json{{"id", "todo:abc"}, {"type", "item"}, {"task", Json::object()}}, "#/todos/abc"},
      {Json{{"id", "event:e1"}, {"type", "item"}, {"time", {{"start", "2026-03-10T09:00:00"}}}},
       "#/calendar/day/2026-03-10?sheet=event/e1"},
      {Json{{"id", "item:i"}, {"type", "item"}}, "#/inbox"},
      {Json{{"id", "folder:w"}, {"type", "folder"}, {"tree", "wiki"}}, "#/wiki/f/w"},
      {Json{{"id", "settings:main"}, {"type", "settings"}}, "#/settings"},
      {Json{{"id", "person:p"}, {"type", "person"}, {"slug", "ana"}}, "#/people/ana"},
      {Json{{"id", "org:o"}, {"type", "org"}, {"slug", "acme"}}, "#/people/acme"},
      {Json{{"id", "project:p"}, {"type", "project"}, {"slug", "garden"}}, "#/projects/garden"},
      {Json{{"id", "place:p"}, {"type", "place"}, {"slug", "flat"}}, "#/places/flat"},
      {Json{{"id", "todo:old"}, {"type", "todo"}, {"text", "Old"}}, "#/todos/old"},
      {Json{{"id", "mark:m"}, {"type", "mark"}}, "#/inbox"},
  };
  for (const Case& c : cases) EXPECT_EQ(registry.route(&c.record, *state), c.route) << c.record.dump();
  // A null record takes the same #/inbox fallback.
  EXPECT_EQ(registry.route(nullptr, *state), "#/inbox");
  const Json legacy = {{"id", "todo:old"}, {"type", "todo"}, {"text", "Old text"}};
  EXPECT_EQ(registry.displayTitle(&legacy, *state), "Old text");
}

}  // namespace
}  // namespace nuvra::kernel
