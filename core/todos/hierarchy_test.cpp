#include "core/todos/hierarchy.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/state.h"
#include "core/kernel/op_error.h"
#include "core/todos/rank.h"

namespace nuvra::todos {
namespace {

using kernel::StatePtr;

Json todo(const std::string& id, const Json& task = Json::object(), const Json& extra = Json::object()) {
  Json record = {{"id", id}, {"type", "item"}, {"title", "T " + id}, {"archived", nullptr}};
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  record["task"] = facet;
  for (const auto& [key, value] : extra.items()) record[key] = value;
  return record;
}

// item:c0 <- item:c1 <- ... <- item:c<depth>, plus item:x <- item:x1 <- item:x2
// and a few loose todos.
StatePtr forest(int depth) {
  // The c chain has `depth` links, so item:c<depth> has `depth` ancestors; under item:x, item:x1
  // has item:x2 below it, and item:x1b and the archived item:gone have none.
  Json records = Json::array();
  records.push_back(todo("item:c0"));
  for (int i = 1; i <= depth; ++i) {
    records.push_back(todo("item:c" + std::to_string(i), {{"parentTask", "item:c" + std::to_string(i - 1)}}));
  }
  records.push_back(todo("item:x", {{"rank", "a5"}}));
  records.push_back(todo("item:x1", {{"parentTask", "item:x"}, {"rank", "a2"}}));
  records.push_back(todo("item:x1b", {{"parentTask", "item:x"}, {"rank", "a1"}}));
  records.push_back(todo("item:x2", {{"parentTask", "item:x1"}}));
  records.push_back(todo("item:gone", {{"parentTask", "item:x"}}, {{"archived", "2026-01-01T00:00:00"}}));
  records.push_back(todo("item:ext", Json::object(),
                         {{"time", {{"start", "2026-03-02T09:00:00"}, {"end", "2026-03-02T10:00:00"},
                                    {"allDay", false}, {"source", "google"}}}}));
  records.push_back({{"id", "note:n"}, {"type", "item"}, {"title", "N"}, {"body", {{"folder", "folder:f"}}}});
  return kernel::makeStateFromJson(records);
}

TEST(Hierarchy, ParentsChildrenAncestors) {
  const StatePtr state = forest(3);
  EXPECT_EQ(parentOf(*state, "item:x1"), "item:x");
  EXPECT_EQ(parentOf(*state, "item:x"), "");
  EXPECT_EQ(parentOf(*state, "item:missing"), "");
  EXPECT_EQ(parentOf(*state, "note:n"), "");
  std::vector<std::string> kids;
  for (const auto& child : childrenOf(*state, "item:x")) kids.push_back(child->at("id"));
  // Archived children are left out; todo order is by rank.
  EXPECT_EQ(kids, (std::vector<std::string>{"item:x1b", "item:x1"}));
  EXPECT_EQ(ancestorsOf(*state, "item:c3"), (std::vector<std::string>{"item:c2", "item:c1", "item:c0"}));
  EXPECT_TRUE(ancestorsOf(*state, "item:c0").empty());
}

TEST(Hierarchy, AncestorsStopAtARepeat) {
  const StatePtr state = kernel::makeStateFromJson(
      Json::array({todo("item:a", {{"parentTask", "item:b"}}), todo("item:b", {{"parentTask", "item:a"}})}));
  // ancestorsOf seeds its seen set with item:a, so the walk b, then a, stops at the repeat and
  // returns only item:b.
  EXPECT_EQ(ancestorsOf(*state, "item:a"), (std::vector<std::string>{"item:b"}));
}

struct MoveCase {
  std::vector<std::string> ids;
  std::optional<std::string> parent;
  int depth;                 // of the c chain
  const char* message;       // nullptr: allowed
};

// Each case runs moveCheck on a fresh forest with its own c-chain depth and expects either that
// refusal or nullptr for allowed.
TEST(Hierarchy, MoveCheck) {
  // For {item:x} under item:c6 the parent has 6 ancestors, so offset is 7, item:x1 sits at 8 and
  // item:x2 at 9, past the limit of 8; under item:c5 item:x2 ends at 8. For item:x1b, a leaf,
  // item:c8 gives offset 9, refused before any walk, and item:c7 gives 8. For {item:x, item:x2}
  // under item:c3, movedRoots drops item:x2, so only item:x's subtree is walked.
  const MoveCase cases[] = {
      {{}, std::nullopt, 3, "Choose distinct todos to move"},
      {{"item:x", "item:x"}, std::nullopt, 3, "Choose distinct todos to move"},
      {{"item:missing"}, std::nullopt, 3, "Choose an available todo"},
      {{"item:gone"}, std::nullopt, 3, "Choose an available todo"},
      {{"note:n"}, std::nullopt, 3, "Choose an available todo"},
      {{"item:ext"}, std::nullopt, 3, "This external calendar task is read-only"},
      {{"item:x"}, "item:gone", 3, "Choose an available parent todo"},
      {{"item:x"}, "item:missing", 3, "Choose an available parent todo"},
      {{"item:x"}, "item:x", 3, "A todo cannot be nested under itself or its descendants"},
      {{"item:x"}, "item:x2", 3, "A todo cannot be nested under itself or its descendants"},
      {{"item:x1"}, std::nullopt, 3, nullptr},
      {{"item:x", "item:x2"}, "item:c3", 3, nullptr},
      // A two-level subtree under depth 6 would reach depth 9; under 5, depth 8.
      {{"item:x"}, "item:c6", 6, "Use at most 8 levels of subtasks"},
      {{"item:x"}, "item:c5", 6, nullptr},
      {{"item:x1b"}, "item:c8", 8, "Use at most 8 levels of subtasks"},
      {{"item:x1b"}, "item:c7", 8, nullptr},
  };
  for (const MoveCase& c : cases) {
    const StatePtr state = forest(c.depth);
    const std::optional<std::string> result = moveCheck(*state, c.ids, c.parent);
    if (c.message == nullptr) {
      // The streamed `*result` is only evaluated when the expectation fails, and then result holds
      // a message.
      EXPECT_FALSE(result) << *result;
    } else {
      // value_or("allowed") makes a move that was wrongly allowed show up as a mismatched message,
      // and the streamed parent names the case.
      EXPECT_EQ(result.value_or("allowed"), c.message) << c.parent.value_or("top");
    }
  }
}

TEST(Hierarchy, MovedRootsSkipSelectedDescendants) {
  const StatePtr state = forest(2);
  // item:x2 falls out because item:x is chosen, and item:c2 because item:c1 is; the roots keep
  // their given order.
  EXPECT_EQ(movedRoots(*state, {"item:x2", "item:c1", "item:x", "item:c2"}),
            (std::vector<std::string>{"item:c1", "item:x"}));
}

std::string hierarchyMessage(const Json& records) {
  try {
    checkTodoHierarchy(*kernel::makeStateFromJson(records));
  } catch (const ops::OpError& e) {
    return e.message();
  }
  return "";
}

std::string prerequisiteMessage(const Json& records) {
  try {
    checkPrerequisites(*kernel::makeStateFromJson(records));
  } catch (const ops::OpError& e) {
    return e.message();
  }
  return "";
}

Json chain(int links) {
  Json records = Json::array({todo("item:c0")});
  for (int i = 1; i <= links; ++i) {
    records.push_back(todo("item:c" + std::to_string(i), {{"parentTask", "item:c" + std::to_string(i - 1)}}));
  }
  return records;
}

TEST(Hierarchy, WholeSetCheck) {
  EXPECT_EQ(hierarchyMessage(chain(8)), "");
  // In chain(9) the walk from item:c9 takes its ninth link at item:c0, and ++links > 8 refuses it;
  // chain(8) stops at eight links.
  EXPECT_EQ(hierarchyMessage(chain(9)), "Subtask hierarchy is too deep");
  EXPECT_EQ(hierarchyMessage(Json::array({todo("item:a", {{"parentTask", "item:b"}}),
                                          todo("item:b", {{"parentTask", "item:c"}}),
                                          todo("item:c", {{"parentTask", "item:a"}})})),
            "Cyclic subtask hierarchy");
  EXPECT_EQ(hierarchyMessage(Json::array({todo("item:a", {{"parentTask", "item:a"}})})),
            "Cyclic subtask hierarchy");
  // A parent that is not a string and a parent that is a note both count as an invalid parent, not
  // as a missing one.
  EXPECT_EQ(hierarchyMessage(Json::array({todo("item:a", {{"parentTask", 5}})})), "Invalid parent todo");
  EXPECT_EQ(hierarchyMessage(Json::array({todo("item:a", {{"parentTask", "note:n"}}),
                                          {{"id", "note:n"}, {"type", "item"}, {"title", "N"}, {"body", Json::object()}}})),
            "Invalid parent todo");
}

TEST(Hierarchy, PrerequisiteCheck) {
  EXPECT_EQ(prerequisiteMessage(Json::array({todo("item:a", {{"blockedBy", {"item:b", "item:gone"}}}),
                                             todo("item:b", {{"blockedBy", {"item:c"}}}), todo("item:c")})),
            "");
  EXPECT_EQ(prerequisiteMessage(Json::array({todo("item:a", {{"blockedBy", {"item:b"}}}),
                                             todo("item:b", {{"blockedBy", {"item:c"}}}),
                                             todo("item:c", {{"blockedBy", {"item:a"}}})})),
            "Task prerequisites cannot form a cycle");
  // Blocking on itself is a cycle: item:a is still marked on the path when its own edge is
  // followed.
  EXPECT_EQ(prerequisiteMessage(Json::array({todo("item:a", {{"blockedBy", {"item:a"}}})})),
            "Task prerequisites cannot form a cycle");
  // The list must be an array, hold distinct strings and have at most 100 entries; the 101 entries
  // below are refused even though none of them exists.
  EXPECT_EQ(prerequisiteMessage(Json::array({todo("item:a", {{"blockedBy", "item:b"}})})),
            "Invalid prerequisites");
  EXPECT_EQ(prerequisiteMessage(Json::array({todo("item:a", {{"blockedBy", {"item:b", "item:b"}}})})),
            "Invalid prerequisites");
  Json many = Json::array();
  for (int i = 0; i < 101; ++i) many.push_back("item:p" + std::to_string(i));
  EXPECT_EQ(prerequisiteMessage(Json::array({todo("item:a", {{"blockedBy", many}})})), "Invalid prerequisites");
}

TEST(Hierarchy, UnfinishedPrerequisites) {
  const Json a = todo("item:a", {{"blockedBy", {"item:open", "item:done", "item:old", "item:gone", "note:n"}}});
  const StatePtr state = kernel::makeStateFromJson(Json::array(
      {a, todo("item:open"), todo("item:done", {{"status", "done"}, {"done", "2026-03-01T10:00:00"}}),
       todo("item:old", {{"status", "done"}, {"done", "2026-03-01T10:00:00"}}, {{"archived", "2026-03-02T10:00:00"}}),
       {{"id", "note:n"}, {"type", "item"}, {"title", "A note"}, {"body", Json::object()}}}));
  std::vector<std::string> got;
  for (const UnfinishedPrerequisite& p : unfinishedPrerequisites(*state, a)) got.push_back(p.id + "=" + p.title);
  EXPECT_EQ(got, (std::vector<std::string>{"item:open=T item:open", "item:old=T item:old",
                                           "item:gone=Unavailable task", "note:n=A note"}));
}

TEST(Hierarchy, RanksAndTopRank) {
  const struct {
    Json records;
    const char* lowest;  // nullptr: no todos
    const char* top;
  } cases[] = {
      {Json::array(), nullptr, "a0"},
      {Json::array({todo("item:a", {{"rank", "a0"}})}), "a0", "Zz"},
      {Json::array({todo("item:a", {{"rank", "Zz"}}), todo("item:b", {{"rank", "a0"}}),
                    todo("item:c", {{"rank", "Zy"}}, {{"archived", "2026-01-01T00:00:00"}})}),
       "Zy", "Zx"},
      // Without stored ranks the top rank sorts before every default rank.
      {Json::array({todo("todo:abc-def")}), nullptr, "a0"},
  };
  for (const auto& c : cases) {
    const StatePtr state = kernel::makeStateFromJson(c.records);
    const std::optional<std::string>& lowest = lowestRank(*state);
    if (c.lowest == nullptr && c.records.empty()) {
      EXPECT_FALSE(lowest);
    } else if (c.lowest == nullptr) {
      EXPECT_EQ(lowest.value_or(""), defaultRank("todo:abc-def"));
    } else {
      EXPECT_EQ(lowest.value_or(""), c.lowest);
    }
    EXPECT_EQ(topRank(*state), c.top);
  }
}

// After each change in a run, the lowest rank a derived state brings up to
// date from its parent equals the one a fresh state of the same records finds.
TEST(Hierarchy, LowestRankAfterEachChangeEqualsAFreshOne) {
  using kernel::Change;
  const auto rec = [](const Json& record) { return std::make_shared<const Json>(record); };
  const Json b = todo("item:b", {{"rank", "a3"}});
  const Json c = todo("item:c", {{"rank", "a1"}});
  const Json d = todo("item:d", {{"rank", "a5"}});
  const struct {
    const char* name;
    kernel::ChangeSet changes;
  } steps[] = {
      {"add a todo above the rest", {Change{kernel::ChangeKind::kRec, "item:e", nullptr, rec(todo("item:e", {{"rank", "a0"}}))}}},
      {"add one below", {Change{kernel::ChangeKind::kRec, "item:f", nullptr, rec(todo("item:f", {{"rank", "a9"}}))}}},
      {"move the lowest down", {Change{kernel::ChangeKind::kRec, "item:e", rec(todo("item:e", {{"rank", "a0"}})), rec(todo("item:e", {{"rank", "a8"}}))}}},
      {"remove the lowest", {Change{kernel::ChangeKind::kRec, "item:c", rec(c), nullptr}}},
      {"a todo loses its task", {Change{kernel::ChangeKind::kRec, "item:b", rec(b), rec(Json{{"id", "item:b"}, {"type", "item"}, {"title", "n"}})}}},
      {"a note is added", {Change{kernel::ChangeKind::kRec, "note:x", nullptr, rec(Json{{"id", "note:x"}, {"type", "item"}, {"title", "x"}})}}},
      {"a todo without a rank", {Change{kernel::ChangeKind::kRec, "todo:abc-def", nullptr, rec(todo("todo:abc-def"))}}},
      {"two at once", {Change{kernel::ChangeKind::kRec, "item:g", nullptr, rec(todo("item:g", {{"rank", "Zz"}}))},
                       Change{kernel::ChangeKind::kRec, "item:d", rec(d), nullptr}}},
  };
  StatePtr state = kernel::makeStateFromJson(Json::array({b, c, d}));
  // Fills the first state's memo so the first derived state has a parent memo to patch; the call
  // at the end of each step does the same for the next step.
  lowestRank(*state);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    state = kernel::applyChanges(state, step.changes);
    Json records = Json::array();
    // Copies every record of the derived state so a state built from scratch can find the lowest
    // rank by a full pass.
    state->recs().forEach([&records](const std::string&, const kernel::RecordPtr& record) { records.push_back(*record); });
    EXPECT_EQ(lowestRank(*state), lowestRank(*kernel::makeStateFromJson(records)));
  }
}

TEST(Hierarchy, TodoOrderBreaksTiesByIdentifier) {
  // Equal ranks fall back to identifiers; the third check shows rank decides before identifier.
  EXPECT_TRUE(todoLess(todo("item:a", {{"rank", "a1"}}), todo("item:b", {{"rank", "a1"}})));
  EXPECT_FALSE(todoLess(todo("item:b", {{"rank", "a1"}}), todo("item:a", {{"rank", "a1"}})));
  EXPECT_TRUE(todoLess(todo("item:z", {{"rank", "a0"}}), todo("item:a", {{"rank", "a1"}})));
}

}  // namespace
}  // namespace nuvra::todos
