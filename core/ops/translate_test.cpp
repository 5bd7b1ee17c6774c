/*
 * Table-driven tests of translateCall over one small fixed state. The first table sends each op
 * with its parsed arguments, collects the returned calls as {op, args} objects and compares them
 * with the expected JSON array. The second table expects each call to throw OpError and checks its
 * code, message and field.
 */
#include "core/ops/translate.h"

#include <gtest/gtest.h>

#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

kernel::StatePtr state() {
  return kernel::makeStateFromJson(Json::parse(R"([
    {"id":"folder:inbox","type":"folder","role":"inbox","parent":null,"dir":"inbox"},
    {"id":"todo:open","type":"item","title":"Open","task":{"status":"todo"},"ids":["todo:old"]},
    {"id":"todo:day","type":"item","title":"Day","task":{"status":"todo","day":"2026-03-05","duration":30}},
    {"id":"todo:clock","type":"item","title":"Clock","task":{"status":"todo"},
     "time":{"start":"2026-03-05T09:30:00","end":"2026-03-05T10:15:00","allDay":false,"source":"zarn"}},
    {"id":"todo:notes","type":"item","title":"Notes","task":{"status":"todo"},"body":{"folder":"folder:inbox"},
     "links":{"people":["person:a"],"project":"project:p"}},
    {"id":"item:gcal","type":"item","title":"Meet","time":{"start":"2026-03-05T09:00:00","source":"google"}},
    {"id":"todo:rem","type":"item","title":"R","reminders":[{"key":"k1","handled":true},{"key":"k2"}]},
    {"id":"person:a","type":"person","title":"Ana"}
  ])"));
}

// One row of the rewrite table; its name is streamed on failure so the failing row can be found.
struct Case {
  std::string name;
  std::string op;
  std::string args;
  std::string expected;  // JSON array of {op, args}
};

TEST(TranslateCall, RewritesItemCalls) {
  const std::vector<Case> cases = {
      {"text", "prop.set", R"({"id":"todo:open","key":"text","value":"New"})",
       R"([{"op":"todo.edit","args":{"id":"todo:open","text":"New"}}])"},
      {"alias id", "prop.set", R"({"id":"todo:old","key":"text","value":"New"})",
       R"([{"op":"todo.edit","args":{"id":"todo:open","text":"New"}}])"},
      {"day keeps clock", "prop.set", R"({"id":"todo:clock","key":"day","value":"2026-03-06"})",
       R"([{"op":"todo.plan","args":{"id":"todo:clock","day":"2026-03-06","time":"09:30","duration":45}}])"},
      {"empty day", "prop.set", R"({"id":"todo:day","key":"day","value":""})",
       R"([{"op":"todo.unplan","args":{"id":"todo:day"}}])"},
      {"time", "prop.set", R"({"id":"todo:day","key":"time","value":"08:00"})",
       R"([{"op":"todo.plan","args":{"id":"todo:day","day":"2026-03-05","time":"08:00","duration":30}}])"},
      {"duration with clock", "prop.set", R"({"id":"todo:clock","key":"duration","value":"20"})",
       R"([{"op":"todo.plan","args":{"id":"todo:clock","day":"2026-03-05","time":"09:30","duration":20.0}}])"},
      {"duration", "prop.set", R"({"id":"todo:open","key":"duration","value":null})",
       R"([{"op":"task.set","args":{"id":"todo:open","duration":null}}])"},
      {"deadline", "prop.set", R"({"id":"todo:open","key":"deadline","value":"2026-04-01"})",
       R"([{"op":"task.set","args":{"id":"todo:open","deadline":"2026-04-01"}}])"},
      {"event", "prop.set", R"({"id":"todo:open","key":"event","value":"item:gcal"})",
       R"([{"op":"link.set","args":{"id":"todo:open","links":{"about":"item:gcal"}}}])"},
      {"notes new", "prop.set", R"({"id":"todo:open","key":"notes","value":"hi"})",
       R"([{"op":"item.addFacet","args":{"id":"todo:open","facet":"body","value":{"folder":"folder:inbox"},"body":"hi"}}])"},
      {"notes set", "prop.set", R"({"id":"todo:notes","key":"notes","value":"hi"})",
       R"([{"op":"body.set","args":{"id":"todo:notes","body":"hi"}}])"},
      {"notes cleared", "prop.set", R"({"id":"todo:notes","key":"notes","value":""})",
       R"([{"op":"item.removeFacet","args":{"id":"todo:notes","facet":"body"}}])"},
      {"notes nothing", "prop.set", R"({"id":"todo:open","key":"notes","value":""})", "[]"},
      {"other key", "prop.set", R"({"id":"todo:open","key":"color","value":"x"})",
       R"([{"op":"prop.set","args":{"id":"todo:open","key":"color","value":"x"}}])"},
      {"person email", "prop.set", R"({"id":"person:a","key":"email","value":"  a@b.c "})",
       R"([{"op":"people.field.set","args":{"id":"person:a","list":"emails","value":"a@b.c"}}])"},
      {"link person", "link", R"({"id":"todo:notes","rel":"people","to":"person:b"})",
       R"([{"op":"link.set","args":{"id":"todo:notes","links":{"people":["person:a","person:b"]}}}])"},
      {"unlink person", "unlink", R"({"id":"todo:notes","rel":"people","to":"person:a"})",
       R"([{"op":"link.set","args":{"id":"todo:notes","links":{"people":[]}}}])"},
      {"unlink all people", "unlink", R"({"id":"todo:notes","rel":"people"})",
       R"([{"op":"link.set","args":{"id":"todo:notes","links":{"people":null}}}])"},
      {"context", "link", R"({"id":"todo:open","rel":"context","to":"place:h"})",
       R"([{"op":"link.set","args":{"id":"todo:open","context":"place:h"}}])"},
      {"fire", "reminder.fire", R"({"todo":"todo:rem"})",
       R"([{"op":"reminder.fire","args":{"id":"todo:rem","key":"k2"}}])"},
      {"fire none", "reminder.fire", R"({"todo":"todo:open"})", "[]"},
      {"not an item", "prop.set", R"({"id":"folder:inbox","key":"title","value":"X"})",
       R"([{"op":"prop.set","args":{"id":"folder:inbox","key":"title","value":"X"}}])"},
      {"pass through", "todo.plan", R"({"id":"todo:old"})",
       R"([{"op":"todo.plan","args":{"id":"todo:open"}}])"},
  };
  // One state serves every row; translateCall only reads it through a const reference, so rows
  // cannot affect each other.
  const kernel::StatePtr s = state();
  for (const Case& c : cases) {
    // This starts as an empty array, not null, so rows that expect [] match when no call comes
    // back.
    Json got = Json::array();
    for (const OpCall& call : translateCall(*s, c.op, Json::parse(c.args))) {
      got.push_back(Json{{"op", call.op}, {"args", call.args}});
    }
    EXPECT_EQ(got, Json::parse(c.expected)) << c.name;
  }
}

TEST(TranslateCall, Refusals) {
  const std::vector<std::tuple<std::string, std::string, ErrorCode, std::string, std::string>> cases = {
      {"prop.set", R"({"id":"todo:open","key":"time","value":"10:00"})", ErrorCode::kInvalid,
       "Set a day first", "time"},
      {"prop.set", R"({"id":"item:gcal","key":"title","value":"X"})", ErrorCode::kForbidden,
       "Events are read-only. Edit them in Google Calendar.", "title"},
      {"link", R"({"id":"todo:notes","rel":"project","to":"project:q"})", ErrorCode::kInvalid,
       "A todo has one project, and its context is another one. Change the context instead.", "project"},
  };
  const kernel::StatePtr s = state();
  for (const auto& [op, args, code, message, field] : cases) {
    try {
      translateCall(*s, op, Json::parse(args));
      // Reached only when translateCall returns instead of throwing; the args identify the row.
      ADD_FAILURE() << args;
    } catch (const OpError& e) {
      EXPECT_EQ(e.code(), code) << args;
      EXPECT_EQ(e.message(), message);
      EXPECT_EQ(e.field().value_or(""), field);
    }
  }
}

}  // namespace
}  // namespace nuvra::ops
