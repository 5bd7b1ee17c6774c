/*
 * Implements the rules over reminder entries stored in a record's `reminders` list. It computes
 * each entry's due instant from a fixed `at`, from a snooze, or from an offset counted from the
 * owner's deadline, time facet or planned day. It then decides which entries are due, fired today
 * or late. Instants are compared as normalised fixed-width "YYYY-MM-DDTHH:MM:SS" text, so string
 * order is time order. `dueEntries` scans the memoised owner list of a state and keeps open,
 * unhandled, accepted entries whose effective moment has passed and has not yet fired.
 * `wallSeconds` turns instants into zone-free seconds for the lateness test.
 */
#include "core/reminders/reminder_model.h"

#include <cmath>

#include "core/dates/calendar.h"

namespace nuvra::reminders {
namespace {

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  // A discarded value is treated like a missing key.
  return it == object.end() || it->is_discarded() ? nullptr : &*it;
}

std::string text(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// A JavaScript truthy value: present, not null, false, 0 or "".
bool isSet(const Json* value) {
  if (value == nullptr || value->is_null()) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_string()) return !value->get_ref<const std::string&>().empty();
  // The number is read as double, so 0 and 0.0 both count as unset.
  if (value->is_number()) return value->get<double>() != 0;
  return true;
}

// A present instant field, normalised; nothing when absent or not text.
std::optional<std::string> momentField(const Json& entry, std::string_view key) {
  const Json* value = member(entry, key);
  // A falsy value such as "" or false counts as absent, and so does a set value that is not a
  // string.
  if (!isSet(value) || !value->is_string()) return std::nullopt;
  return normalizeMoment(value->get_ref<const std::string&>());
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // The bounds are checked first, so the loop never reads past the end.
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Largest offset worth computing: far beyond the years 0000..9999.
constexpr double kMaxOffsetMinutes = 1e10;

}  // namespace

bool canOwnReminders(std::string_view type) {
  return type != "settings" && type != "folder" && type != "proposal" && type != "mark";
}

std::string normalizeMoment(std::string_view text) {
  // A ten-character real day becomes its midnight: "2026-03-10" gives "2026-03-10T00:00:00".
  if (text.size() == 10 && todos::isRealDay(text)) return std::string(text) + "T00:00:00";
  if (const std::optional<std::string> instant = todos::normalizeInstant(text)) return *instant;
  return std::string(text);
}

bool isInstantArgument(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& text = value.get_ref<const std::string&>();
  // The length is 16 without seconds and 19 with. Anything else, including a trailing zone letter,
  // fails here.
  if (text.size() != 16 && text.size() != 19) return false;
  const bool shaped = digitsAt(text, 0, 4) && text[4] == '-' && digitsAt(text, 5, 2) &&
                      text[7] == '-' && digitsAt(text, 8, 2) && text[10] == 'T' &&
                      digitsAt(text, 11, 2) && text[13] == ':' && digitsAt(text, 14, 2) &&
                      (text.size() == 16 || (text[16] == ':' && digitsAt(text, 17, 2)));
  // The shape alone admits "2026-02-30T09:00" and "2026-03-10T24:00". Those are rejected only
  // because `normalizeInstant` must also accept the text.
  return shaped && todos::normalizeInstant(text).has_value();
}

std::optional<std::string> dayTimeOffset(std::string_view day, std::string_view time,
                                         double offset) {
  const std::optional<todos::CivilDay> civil = todos::readDay(day);
  const int clock = todos::minutesOfTime(time);
  if (!civil || clock < 0 || !std::isfinite(offset) || std::fabs(offset) > kMaxOffsetMinutes) {
    return std::nullopt;
  }
  // Floor rather than truncation, so a fractional negative offset moves to the earlier minute:
  // -0.5 becomes -1.
  const long long total = clock + static_cast<long long>(std::floor(offset));
  // This is floor division into whole days. Total -5 (00:10 minus 15) gives shift -1 and minute
  // 1435, that is 23:55 of the day before. Total 1460 gives shift 1 and minute 20.
  const long long shift = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
  const long long minute = ((total % 1440) + 1440) % 1440;
  const todos::CivilDay target =
      todos::civilFromDays(todos::daysFromCivil(civil->year, civil->month, civil->day) + shift);
  // The day arithmetic can leave the four-digit years, which `makeDay` could not write in the
  // stored shape.
  if (target.year < 0 || target.year > 9999) return std::nullopt;
  std::string out = todos::makeDay(target.year, target.month, target.day);
  out += 'T';
  out += todos::timeOfMinutes(static_cast<double>(minute));
  out += ":00";
  return out;
}

std::optional<std::string> baseDue(const Json& owner, const ReminderEntry& entry) {
  // A fixed `at` wins over any offset, even when `from` is also set.
  if (const Json* at = member(entry, "at"); at != nullptr && at->is_string()) {
    return normalizeMoment(at->get_ref<const std::string&>());
  }
  const Json* offsetField = member(entry, "offset");
  // Without `at`, only a numeric offset can yield a moment.
  if (offsetField == nullptr || !offsetField->is_number()) return std::nullopt;
  const double offset = offsetField->get<double>();
  static const Json kEmpty = Json::object();
  const Json* taskField = member(owner, "task");
  // A missing or non-object `task` reads as empty, so its day and deadline become empty strings.
  const Json& task = taskField != nullptr && taskField->is_object() ? *taskField : kEmpty;

  if (text(entry, "from") == "deadline") {
    const std::string deadline = text(task, "deadline");
    if (deadline.size() < 10) return std::nullopt;
    // The deadline counts as 09:00 of its first ten characters: deadline 2026-03-10 with offset
    // -1440 gives 2026-03-09T09:00:00.
    return dayTimeOffset(std::string_view(deadline).substr(0, 10), "09:00", offset);
  }
  const Json* time = member(owner, "time");
  // A present, non-null time facet takes precedence over the planned day. If its start is
  // unusable, nothing is returned rather than falling back to the day.
  if (time != nullptr && !time->is_null()) {
    const std::string start = text(*time, "start");
    if (start.size() < 10) return std::nullopt;
    const Json* allDay = member(*time, "allDay");
    const bool wholeDay = allDay != nullptr && allDay->is_boolean() && allDay->get<bool>();
    // All-day facets, and starts without a clock (under 16 characters), count from 09:00.
    // Otherwise HH:MM is cut from positions 11 to 15.
    const std::string clock = wholeDay || start.size() < 16 ? "09:00" : start.substr(11, 5);
    return dayTimeOffset(std::string_view(start).substr(0, 10), clock, offset);
  }
  const std::string day = text(task, "day");
  if (day.empty()) return std::nullopt;
  return dayTimeOffset(day, "09:00", offset);
}

std::optional<std::string> effectiveDue(const Json& owner, const ReminderEntry& entry) {
  // A set snooze replaces the computed moment, even when `baseDue` would give nothing.
  if (std::optional<std::string> snoozed = momentField(entry, "snoozed")) return snoozed;
  return baseDue(owner, entry);
}

bool isClosed(const Json& owner) {
  const Json* task = member(owner, "task");
  return (task != nullptr && isSet(member(*task, "done"))) || isSet(member(owner, "archived"));
}

bool isHandled(const ReminderEntry& entry) { return isSet(member(entry, "handled")); }

bool awaitsAcceptance(const ReminderEntry& entry) {
  const Json* accept = member(entry, "accept");
  // Only an explicit false waits; an absent or true `accept` counts as accepted.
  return accept != nullptr && accept->is_boolean() && !accept->get<bool>();
}

const Json& entriesOf(const Json& owner) {
  // A static empty array lets a reference be returned for owners without a list.
  static const Json kNone = Json::array();
  const Json* list = member(owner, "reminders");
  return list != nullptr && list->is_array() ? *list : kNone;
}

const ReminderEntry* findEntry(const Json& owner, std::string_view key) {
  for (const Json& entry : entriesOf(owner)) {
    if (entry.is_object() && text(entry, "key") == key) return &entry;
  }
  return nullptr;
}

const std::vector<kernel::RecordPtr>& reminderOwners(const kernel::State& state) {
  // The result is kept in the state's memo under "reminders:owners", so repeated calls on one
  // state return the same vector.
  return state.memo<std::vector<kernel::RecordPtr>>("reminders:owners", [&state] {
    std::vector<kernel::RecordPtr> owners;
    state.recs().forEach([&owners](const std::string&, const kernel::RecordPtr& record) {
      // Null records and empty or non-array lists are skipped, so closed owners still appear here
      // and are filtered later.
      if (record && !entriesOf(*record).empty()) owners.push_back(record);
    });
    return owners;
  });
}

std::vector<OwnedEntry> dueEntries(const kernel::State& state, std::string_view now) {
  const std::string at = normalizeMoment(now);
  std::vector<OwnedEntry> due;
  for (const kernel::RecordPtr& owner : reminderOwners(state)) {
    if (isClosed(*owner)) continue;
    for (const Json& entry : entriesOf(*owner)) {
      if (!entry.is_object() || isHandled(entry) || awaitsAcceptance(entry)) continue;
      const std::optional<std::string> moment = effectiveDue(*owner, entry);
      // This compares normalised text, so a moment equal to now counts as due.
      if (!moment || *moment > at) continue;
      const std::optional<std::string> fired = momentField(entry, "fired");
      // An entry that fired at or after its current moment rests. A snooze moves the moment past
      // `fired`, which makes the entry due again.
      if (fired && *fired >= *moment) continue;
      // `entry` points into the owner's JSON, which `owner` keeps alive.
      due.push_back({owner, &entry});
    }
  }
  return due;
}

bool firedWaiting(const Json& owner, const ReminderEntry& entry, std::string_view now) {
  if (isClosed(owner) || isHandled(entry) || awaitsAcceptance(entry)) return false;
  const std::optional<std::string> fired = momentField(entry, "fired");
  const std::string at = normalizeMoment(now);
  // Fired on another day than today: no longer shown as fired.
  if (!fired || fired->substr(0, 10) != at.substr(0, 10)) return false;
  const std::optional<std::string> snoozed = momentField(entry, "snoozed");
  // A snooze still ahead hides the entry until then. A snooze that has already passed leaves it
  // waiting.
  return !(snoozed && *snoozed > at);
}

bool isLate(const Json& owner, const ReminderEntry& entry, std::string_view at) {
  const std::optional<std::string> due = effectiveDue(owner, entry);
  if (!due) return false;
  const std::optional<long long> dueSeconds = wallSeconds(*due);
  const std::optional<long long> atSeconds = wallSeconds(normalizeMoment(at));
  if (!dueSeconds || !atSeconds) return false;
  // Seconds are scaled to milliseconds against `kLateAfterMs` (120000). For a due time of
  // 08:00:00, 08:02:00 is exactly 120000 and not late, while 08:02:01 is late.
  return (*atSeconds - *dueSeconds) * 1000 > kLateAfterMs;
}

std::optional<long long> wallSeconds(std::string_view instant) {
  const std::string moment = normalizeMoment(instant);
  // Only a full 19-character instant is read; a bare day reaches here as its midnight.
  if (moment.size() != 19) return std::nullopt;
  const std::optional<todos::CivilDay> day = todos::readDay(std::string_view(moment).substr(0, 10));
  const int clock = todos::minutesOfTime(std::string_view(moment).substr(11, 5));
  if (!day || clock < 0 || !digitsAt(moment, 17, 2)) return std::nullopt;
  const long long seconds = (moment[17] - '0') * 10 + (moment[18] - '0');
  return todos::daysFromCivil(day->year, day->month, day->day) * 86400LL + clock * 60LL + seconds;
}

}  // namespace nuvra::reminders
