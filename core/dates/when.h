// The "when" of a todo as one value (day, time, duration, reminder, repeat),
// the presets the when picker offers, and how a changed when value becomes
// operation calls ({op, args, quiet?} objects, run by the caller in order).
#ifndef NUVRA_DATES_WHEN_H_
#define NUVRA_DATES_WHEN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::todos {

// A todo's reminder: fixed at an instant, or an offset in minutes from its start.
struct Reminder {
  std::optional<std::string> at;
  std::optional<std::int64_t> offset;
};

struct WhenValue {
  std::optional<std::string> day;
  std::optional<std::string> time;
  std::optional<std::int64_t> duration;
  std::optional<Reminder> reminder;
  std::optional<std::string> repeat;
};

inline constexpr std::int64_t kDefaultDuration = 30;

// From a TodoView: duration only together with a time, repeat only when non-empty.
WhenValue whenFromView(const Json& view);
// Reads {day?, time?, duration?, reminder?, repeat?}; refuses malformed fields
// with `invalid` OpErrors naming the field.
WhenValue whenFromJson(const Json& value);
Json whenToJson(const WhenValue& when);
Json reminderToJson(const std::optional<Reminder>& reminder);

// Both absent, both fixed at the same minute, or both the same offset.
bool remindersEqual(const std::optional<Reminder>& a, const std::optional<Reminder>& b);

struct WhenChanges {
  bool schedule = false;
  bool reminder = false;
  bool repeat = false;
};
WhenChanges compareWhen(const WhenValue& before, const WhenValue& after);

// The calls that turn the todo (a TodoView with `id`) into `next`: todo.plan
// or todo.unplan, todo.remind, task.set for the repeat.
Json whenCalls(const Json& view, const WhenValue& next);

struct ReminderPreset {
  std::string_view key;
  std::string_view label;
  bool relative;  // needs a day; disabled and titled "Needs a day" without one
};
inline constexpr std::string_view kNeedsADay = "Needs a day";
const std::vector<ReminderPreset>& todoReminderPresets();
// The shorter list of events; the key of "None" is empty.
const std::vector<ReminderPreset>& eventReminderPresets();
// The reminder a preset sets for a todo on `day`; nothing for "custom", for a
// relative preset without a day, and for an unknown key.
std::optional<Reminder> reminderOfPreset(std::string_view key, std::optional<std::string_view> day,
                                         std::string_view today);
// "start", "15m", "1h", "1d" by offset; "custom" for any other reminder; ""
// when there is none.
std::string_view presetOfReminder(const std::optional<Reminder>& reminder);

struct RepeatPreset {
  std::string_view key;  // empty: no repeat
  std::string_view label;
};
const std::vector<RepeatPreset>& repeatPresets();

// Quick reminder moments offered for a record at `now`.
struct ReminderTimePreset {
  std::string label;     // "Today 18:00"
  std::string at;        // instant
  std::string dayLabel;  // short day label of its day
};
std::vector<ReminderTimePreset> reminderTimePresets(std::string_view now);

// The day presets of the when picker; an absent day is "No date".
struct DayPreset {
  std::string_view label;
  std::optional<std::string> day;
};
std::vector<DayPreset> dayPresets(std::string_view today);
// The 42 days a month page of the picker shows, from the Monday on or before
// the first of the month of `day`.
std::vector<std::string> calendarPageDays(std::string_view day);

}  // namespace nuvra::todos

#endif  // NUVRA_DATES_WHEN_H_
