#include <gtest/gtest.h>

#include <string>

#include "core/engine/engine.h"
#include "core/vault/default_document.h"

namespace nuvra::engine {
namespace {

Json todo(const std::string& id, const std::string& title, const Json& reminders, const Json& task = Json::object()) {
  Json facet = {{"status", "todo"}, {"done", nullptr}};
  for (const auto& [key, value] : task.items()) facet[key] = value;
  return {{"id", id},
          {"type", "item"},
          {"slug", id.substr(5)},
          {"title", title},
          {"aliases", Json::array()},
          {"archived", nullptr},
          {"created", "2026-03-01T08:00:00"},
          {"createdBy", "mervo@mac"},
          {"updated", "2026-03-01T08:00:00"},
          {"updatedBy", "mervo@mac"},
          {"task", facet},
          {"reminders", reminders}};
}

class RemindersMethods : public testing::Test {
 protected:
  void SetUp() override {
    Json document = vault::defaultDocument();
    // r1 has no `at`, so its moment comes from the task day and offset -15 (the due test expects
    // 2026-03-10T08:45:00); r2 carries `fired`, so it shows in reminders.fired and not in due.
    document["recs"].push_back(todo("item:a", "Call #home Alex",
                                    Json::parse(R"([{"key":"r1","offset":-15},
                                                    {"key":"r2","at":"2026-03-10T08:00:00","fired":"2026-03-10T08:05:00"}])"),
                                    {{"day", "2026-03-10"}}));
    // item:b's reminder on the 12th is later than every `now` the due and fired tests use, so only
    // the schedule test sees it.
    document["recs"].push_back(todo("item:b", "Pay rent", Json::parse(R"([{"key":"r1","at":"2026-03-12T10:00:00"}])")));
    engine.open(document);
  }

  // Every request uses id 1; the parsed reply is returned whole so tests can read either "result"
  // or "error".
  Json call(const char* method, const Json& params) {
    const Json request = {{"id", 1}, {"method", method}, {"params", params}};
    return Json::parse(engine.handle(request.dump()));
  }

  Engine engine;
};

// At 09:00 only r1 (08:45) has passed without firing; `now` without seconds is accepted, while the
// due moment comes back with seconds.
TEST_F(RemindersMethods, DueListsOwnerKeyAndMoment) {
  const Json response = call("reminders.due", {{"now", "2026-03-10T09:00"}});
  EXPECT_EQ(response["result"], Json::parse(R"([{"owner":"item:a","key":"r1","due":"2026-03-10T08:45:00"}])"))
      << response.dump();
}

// Schedule entries carry only a running id and a moment, with no owner or key; the fired r2 is
// absent, and entries come in time order.
TEST_F(RemindersMethods, ScheduleHoldsOnlyMoments) {
  const Json response = call("reminders.schedule", {{"now", "2026-03-10T08:00:00"}, {"limit", 60}});
  EXPECT_EQ(response["result"], Json::parse(R"([{"id":1,"at":"2026-03-10T08:45:00"},{"id":2,"at":"2026-03-12T10:00:00"}])"))
      << response.dump();
}

// With lockScreenSafe false the title drops the "#home" token ("Call Alex") and name keeps the raw
// title; meta reads "(late)" because r2 fired at 08:05, five minutes after 08:00.
TEST_F(RemindersMethods, FiredEntriesCarryWhatAnAnnouncementShows) {
  const Json response = call("reminders.fired", {{"now", "2026-03-10T09:00:00"}, {"lockScreenSafe", false}});
  EXPECT_EQ(response["result"], Json::parse(R"j([{"owner":"item:a","key":"r2","fired":"2026-03-10T08:05:00",
      "open":true,"waiting":true,"late":true,"title":"Call Alex","name":"Call #home Alex",
      "meta":"Reminder · 08:00 (late)"}])j"))
      << response.dump();
  // Without lockScreenSafe the title is the meta text without "(late)", so the task title stays
  // hidden by default.
  const Json safe = call("reminders.fired", {{"now", "2026-03-10T09:00:00"}});
  EXPECT_EQ(safe["result"][0]["title"], "Reminder · 08:00");
}

// A snoozed entry loses `snoozed` when it fires; the caller names the moment
// it fired for, and the banner and title count from that one.
TEST_F(RemindersMethods, FiredCountsFromTheMomentTheCallerFiredFor) {
  // Each case gives a dues map keyed "owner#key" and the expected meta, safe title and late flag.
  // The numbers show the rule: firing at 08:05 is on time for 08:03 and 08:04 but late for
  // 08:02:59, two minutes and one second before. Meta truncates to minutes, so 08:02:59 shows as
  // 08:02. An unreadable value ("soon") or an entry for another key leaves the stored 08:00.
  const struct {
    const char* dues;
    const char* meta;
    const char* safeTitle;
    bool late;
  } cases[] = {
      {R"({})", "Reminder · 08:00 (late)", "Reminder · 08:00", true},
      {R"({"item:a#r2":"2026-03-10T08:04"})", "Reminder · 08:04", "Reminder · 08:04", false},
      {R"({"item:a#r2":"2026-03-10T08:03:00"})", "Reminder · 08:03", "Reminder · 08:03", false},
      {R"({"item:a#r2":"2026-03-10T08:02:59"})", "Reminder · 08:02 (late)", "Reminder · 08:02", true},
      {R"({"item:a#r2":"soon","item:a#r1":"2026-03-10T08:04"})", "Reminder · 08:00 (late)", "Reminder · 08:00", true},
  };
  // lockScreenSafe is omitted, so `title` is the safe form compared with safeTitle.
  for (const auto& c : cases) {
    const Json row = call("reminders.fired", {{"now", "2026-03-10T09:00:00"}, {"dues", Json::parse(c.dues)}})["result"][0];
    EXPECT_EQ(row["meta"], c.meta) << c.dues;
    EXPECT_EQ(row["title"], c.safeTitle) << c.dues;
    EXPECT_EQ(row["late"], c.late) << c.dues;
  }
}

// The evening preset one minute before 18:00 lands on 18:00 that day. A day already before `now`
// comes back as 09:00 on the day after now's day (2026-03-11).
TEST_F(RemindersMethods, SnoozeTargets) {
  EXPECT_EQ(call("reminders.snoozeTarget", {{"preset", "evening"}, {"now", "2026-03-10T17:59:00"}})["result"],
            "2026-03-10T18:00:00");
  EXPECT_EQ(call("reminders.snoozeToDay", {{"day", "2026-03-09"}, {"now", "2026-03-10T10:00:00"}})["result"],
            "2026-03-11T09:00:00");
}

// Each bad parameter must yield code "invalid" with the exact message; 2026-02-30 is refused as a
// day that does not exist.
TEST_F(RemindersMethods, RefusesBadParameters) {
  const struct {
    const char* method;
    const char* params;
    const char* message;
  } cases[] = {
      {"reminders.due", R"({})", "Missing parameter now"},
      {"reminders.due", R"({"now":"tomorrow"})", "Parameter now must be an instant"},
      {"reminders.schedule", R"({"now":"2026-03-10T08:00:00","limit":-1})", "Parameter limit must be 0 or more"},
      {"reminders.snoozeTarget", R"({"preset":"later","now":"2026-03-10T08:00:00"})", "Unknown snooze preset later"},
      {"reminders.snoozeToDay", R"({"day":"2026-02-30","now":"2026-03-10T08:00:00"})", "Choose a valid day"},
  };
  for (const auto& c : cases) {
    const Json response = call(c.method, Json::parse(c.params));
    // ASSERT ends the whole test here, so a missing error never reaches the field reads below.
    ASSERT_TRUE(response.contains("error")) << c.method << " " << response.dump();
    EXPECT_EQ(response["error"]["code"], "invalid");
    EXPECT_EQ(response["error"]["message"], c.message);
  }
}

// Two entries of one owner get different signatures, and an unknown owner gives a null result, not
// an error.
TEST_F(RemindersMethods, OwnerTellsWhatABannerNeeds) {
  const Json owner = call("reminders.owner", {{"id", "item:a"}, {"key", "r2"}})["result"];
  EXPECT_EQ(owner["task"], true);
  EXPECT_EQ(owner["type"], "item");
  EXPECT_EQ(owner["slug"], "a");
  EXPECT_NE(owner["signature"], call("reminders.owner", {{"id", "item:a"}, {"key", "r1"}})["result"]["signature"]);
  EXPECT_EQ(call("reminders.owner", {{"id", "item:gone"}, {"key", "r1"}})["result"], nullptr);
}

// A banner's signature moves with its owner's task, its time start and its
// own entry, and stays put when only another entry changes.
TEST_F(RemindersMethods, OwnerSignatureFollowsWhatTheBannerShows) {
  // `moves` says whether item:a#r2's signature should differ after the op. Changes to r2, to the
  // task, or removal of r2 move it; firing r1 or snoozing item:b's reminder must not.
  const struct {
    const char* op;
    const char* args;
    bool moves;
  } cases[] = {
      {"reminder.snooze", R"({"id":"item:a","key":"r2","until":"2026-03-10T10:00"})", true},
      {"reminder.handle", R"({"id":"item:a","key":"r2","at":"2026-03-10T09:00"})", true},
      {"todo.toggle", R"({"id":"item:a","at":"2026-03-10T09:00:00"})", true},
      {"reminder.remove", R"({"id":"item:a","key":"r2"})", true},
      {"reminder.fire", R"({"id":"item:a","key":"r1","at":"2026-03-10T09:00:00"})", false},
      {"reminder.snooze", R"({"id":"item:b","key":"r1","until":"2026-03-12T11:00"})", false},
  };
  for (const auto& c : cases) {
    // Reopening the fixture document gives every case the same starting vault, whatever the
    // previous case adopted.
    SetUp();
    const Json before = call("reminders.owner", {{"id", "item:a"}, {"key", "r2"}})["result"]["signature"];
    const Json run = {{"opId", "tx1"}, {"op", c.op}, {"at", "2026-03-10T09:00:00"},
                      {"actor", {{"who", "mervo"}, {"device", "mac"}}}, {"args", Json::parse(c.args)}};
    // The op runs through engine.prepare with a fixed nowMs and must produce a result;
    // engine.adopt then applies it before the signature is read again.
    const Json prepared = call("engine.prepare", {{"call", run}, {"nowMs", 1773133200000}});
    ASSERT_TRUE(prepared.contains("result")) << c.op << " " << prepared.dump();
    call("engine.adopt", Json::object());
    const Json after = call("reminders.owner", {{"id", "item:a"}, {"key", "r2"}})["result"]["signature"];
    EXPECT_EQ(before != after, c.moves) << c.op << " " << c.args;
  }
}

// The default document reads as notifications off and lockScreenSafe on. Reopening with
// settings:main's reminders.lockScreenSafe and nuvraTodo.notifications flipped must flip both
// values.
TEST_F(RemindersMethods, SettingsReadNotificationsAndLockScreenSafety) {
  EXPECT_EQ(call("reminders.settings", Json::object())["result"],
            Json::parse(R"({"notifications":false,"lockScreenSafe":true})"));
  Json document = vault::defaultDocument();
  for (Json& record : document["recs"]) {
    if (record["id"] != "settings:main") continue;
    record["reminders"]["lockScreenSafe"] = false;
    record["nuvraTodo"] = {{"notifications", true}};
  }
  engine.open(document);
  EXPECT_EQ(call("reminders.settings", Json::object())["result"],
            Json::parse(R"({"notifications":true,"lockScreenSafe":false})"));
}

// After engine.close, reads fail with code "locked" instead of answering from the old state.
TEST_F(RemindersMethods, ReadsNeedAnOpenVault) {
  engine.close();
  const Json response = call("reminders.due", {{"now", "2026-03-10T09:00"}});
  EXPECT_EQ(response["error"]["code"], "locked");
}

}  // namespace
}  // namespace nuvra::engine
