/*
 * Drives `checkWikiGuard` through a table of cases. Each case gives a change set, operation,
 * actor, journal operation and the expected refusal message, where empty means allowed. For each
 * case it first applies the changes to a fresh state, so the guard's test for body presence sees
 * what the changes produce. It then expects either no exception, or a forbidden `OpError` with
 * exactly that message.
 */
#include "core/ops/wiki_guard.h"

#include <gtest/gtest.h>

#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

using kernel::Change;
using kernel::ChangeKind;

// A null text gives an absent side: null before is a creation, null after a removal.
std::shared_ptr<const Json> value(const char* text) {
  return text ? std::make_shared<const Json>(Json::parse(text)) : nullptr;
}

Change rec(const char* id, const char* before, const char* after) {
  return Change{ChangeKind::kRec, id, value(before), value(after)};
}

Change body(const char* id, const char* after) {
  // Body changes always have a null before, and the after is the text as a JSON string.
  return Change{ChangeKind::kBody, id, nullptr, std::make_shared<const Json>(after)};
}

struct Case {
  std::string name;
  kernel::ChangeSet changes;
  std::string op;
  std::string who;
  std::string journalOp;
  std::string error;  // empty: allowed
};

TEST(WikiGuard, Cases) {
  const char* person = R"({"id":"person:a","type":"person","title":"A"})";
  const char* personSeeded = R"({"id":"person:a","type":"person","title":"A","seeded":true})";
  const char* personTouched = R"({"id":"person:a","type":"person","title":"A","updated":"x"})";
  const char* personRenamed = R"({"id":"person:a","type":"person","title":"B"})";
  const char* topic = R"({"id":"topic:t","type":"topic","title":"T"})";
  const char* todo = R"({"id":"todo:a","type":"item","title":"T"})";
  const char* todo2 = R"({"id":"todo:a","type":"item","title":"U"})";
  const std::string userRefusal = "Wiki text is written by the wiki agent. Write a note instead.";
  // "topic edit" is refused even though it creates the record, because only page owners are
  // excused on creation and a topic is not one. "seed flag with body" is refused through both its
  // changes: the person exists on both sides, its seed flag changes while a body exists, and the
  // body itself belongs to a person. "wiki agent stamps person" passes because only `updated`
  // differs.
  const std::vector<Case> cases = {
      {"todo edit", {rec("todo:a", todo, todo2)}, "todo.edit", "mervo", "", ""},
      {"person rename", {rec("person:a", person, personRenamed)}, "prop.set", "mervo", "", ""},
      {"topic edit", {rec("topic:t", nullptr, topic)}, "page.create", "mervo", "", userRefusal},
      {"person body", {body("person:a", "text")}, "body.set", "mervo", "", userRefusal},
      {"new person with body", {rec("person:a", nullptr, person), body("person:a", "t")}, "page.create",
       "mervo", "", ""},
      {"seed flag with body", {rec("person:a", person, personSeeded), body("person:a", "t")},
       "prop.set", "rule", "", userRefusal},
      {"exempt op", {body("topic:t", "t")}, "wiki.correct", "mervo", "", ""},
      {"undo of agent", {body("topic:t", "t")}, "undo", "mervo", "agent.apply", ""},
      {"undo of other", {body("topic:t", "t")}, "undo", "mervo", "todo.edit", userRefusal},
      {"wiki agent writes topic", {body("topic:t", "t")}, "agent.apply", "agent/wiki", "", ""},
      {"wiki agent stamps person", {rec("person:a", person, personTouched)}, "agent.apply", "agent/wiki",
       "", ""},
      {"wiki agent renames person", {rec("person:a", person, personRenamed)}, "agent.apply",
       "agent/wiki", "", "The wiki agent writes only the wiki, not person:a"},
      {"wiki agent edits todo", {rec("todo:a", todo, todo2)}, "agent.apply", "agent/wiki", "",
       "The wiki agent writes only the wiki, not todo:a"},
  };
  // An exception other than `OpError` escapes the try and fails the test. A case that expects a
  // refusal but returns normally fails on the comparison with the empty string.
  for (const Case& c : cases) {
    // The state after the changes, so body presence can be read.
    kernel::StatePtr after = kernel::applyChanges(kernel::makeState(), c.changes);
    try {
      // The guard reads only `who` from the actor, so its second field is left empty.
      checkWikiGuard(c.changes, *after, c.op, Actor{c.who, ""}, c.journalOp);
      EXPECT_EQ(c.error, "") << c.name;
    } catch (const OpError& e) {
      EXPECT_EQ(e.code(), ErrorCode::kForbidden) << c.name;
      EXPECT_EQ(e.message(), c.error) << c.name;
    }
  }
}

}  // namespace
}  // namespace nuvra::ops
