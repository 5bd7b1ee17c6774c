#include "core/todos/todo_model.h"

#include <gtest/gtest.h>

#include "core/kernel/state.h"
#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

TEST(TodoModel, StatusesLabelsAndMarkers) {
  const struct {
    const char* key;
    const char* label;
    const char* marker;
  } cases[] = {{"todo", "To do", ""}, {"doing", "Doing", "doing"}, {"waiting", "Waiting", "waiting"},
               {"done", "Done", ""}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(kStatusOrder[i], cases[i].key);
    EXPECT_TRUE(isValidStatus(cases[i].key));
    EXPECT_EQ(statusLabel(cases[i].key), cases[i].label);
    EXPECT_EQ(statusMarker(cases[i].key), cases[i].marker);
  }
  // Keys are case-sensitive and must be JSON strings: "Done", an empty string, null, a number and
  // an unknown word are all refused.
  for (const Json& bad : {Json("Done"), Json(""), Json(nullptr), Json(1), Json("later")}) {
    EXPECT_FALSE(isValidStatus(bad)) << bad.dump();
  }
}

TEST(TodoModel, EffectiveStatus) {
  const struct {
    const char* view;
    const char* status;
  } cases[] = {
      {R"({"status":"waiting","done":null})", "waiting"},
      {R"({"status":"doing"})", "doing"},
      {R"({"status":"todo","done":"2026-03-01T10:00:00"})", "done"},
      {R"({"status":"waiting","done":"2026-03-01T10:00:00"})", "done"},
      {R"({"status":"done","done":null})", "todo"},
      {R"({"status":"bogus"})", "todo"},
      {R"({})", "todo"},
  };
  for (const auto& c : cases) EXPECT_EQ(effectiveStatus(Json::parse(c.view)), c.status) << c.view;
}

TEST(TodoModel, IdentifierFormats) {
  EXPECT_TRUE(isTodoId("item:abc"));
  EXPECT_TRUE(isTodoId("todo:x"));
  EXPECT_FALSE(isTodoId("todo:"));
  EXPECT_FALSE(isTodoId("note:abc"));
  EXPECT_FALSE(isTodoId("item:a b"));
  EXPECT_FALSE(isTodoId("item:" + std::string(201, 'x')));
  EXPECT_TRUE(isTodoId("item:" + std::string(200, 'x')));
  EXPECT_TRUE(isProjectId("project:p"));
  EXPECT_FALSE(isProjectId("place:p"));
  EXPECT_TRUE(isOrganisationId("work_2-a"));
  EXPECT_FALSE(isOrganisationId("a.b"));
  EXPECT_FALSE(isOrganisationId(std::string(81, 'a')));
  EXPECT_TRUE(idIsType("todo:1", "item"));
  EXPECT_TRUE(idIsType("note:1", "todo"));
  EXPECT_FALSE(idIsType("projectx", "project"));
}

// A context that holds a project id counts as the project when no project is set, and it never
// counts as a place.
TEST(TodoModel, ProjectAndPlace) {
  const struct {
    const char* view;
    const char* project;
    const char* place;
  } cases[] = {
      {R"({"project":"project:q","context":"place:p"})", "project:q", "place:p"},
      {R"({"project":"project:q","context":"project:q"})", "project:q", ""},
      {R"({"context":"project:q"})", "project:q", ""},
      {R"({"context":"place:p"})", "", "place:p"},
      {R"({})", "", ""},
  };
  for (const auto& c : cases) {
    const Json view = Json::parse(c.view);
    EXPECT_EQ(projectOf(view), c.project) << c.view;
    EXPECT_EQ(placeOf(view), c.place) << c.view;
  }
}

// nullopt means leave the project alone and an empty string means clear it. When the project came
// from the context (both equal), a new project context replaces it, a place context clears it and
// the same context changes nothing; with no project, a project context sets it and a place context
// leaves it unset.
TEST(TodoModel, ProjectAdjustment) {
  const struct {
    const char* view;
    const char* context;
    std::optional<std::string> result;
  } cases[] = {
      // Project differs from the context: the project stays.
      {R"({"project":"project:q","context":"place:p"})", "project:r", std::nullopt},
      {R"({"project":"project:q","context":"project:q"})", "project:r", "project:r"},
      {R"({"project":"project:q","context":"project:q"})", "place:p", ""},
      {R"({"project":"project:q","context":"project:q"})", "project:q", std::nullopt},
      {R"({})", "project:r", "project:r"},
      {R"({})", "place:p", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(projectAdjustment(Json::parse(c.view), c.context), c.result) << c.view << c.context;
  }
}

// Only the record with a task facet and an item type is found. A plain item, a project even though
// it carries a task, a missing id and an empty id all throw kNotFound with the same message.
TEST(TodoModel, RequireTodo) {
  const kernel::StatePtr state = kernel::makeStateFromJson(Json::parse(R"([
    {"id":"item:t","type":"item","title":"T","task":{"status":"todo","done":null}},
    {"id":"item:n","type":"item","title":"N","body":{"folder":"folder:x"}},
    {"id":"project:p","type":"project","title":"P","task":{"status":"todo"}}])"));
  EXPECT_TRUE(requireTodo(*state, "item:t"));
  for (const char* id : {"item:n", "project:p", "item:missing", ""}) {
    try {
      requireTodo(*state, id);
      ADD_FAILURE() << id;
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.code(), ops::ErrorCode::kNotFound);
      EXPECT_EQ(e.message(), "Todo not found");
    }
  }
}

// A 32-character text is kept whole for a toast, while 35 characters ending in "  bcd" become the
// 30 a's plus an ellipsis, with the blanks before the cut dropped. For activity lines, 48
// characters stay and 49 become 47 plus an ellipsis, 48 in all.
TEST(TodoModel, Shortening) {
  EXPECT_EQ(shortenForToast(std::string(32, 'a')), std::string(32, 'a'));
  EXPECT_EQ(shortenForToast(std::string(30, 'a') + "  bcd"), std::string(30, 'a') + "\u2026");
  EXPECT_EQ(shortenForActivity(std::string(49, 'a')), std::string(47, 'a') + "\u2026");
  EXPECT_EQ(shortenForActivity(std::string(48, 'a')), std::string(48, 'a'));
}

}  // namespace
}  // namespace nuvra::todos
