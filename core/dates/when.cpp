#include "core/dates/when.h"

#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/dates/day_parser.h"
#include "core/dates/labels.h"

namespace nuvra::todos {
namespace {

// A non-object, a missing key or a non-string all give nothing, and each caller decides whether
// that is an error.
std::optional<std::string> stringField(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A float is accepted only if it holds a whole number within ±9e15, which keeps the cast to int64
// in range. So 30.0 gives 30 and 30.5 gives nothing.
std::optional<std::int64_t> integerField(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (d >= -9.0e15 && d <= 9.0e15 && static_cast<double>(static_cast<std::int64_t>(d)) == d) {
      return static_cast<std::int64_t>(d);
    }
  }
  return std::nullopt;
}

// A null counts as absent, so it is skipped just like a missing key.
bool present(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && !it->is_null();
}

// If both keys are set, "at" is used and "offset" is ignored. A non-integer offset gives no
// reminder.
std::optional<Reminder> reminderFrom(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  if (std::optional<std::string> at = stringField(value, "at")) return Reminder{at, std::nullopt};
  if (std::optional<std::int64_t> offset = integerField(value, "offset")) {
    return Reminder{std::nullopt, offset};
  }
  return std::nullopt;
}

// A missing duration compares as kDefaultDuration, so an absent duration and an explicit default
// count as equal.
std::int64_t durationOr30(const std::optional<std::int64_t>& duration) {
  return duration.value_or(kDefaultDuration);
}

// No repeat and an empty repeat compare as the same thing.
std::string repeatOrEmpty(const std::optional<std::string>& repeat) {
  return repeat.value_or(std::string());
}

// The "quiet" key is written only when true and is left out otherwise.
Json call(std::string_view op, Json args, bool quiet) {
  Json out = Json::object();
  out["op"] = op;
  out["args"] = std::move(args);
  if (quiet) out["quiet"] = true;
  return out;
}

}  // namespace

// Duration is read only when a time exists, and an empty repeat counts as none.
WhenValue whenFromView(const Json& view) {
  WhenValue when;
  when.day = stringField(view, "day");
  when.time = stringField(view, "time");
  if (when.time) when.duration = integerField(view, "duration");
  if (view.is_object() && present(view, "reminder")) when.reminder = reminderFrom(view.at("reminder"));
  std::optional<std::string> repeat = stringField(view, "repeat");
  if (repeat && !repeat->empty()) when.repeat = repeat;
  return when;
}

// Each present field must parse and pass its check, or ops::invalid is called with that field's
// name. The reminder's at is replaced by its normalized form, and an empty repeat string clears
// the repeat.
WhenValue whenFromJson(const Json& value) {
  if (!value.is_object()) ops::invalid("Choose when");
  WhenValue when;
  if (present(value, "day")) {
    when.day = stringField(value, "day");
    if (!when.day || !isRealDay(*when.day)) ops::invalid("Pick a day", "day");
  }
  if (present(value, "time")) {
    when.time = stringField(value, "time");
    if (!when.time || !isTime(*when.time)) ops::invalid("Bad time", "time");
  }
  if (present(value, "duration")) {
    when.duration = integerField(value, "duration");
    if (!when.duration || *when.duration <= 0) ops::invalid("Bad duration", "duration");
  }
  if (present(value, "reminder")) {
    when.reminder = reminderFrom(value["reminder"]);
    if (!when.reminder) ops::invalid("Bad reminder", "reminder");
    if (when.reminder->at) {
      std::optional<std::string> at = normalizeInstant(*when.reminder->at);
      if (!at) ops::invalid("Bad reminder", "reminder");
      when.reminder->at = at;
    }
  }
  if (present(value, "repeat")) {
    when.repeat = stringField(value, "repeat");
    if (!when.repeat) ops::invalid("Choose a supported repeat rule", "repeat");
    if (when.repeat->empty()) when.repeat.reset();
  }
  return when;
}

// No reminder gives JSON null. A reminder with neither at nor offset is written as offset 0.
Json reminderToJson(const std::optional<Reminder>& reminder) {
  if (!reminder) return nullptr;
  Json out = Json::object();
  if (reminder->at) {
    out["at"] = *reminder->at;
  } else {
    out["offset"] = reminder->offset.value_or(0);
  }
  return out;
}

// Absent fields are left out rather than written as null.
Json whenToJson(const WhenValue& when) {
  Json out = Json::object();
  if (when.day) out["day"] = *when.day;
  if (when.time) out["time"] = *when.time;
  if (when.duration) out["duration"] = *when.duration;
  if (when.reminder) out["reminder"] = reminderToJson(when.reminder);
  if (when.repeat) out["repeat"] = *when.repeat;
  return out;
}

// at values are compared on their first 16 characters, down to the minute, so "...T09:00:00" and
// "...T09:00:30" are equal. An at reminder never equals an offset reminder.
bool remindersEqual(const std::optional<Reminder>& a, const std::optional<Reminder>& b) {
  if (!a && !b) return true;
  if (!a || !b) return false;
  if (a->at && b->at) return a->at->substr(0, 16) == b->at->substr(0, 16);
  if (!a->at && !b->at) return a->offset == b->offset;
  return false;
}

// Duration counts as a schedule change only when the new value has a time.
WhenChanges compareWhen(const WhenValue& before, const WhenValue& after) {
  WhenChanges changes;
  changes.schedule = before.day != after.day || before.time != after.time ||
                     (after.time && durationOr30(before.duration) != durationOr30(after.duration));
  changes.reminder = !remindersEqual(before.reminder, after.reminder);
  changes.repeat = repeatOrEmpty(before.repeat) != repeatOrEmpty(after.repeat);
  return changes;
}

Json whenCalls(const Json& view, const WhenValue& next) {
  const WhenValue before = whenFromView(view);
  const WhenChanges changes = compareWhen(before, next);
  const Json id = view.is_object() && view.contains("id") ? view["id"] : Json(nullptr);
  Json calls = Json::array();
  if (changes.schedule) {
    if (next.day) {
      Json args = Json::object();
      args["id"] = id;
      args["day"] = *next.day;
      args["time"] = next.time ? Json(*next.time) : Json(nullptr);
      const std::int64_t current = durationOr30(integerField(view, "duration"));
      if (next.time && next.duration && *next.duration != current) args["duration"] = *next.duration;
      calls.push_back(call("todo.plan", std::move(args), false));
    } else if (stringField(view, "day") || stringField(view, "time")) {
      Json args = Json::object();
      args["id"] = id;
      calls.push_back(call("todo.unplan", std::move(args), false));
    }
  }
  if (changes.reminder) {
    Json args = Json::object();
    args["id"] = id;
    args["reminder"] = reminderToJson(next.reminder);
    calls.push_back(call("todo.remind", std::move(args), changes.schedule));
  }
  if (changes.repeat) {
    Json args = Json::object();
    args["id"] = id;
    args["repeat"] = next.repeat ? Json(*next.repeat) : Json(nullptr);
    calls.push_back(call("task.set", std::move(args), true));
  }
  return calls;
}

// reminderOfPreset maps "custom" to nothing, so that entry yields no reminder by itself.
const std::vector<ReminderPreset>& todoReminderPresets() {
  static const std::vector<ReminderPreset> kPresets = {
      {"start", "At start", true},
      {"15m", "15 min before", true},
      {"1h", "1 h before", true},
      {"evening", "Evening before 18:00", true},
      {"tomorrow9", "Tomorrow 09:00", false},
      {"custom", "Custom\xE2\x80\xA6", false},
  };
  return kPresets;
}

const std::vector<ReminderPreset>& eventReminderPresets() {
  static const std::vector<ReminderPreset> kPresets = {
      {"", "None", false},
      {"start", "At start", true},
      {"15m", "15 min before", true},
      {"1h", "1 h before", true},
      {"1d", "1 day before", true},
      {"custom", "Custom\xE2\x80\xA6", false},
  };
  return kPresets;
}

// Offset presets need a day and give nothing without one. "evening" gives 18:00 on the day before,
// so 2026-03-10 yields "2026-03-09T18:00:00". "tomorrow9" depends only on today. Unknown keys,
// "custom" and "" give nothing.
std::optional<Reminder> reminderOfPreset(std::string_view key, std::optional<std::string_view> day,
                                         std::string_view today) {
  auto offset = [&](std::int64_t minutes) -> std::optional<Reminder> {
    if (!day) return std::nullopt;
    return Reminder{std::nullopt, minutes};
  };
  if (key == "start") return offset(0);
  if (key == "15m") return offset(-15);
  if (key == "1h") return offset(-60);
  if (key == "1d") return offset(-1440);
  if (key == "evening") {
    if (!day) return std::nullopt;
    return Reminder{addDays(*day, -1) + "T18:00:00", std::nullopt};
  }
  if (key == "tomorrow9") return Reminder{addDays(today, 1) + "T09:00:00", std::nullopt};
  return std::nullopt;
}

// This maps back only offsets. Any at reminder, including those made by "evening" or "tomorrow9",
// reads as "custom". No reminder gives "", the key of the event "None" entry.
std::string_view presetOfReminder(const std::optional<Reminder>& reminder) {
  if (!reminder) return "";
  if (reminder->at || !reminder->offset) return "custom";
  switch (*reminder->offset) {
    case 0:
      return "start";
    case -15:
      return "15m";
    case -60:
      return "1h";
    case -1440:
      return "1d";
    default:
      return "custom";
  }
}

// The "" key, "Never", matches the empty repeat that the readers treat as no repeat.
const std::vector<RepeatPreset>& repeatPresets() {
  static const std::vector<RepeatPreset> kPresets = {
      {"", "Never"},
      {"daily", "Every day"},
      {"weekly", "Every week"},
      {"monthly", "Every month"},
      {"yearly", "Every year"},
  };
  return kPresets;
}

// now may be an instant. addDays(now, 0) takes its day, and a now with no time counts as minute 0.
// "Today 18:00" is offered only before 17:30 (1050 minutes): 17:29 keeps it and 17:30 drops it.
std::vector<ReminderTimePreset> reminderTimePresets(std::string_view now) {
  const std::string today = addDays(now, 0);
  const int minutesNow = now.size() >= 16 ? minutesOfTime(now.substr(11, 5)) : 0;
  std::vector<ReminderTimePreset> presets;
  auto add = [&](std::string label, const std::string& day, const char* time) {
    presets.push_back({std::move(label), day + "T" + time + ":00", shortDayLabel(day, today)});
  };
  if (minutesNow < 17 * 60 + 30) add("Today 18:00", today, "18:00");
  add("Tomorrow 09:00", addDays(today, 1), "09:00");
  add("Next Monday 09:00", nextWeekday(today, 1), "09:00");
  return presets;
}

// "Next week" is seven days after mondayOf(today), and "No date" carries no day.
std::vector<DayPreset> dayPresets(std::string_view today) {
  return {
      {"Today", addDays(today, 0)},
      {"Tomorrow", addDays(today, 1)},
      {"This weekend", parseDay("weekend", today)},
      {"Next week", addDays(mondayOf(today), 7)},
      {"No date", std::nullopt},
  };
}

// The page holds six rows of seven days, 42 in all, counted from mondayOf the first of the month.
std::vector<std::string> calendarPageDays(std::string_view day) {
  const std::string start = mondayOf(firstOfMonth(day));
  std::vector<std::string> days;
  days.reserve(42);
  for (int i = 0; i < 42; ++i) days.push_back(addDays(start, i));
  return days;
}

}  // namespace nuvra::todos
