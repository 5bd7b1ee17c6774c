#include "core/dates/when.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kernel/op_error.h"

namespace nuvra::todos {
namespace {

// Lets each expectation be a raw JSON literal, compared to the result by Json equality rather than
// by text.
Json parse(const char* text) { return Json::parse(text); }

TEST(When, FromTodoView) {
  struct Case {
    const char* view;
    const char* when;
  };
  // The second case shows both view rules: duration 45 without a time is dropped, and repeat ""
  // becomes no repeat. Explicit nulls give an empty value, which serialises as {}.
  const Case cases[] = {
      {R"({"id":"todo:a","day":"2026-03-10","time":"09:00","duration":45,"reminder":{"offset":-15},"repeat":"daily"})",
       R"({"day":"2026-03-10","time":"09:00","duration":45,"reminder":{"offset":-15},"repeat":"daily"})"},
      // A duration counts only together with a time; an empty repeat is none.
      {R"({"id":"todo:a","day":"2026-03-10","duration":45,"repeat":""})", R"({"day":"2026-03-10"})"},
      {R"({"id":"todo:a","reminder":{"at":"2026-03-09T18:00:00"}})",
       R"({"reminder":{"at":"2026-03-09T18:00:00"}})"},
      {R"({"id":"todo:a","day":null,"reminder":null})", R"({})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(whenToJson(whenFromView(parse(c.view))), parse(c.when));
  }
}

TEST(When, RemindersEqual) {
  // at9 and at9short differ as text but name the same minute; the cases expect them equal, so
  // comparison cannot be plain string equality.
  const Reminder at9{std::string("2026-03-10T09:00:00"), std::nullopt};
  const Reminder at9short{std::string("2026-03-10T09:00"), std::nullopt};
  const Reminder at10{std::string("2026-03-10T10:00:00"), std::nullopt};
  const Reminder start{std::nullopt, 0};
  const Reminder before15{std::nullopt, -15};
  struct Case {
    std::optional<Reminder> a;
    std::optional<Reminder> b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, true}, {at9, at9short, true},   {at9, at10, false},
      {start, start, true},               {start, before15, false}, {at9, start, false},
      {std::nullopt, start, false},       {at9, std::nullopt, false},
  };
  // Each pair is checked in both orders, which pins remindersEqual as symmetric.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(remindersEqual(cases[i].a, cases[i].b), cases[i].equal);
    EXPECT_EQ(remindersEqual(cases[i].b, cases[i].a), cases[i].equal);
  }
}

TEST(When, CompareWhen) {
  struct Case {
    const char* before;
    const char* after;
    bool schedule;
    bool reminder;
    bool repeat;
  };
  // A duration of 30 added to a timed value counts as no change because it equals
  // kDefaultDuration, while 60 counts. A duration without a time is ignored, and an absent repeat
  // equals an empty one.
  const Case cases[] = {
      {R"({})", R"({})", false, false, false},
      {R"({"day":"2026-03-10"})", R"({"day":"2026-03-11"})", true, false, false},
      {R"({"day":"2026-03-10","time":"09:00"})", R"({"day":"2026-03-10"})", true, false, false},
      {R"({"day":"2026-03-10","time":"09:00"})", R"({"day":"2026-03-10","time":"09:00","duration":30})",
       false, false, false},
      {R"({"day":"2026-03-10","time":"09:00"})", R"({"day":"2026-03-10","time":"09:00","duration":60})",
       true, false, false},
      {R"({"day":"2026-03-10","duration":60})", R"({"day":"2026-03-10"})", false, false, false},
      {R"({"reminder":{"at":"2026-03-10T09:00:00"}})", R"({"reminder":{"at":"2026-03-10T09:00"}})",
       false, false, false},
      {R"({"reminder":{"offset":0}})", R"({})", false, true, false},
      {R"({"repeat":"daily"})", R"({"repeat":""})", false, false, true},
      {R"({})", R"({"repeat":""})", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    const WhenChanges changes = compareWhen(whenFromJson(parse(c.before)), whenFromJson(parse(c.after)));
    EXPECT_EQ(changes.schedule, c.schedule);
    EXPECT_EQ(changes.reminder, c.reminder);
    EXPECT_EQ(changes.repeat, c.repeat);
  }
}

TEST(When, CallsForAChangedWhenValue) {
  struct Case {
    const char* view;
    const char* next;
    const char* calls;
  };
  const Case cases[] = {
      {R"({"id":"todo:a"})", R"({"day":"2026-03-12"})",
       R"([{"op":"todo.plan","args":{"id":"todo:a","day":"2026-03-12","time":null}}])"},
      {R"({"id":"todo:a","day":"2026-03-10","time":"09:00","duration":45})",
       R"({"day":"2026-03-10","time":"10:00","duration":45})",
       R"([{"op":"todo.plan","args":{"id":"todo:a","day":"2026-03-10","time":"10:00"}}])"},
      {R"({"id":"todo:a","day":"2026-03-10","time":"09:00","duration":45})",
       R"({"day":"2026-03-10","time":"09:00","duration":60})",
       R"([{"op":"todo.plan","args":{"id":"todo:a","day":"2026-03-10","time":"09:00","duration":60}}])"},
      {R"({"id":"todo:a","day":"2026-03-10"})", R"({"day":"2026-03-10","time":"09:00","duration":30})",
       R"([{"op":"todo.plan","args":{"id":"todo:a","day":"2026-03-10","time":"09:00"}}])"},
      {R"({"id":"todo:a","day":"2026-03-10","time":"09:00"})", R"({"day":"2026-03-10","time":"09:00","duration":30})",
       R"([])"},
      {R"({"id":"todo:a","day":"2026-03-10"})", R"({})",
       R"([{"op":"todo.unplan","args":{"id":"todo:a"}}])"},
      {R"({"id":"todo:a"})", R"({})", R"([])"},
      {R"({"id":"todo:a","day":"2026-03-10","reminder":{"offset":0}})",
       R"({"day":"2026-03-11","reminder":{"offset":-15}})",
       R"([{"op":"todo.plan","args":{"id":"todo:a","day":"2026-03-11","time":null}},
           {"op":"todo.remind","args":{"id":"todo:a","reminder":{"offset":-15}},"quiet":true}])"},
      {R"({"id":"todo:a","day":"2026-03-10","reminder":{"offset":0}})", R"({"day":"2026-03-10"})",
       R"([{"op":"todo.remind","args":{"id":"todo:a","reminder":null}}])"},
      {R"({"id":"todo:a","day":"2026-03-10"})", R"({"day":"2026-03-10","repeat":"weekly"})",
       R"([{"op":"task.set","args":{"id":"todo:a","repeat":"weekly"},"quiet":true}])"},
      {R"({"id":"todo:a","day":"2026-03-10","repeat":"weekly"})", R"({"day":"2026-03-10"})",
       R"([{"op":"task.set","args":{"id":"todo:a","repeat":null},"quiet":true}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " -> " + c.next);
    EXPECT_EQ(whenCalls(parse(c.view), whenFromJson(parse(c.next))), parse(c.calls));
  }
}

TEST(When, RefusesMalformedValues) {
  struct Case {
    const char* value;
    const char* message;
    const char* field;
  };
  const Case cases[] = {
      {R"({"day":"2026-02-30"})", "Pick a day", "day"},
      {R"({"day":20260310})", "Pick a day", "day"},
      {R"({"time":"24:00"})", "Bad time", "time"},
      {R"({"duration":0})", "Bad duration", "duration"},
      {R"({"duration":1.5})", "Bad duration", "duration"},
      {R"({"reminder":{}})", "Bad reminder", "reminder"},
      {R"({"reminder":{"at":"tomorrow"}})", "Bad reminder", "reminder"},
      {R"({"repeat":5})", "Choose a supported repeat rule", "repeat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Every case must throw ops::OpError. If whenFromJson returns instead, ADD_FAILURE records the
    // value as accepted.
    try {
      whenFromJson(parse(c.value));
      ADD_FAILURE() << "accepted";
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.code(), ops::ErrorCode::kInvalid);
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.field().value_or(""), c.field);
    }
  }
  // An accepted reminder instant written with a space and no seconds is normalised to the
  // T-separated form with seconds.
  EXPECT_EQ(whenFromJson(parse(R"({"reminder":{"at":"2026-03-10 09:00"}})")).reminder->at,
            "2026-03-10T09:00:00");
}

TEST(When, ReminderPresets) {
  struct Case {
    const char* key;
    std::optional<std::string> day;
    const char* reminder;  // JSON, null for none
  };
  // Relative presets are minute offsets before the start, so "1d" is -1440. "evening" on
  // 2026-03-01 is 18:00 of the day before, crossing into February. "tomorrow9" needs no day and
  // counts from today, 2026-03-10.
  const std::vector<Case> cases = {
      {"start", std::string("2026-03-12"), R"({"offset":0})"},
      {"15m", std::string("2026-03-12"), R"({"offset":-15})"},
      {"1h", std::string("2026-03-12"), R"({"offset":-60})"},
      {"1d", std::string("2026-03-12"), R"({"offset":-1440})"},
      {"start", std::nullopt, "null"},
      {"evening", std::string("2026-03-01"), R"({"at":"2026-02-28T18:00:00"})"},
      {"evening", std::nullopt, "null"},
      {"tomorrow9", std::nullopt, R"({"at":"2026-03-11T09:00:00"})"},
      {"custom", std::string("2026-03-12"), "null"},
      {"nope", std::string("2026-03-12"), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The view refers to the string inside `cases`, which outlives the loop body, so it stays
    // valid for the call.
    const std::optional<std::string_view> day =
        c.day ? std::optional<std::string_view>(*c.day) : std::nullopt;
    EXPECT_EQ(reminderToJson(reminderOfPreset(c.key, day, "2026-03-10")), parse(c.reminder));
  }
  struct Back {
    std::optional<Reminder> reminder;
    std::string_view key;
  };
  // The reverse mapping: an offset with no preset (-30) and any fixed instant both give "custom",
  // and no reminder gives "".
  const std::vector<Back> back = {
      {Reminder{std::nullopt, 0}, "start"},   {Reminder{std::nullopt, -15}, "15m"},
      {Reminder{std::nullopt, -60}, "1h"},    {Reminder{std::nullopt, -1440}, "1d"},
      {Reminder{std::nullopt, -30}, "custom"}, {Reminder{std::string("2026-03-11T09:00:00"), std::nullopt}, "custom"},
      {std::nullopt, ""},
  };
  for (const auto& b : back) EXPECT_EQ(presetOfReminder(b.reminder), b.key);
  ASSERT_EQ(todoReminderPresets().size(), 6u);
  EXPECT_EQ(todoReminderPresets().back().label, "Custom\xE2\x80\xA6");
  EXPECT_EQ(eventReminderPresets()[4].label, "1 day before");
  EXPECT_EQ(repeatPresets()[0].label, "Never");
  EXPECT_EQ(repeatPresets()[3].key, "monthly");
}

TEST(When, ReminderTimePresets) {
  struct Case {
    std::string now;
    std::vector<std::string> labels;
    std::vector<std::string> ats;
    std::vector<std::string> dayLabels;
  };
  // At 17:29 "Today 18:00" is offered, but at 17:30 it is not. Day labels read weekday, day, then
  // month.
  const std::vector<Case> cases = {
      {"2026-03-10T17:29:00",
       {"Today 18:00", "Tomorrow 09:00", "Next Monday 09:00"},
       {"2026-03-10T18:00:00", "2026-03-11T09:00:00", "2026-03-16T09:00:00"},
       {"Tue 10. 3.", "Wed 11. 3.", "Mon 16. 3."}},
      {"2026-03-10T17:30:00",
       {"Tomorrow 09:00", "Next Monday 09:00"},
       {"2026-03-11T09:00:00", "2026-03-16T09:00:00"},
       {"Wed 11. 3.", "Mon 16. 3."}},
      // From a Sunday the next Monday is tomorrow; across the year end.
      {"2027-01-03T20:00:00",
       {"Tomorrow 09:00", "Next Monday 09:00"},
       {"2027-01-04T09:00:00", "2027-01-04T09:00:00"},
       {"Mon 4. 1.", "Mon 4. 1."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    const std::vector<ReminderTimePreset> presets = reminderTimePresets(c.now);
    ASSERT_EQ(presets.size(), c.labels.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
      EXPECT_EQ(presets[i].label, c.labels[i]);
      EXPECT_EQ(presets[i].at, c.ats[i]);
      EXPECT_EQ(presets[i].dayLabel, c.dayLabels[i]);
    }
  }
}

TEST(When, DayPresetsAndCalendarPage) {
  // 2026-03-15 is a Sunday, so "This weekend" at index 2 is today itself. The next entry is Monday
  // the 16th, and the last entry has no day.
  const std::vector<DayPreset> sunday = dayPresets("2026-03-15");
  ASSERT_EQ(sunday.size(), 5u);
  EXPECT_EQ(sunday[2].label, "This weekend");
  EXPECT_EQ(sunday[2].day, "2026-03-15");
  EXPECT_EQ(sunday[3].day, "2026-03-16");
  EXPECT_FALSE(sunday[4].day.has_value());
  struct Case {
    std::string day;
    std::string first;
    std::string last;
  };
  // 42 days is six weeks of seven. For March 2026 the page starts on the Monday before 1 March,
  // which is 23 February, and ends 41 days later on 5 April. Because 1 June is a Monday, the June
  // page starts on the first of the month.
  const std::vector<Case> cases = {
      {"2026-03-10", "2026-02-23", "2026-04-05"},  // 1 March is a Sunday
      {"2026-06-30", "2026-06-01", "2026-07-12"},  // 1 June is a Monday
      {"2027-01-01", "2026-12-28", "2027-02-07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    const std::vector<std::string> days = calendarPageDays(c.day);
    // ASSERT stops the case before front() and back() are read from a vector of the wrong size.
    ASSERT_EQ(days.size(), 42u);
    EXPECT_EQ(days.front(), c.first);
    EXPECT_EQ(days.back(), c.last);
  }
}

}  // namespace
}  // namespace nuvra::todos
