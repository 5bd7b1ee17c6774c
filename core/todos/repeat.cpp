/*
 * Reads a stored repeat-rule string, either a preset word or `kRepeatPrefix` followed by a JSON
 * object, into a `RepeatRule`, and writes rules back as prefixed compact JSON. It also computes
 * the next occurrence, a preview of coming days, and a readable description. Inner readers throw
 * `Refusal`; `parseRepeatRule` catches it into a `RepeatReading`, and `readRepeatRule` turns a
 * refusal into an `invalid` OpError on field "repeat". `successorOf` serves both `nextOccurrence`
 * and `previewOccurrences`, returning the next day together with the rule that occurrence carries.
 * Every written rule is read back first, so an invalid rule fails at write time.
 */
#include "core/todos/repeat.h"

#include <cmath>
#include <utility>

#include "core/kernel/json_parse.h"
#include "core/kernel/json_text.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"

namespace nuvra::todos {
namespace {

// A preset sets only the unit; the interval stays 1 and the basis stays schedule, so "weekly"
// writes back as unit week, interval 1, basis schedule.
struct Preset {
  std::string_view word;
  RepeatUnit unit;
};

constexpr Preset kPresets[] = {
    {"daily", RepeatUnit::kDay},     {"weekly", RepeatUnit::kWeek},
    {"monthly", RepeatUnit::kMonth}, {"yearly", RepeatUnit::kYear},
    {"weekdays", RepeatUnit::kWeekdays},
};

// Unit words as stored in JSON. `repeatUnitName` also uses this table, so reading and writing
// share one mapping.
constexpr std::pair<std::string_view, RepeatUnit> kUnits[] = {
    {"day", RepeatUnit::kDay},     {"week", RepeatUnit::kWeek},
    {"month", RepeatUnit::kMonth}, {"year", RepeatUnit::kYear},
    {"weekdays", RepeatUnit::kWeekdays},
};

// A refusal while reading; carried out of the reader as its message.
struct Refusal {
  // Only the header's string_view constants are thrown here, so the view never outlives its text.
  std::string_view message;
};

// An integer-valued JSON number within [low, high]. The page writes numbers
// as JavaScript does, so 2.0 never appears, but a hand-edited 2.0 still reads.
std::optional<int> boundedInteger(const Json& value, int low, int high) {
  double number = 0;
  if (value.is_number_integer()) {
    // An unsigned value is checked against `high` before it is converted, so 18446744073709551615
    // is refused for `remaining` instead of wrapping.
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(high)) return std::nullopt;
      number = static_cast<double>(u);
    } else {
      number = static_cast<double>(value.get<std::int64_t>());
    }
  } else if (value.is_number_float()) {
    number = value.get<double>();
    // Non-finite values and fractions are refused: 1.5 gives nothing, while 3.0 reads as 3.
    if (!std::isfinite(number) || std::floor(number) != number) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // Both bounds are inclusive, so for `interval` 1 and 365 pass and 0 and 366 fail.
  if (number < low || number > high) return std::nullopt;
  return static_cast<int>(number);
}

// A field that is present and not null.
const Json* given(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  // A null field counts as absent, so `"until":null` is accepted and then dropped on write.
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

RepeatRule ruleFromObject(const Json& object) {
  // A non-object such as `[1]` is refused with the generic message.
  if (!object.is_object()) throw Refusal{kInvalidRepeat};
  RepeatRule rule;
  const Json* unit = given(object, "unit");
  bool unitKnown = false;
  if (unit != nullptr && unit->is_string()) {
    // The unit names are distinct, so at most one entry matches even though the loop doesn't stop
    // early.
    for (const auto& [name, value] : kUnits) {
      if (unit->get_ref<const std::string&>() == name) {
        rule.unit = value;
        unitKnown = true;
      }
    }
  }
  if (!unitKnown) throw Refusal{kInvalidRepeat};
  const Json* interval = given(object, "interval");
  // `interval` is required; if it is missing, null, a string, fractional or out of 1..365, `steps`
  // is empty and the rule is refused.
  const std::optional<int> steps = interval ? boundedInteger(*interval, 1, 365) : std::nullopt;
  if (!steps) throw Refusal{kInvalidRepeat};
  rule.interval = *steps;
  const Json* basis = given(object, "basis");
  // `basis` has no default in structured rules: it must be exactly "schedule" or "completion".
  if (basis != nullptr && *basis == "schedule") {
    rule.basis = RepeatBasis::kSchedule;
  } else if (basis != nullptr && *basis == "completion") {
    rule.basis = RepeatBasis::kCompletion;
  } else {
    throw Refusal{kInvalidRepeat};
  }
  if (const Json* until = given(object, "until")) {
    // `until` must be a string naming a real date; "2026-02-30" and the number 20260301 are both
    // refused with the end-date message.
    if (!until->is_string() || !isRealDay(until->get_ref<const std::string&>())) {
      throw Refusal{kInvalidRepeatEnd};
    }
    rule.until = until->get<std::string>();
  }
  if (const Json* remaining = given(object, "remaining")) {
    rule.remaining = boundedInteger(*remaining, 1, 10000);
    if (!rule.remaining) throw Refusal{kInvalidRepeatCount};
  }
  if (const Json* anchor = given(object, "anchor")) {
    // "last" is stored as `kLastDayAnchor` (0). A numeric 0 is outside 1..31 and is refused, so 0
    // in a rule can only come from "last".
    if (*anchor == "last") {
      rule.anchor = kLastDayAnchor;
    } else {
      rule.anchor = boundedInteger(*anchor, 1, 31);
      if (!rule.anchor) throw Refusal{kInvalidMonthlyDay};
    }
  }
  // The whole object is kept so that writing preserves its field order and any fields this code
  // doesn't read.
  rule.source = object;
  return rule;
}

RepeatRule ruleFromText(std::string_view text) {
  for (const Preset& preset : kPresets) {
    // The comparison is exact and case-sensitive, so "Daily" and "biweekly" fall through to the
    // prefix check.
    if (text == preset.word) {
      RepeatRule rule;
      rule.unit = preset.unit;
      return rule;
    }
  }
  // Text that is neither a preset nor prefixed, including "" and "nuvra", is reported as
  // unsupported rather than invalid.
  if (text.substr(0, kRepeatPrefix.size()) != kRepeatPrefix) throw Refusal{kUnsupportedRepeat};
  const Json object = kernel::parseJson(text.substr(kRepeatPrefix.size()), false);
  // A failed parse comes back discarded; "nuvra:" with nothing after it and `{unit:day}` both end
  // here as invalid.
  if (object.is_discarded()) throw Refusal{kInvalidRepeat};
  return ruleFromObject(object);
}

// Expects a normalized YYYY-MM-DD day: "2026-01-31" gives 31. `successorOf` passes only days that
// came through `addDays`.
int dayOfMonth(std::string_view day) { return (day[8] - '0') * 10 + (day[9] - '0'); }

// The day `months` months after the first of `base`'s month, on the anchor
// day clamped to that month's length.
std::string monthStep(std::string_view base, int months, int anchor) {
  // Stepping from the first of the month avoids overflow: base 2026-01-31, one month and anchor 31
  // give first 2026-02-01, last 28, and so day 2026-02-28.
  const std::string first = addMonths(firstOfMonth(base), months);
  const int year = std::stoi(first.substr(0, 4));
  const int month = std::stoi(first.substr(5, 2));
  const int last = daysInMonth(year, month);
  // The last-day anchor (0), or an anchor beyond the month's length, takes the month's last day.
  const int day = anchor == kLastDayAnchor || anchor > last ? last : anchor;
  return makeDay(year, month, day);
}

std::string step(std::string_view base, const RepeatRule& rule, int anchor) {
  switch (rule.unit) {
    case RepeatUnit::kMonth:
      return monthStep(base, rule.interval, anchor);
    case RepeatUnit::kYear:
      // A year step is twelve month steps, so 2028-02-29 with anchor 29 becomes 2029-02-28.
      return monthStep(base, rule.interval * 12, anchor);
    case RepeatUnit::kWeekdays: {
      std::string day(base);
      for (int i = 0; i < rule.interval; ++i) {
        // Each counted step moves at least one day and then skips days where `weekdayOf` is 0 or
        // 6. From Friday 2026-03-13 the steps go 14, 15, 16, landing on Monday the 16th; two steps
        // reach Tuesday the 17th.
        day = addDays(day, 1);
        while (weekdayOf(day) == 0 || weekdayOf(day) == 6) day = addDays(day, 1);
      }
      return day;
    }
    case RepeatUnit::kWeek:
      // The product is widened before multiplying; with interval at most 365 the largest value is
      // 2555 days.
      return addDays(base, static_cast<std::int64_t>(rule.interval) * 7);
    case RepeatUnit::kDay:
      break;
  }
  return addDays(base, rule.interval);
}

// The day of the next occurrence and the rule that occurrence should store.
struct Successor {
  std::string day;
  RepeatRule rule;
};

std::optional<Successor> successorOf(std::optional<std::string_view> day, const RepeatRule& rule,
                                     std::string_view today) {
  // `remaining` counts the current occurrence, so 1 means this was the last one.
  if (rule.remaining && *rule.remaining <= 1) return std::nullopt;
  // A stored day that names no real date (2026-02-30) rolls over to the
  // date it stands for, as the calendar functions count it.
  const std::string base =
      addDays(rule.basis == RepeatBasis::kCompletion || !day ? today : *day, 0);
  // Without a stored anchor, the base's own day of month is used; for completion rules that is
  // today's day.
  const int anchor = rule.anchor.value_or(dayOfMonth(base));
  Successor next{step(base, rule, anchor), rule};
  // Zero-padded days compare correctly as strings. A successor equal to `until` is still produced;
  // only a later one ends the rule.
  if (rule.until && next.day > *rule.until) return std::nullopt;
  const bool monthly = rule.unit == RepeatUnit::kMonth || rule.unit == RepeatUnit::kYear;
  // Only scheduled month and year rules pin the anchor, so that clamping doesn't drift. From
  // 2026-01-31 the successor is 02-28 with anchor 31, and the next one is 03-31 rather than 03-28.
  // Completion rules keep no anchor, because they count from today.
  if (rule.basis == RepeatBasis::kSchedule && monthly) next.rule.anchor = anchor;
  // Decremented, so a rule read with remaining 3 is written with 2.
  if (rule.remaining) next.rule.remaining = *rule.remaining - 1;
  return next;
}

}  // namespace

bool isRepeatPreset(std::string_view text) {
  for (const Preset& preset : kPresets) {
    if (text == preset.word) return true;
  }
  return false;
}

std::string_view repeatUnitName(RepeatUnit unit) {
  for (const auto& [name, value] : kUnits) {
    if (value == unit) return name;
  }
  // Each enumerator appears in `kUnits`, so this fallback is reached only by a value outside the
  // enumeration.
  return "day";
}

std::string_view repeatBasisName(RepeatBasis basis) {
  return basis == RepeatBasis::kCompletion ? "completion" : "schedule";
}

RepeatReading parseRepeatRule(std::string_view text) {
  RepeatReading reading;
  try {
    // Only `Refusal` is caught; any other exception escapes to the caller.
    reading.rule = ruleFromText(text);
  } catch (const Refusal& refusal) {
    reading.error = std::string(refusal.message);
  }
  return reading;
}

RepeatRule readRepeatRule(std::string_view text) {
  RepeatReading reading = parseRepeatRule(text);
  // Raises the `invalid` OpError carrying the refusal message, on field "repeat".
  if (!reading.rule) ops::invalid(reading.error, "repeat");
  return std::move(*reading.rule);
}

Json repeatRuleToJson(const RepeatRule& rule) {
  // Starting from a copy of the source keeps existing keys in place while their values are
  // updated; keys the source lacks are added after them.
  Json out = rule.source.is_object() ? rule.source : Json::object();
  out["unit"] = repeatUnitName(rule.unit);
  out["interval"] = rule.interval;
  out["basis"] = repeatBasisName(rule.basis);
  // Absent optional fields are erased, so clearing `remaining` on a read rule removes the key the
  // source still holds.
  const auto setOrErase = [&out](const char* key, auto&& value, bool present) {
    if (present) {
      out[key] = value;
    } else {
      out.erase(key);
    }
  };
  // The `value_or` placeholder is never written, because `present` is false whenever it would be
  // used.
  setOrErase("until", rule.until.value_or(""), rule.until.has_value());
  setOrErase("remaining", rule.remaining.value_or(0), rule.remaining.has_value());
  // The last-day anchor is written as the string "last", never as 0, because 0 would not read
  // back.
  if (rule.anchor && *rule.anchor == kLastDayAnchor) {
    out["anchor"] = "last";
  } else {
    setOrErase("anchor", rule.anchor.value_or(0), rule.anchor.has_value());
  }
  return out;
}

std::string writeRepeatRule(const RepeatRule& rule) {
  std::string text = std::string(kRepeatPrefix) + kernel::toJsonText(repeatRuleToJson(rule));
  // Reading the text back refuses rules built directly in code, such as interval 0 or until
  // "2026-13-01", by throwing; its result isn't needed.
  readRepeatRule(text);
  return text;
}

std::optional<NextOccurrence> nextOccurrence(std::optional<std::string_view> day,
                                             const RepeatRule& rule, std::string_view today) {
  std::optional<Successor> next = successorOf(day, rule, today);
  if (!next) return std::nullopt;
  // The successor's rule goes through `writeRepeatRule`, so it is validated on the way out.
  return NextOccurrence{next->day, writeRepeatRule(next->rule)};
}

std::optional<NextOccurrence> nextOccurrence(std::optional<std::string_view> day,
                                             std::string_view rule, std::string_view today) {
  if (rule.empty()) return std::nullopt;
  return nextOccurrence(day, readRepeatRule(rule), today);
}

std::vector<std::string> previewOccurrences(std::optional<std::string_view> day,
                                            std::string_view rule, std::string_view today,
                                            int count) {
  std::vector<std::string> days;
  if (rule.empty()) return days;
  RepeatRule current = readRepeatRule(rule);
  std::string from(day.value_or(today));
  for (int i = 0; i < count; ++i) {
    // Each step counts from the previous result. A completion rule ignores that day and counts
    // from today each time, so it repeats the same date.
    std::optional<Successor> next = successorOf(std::string_view(from), current, today);
    // Stops early once the rule ends through `remaining` or `until`.
    if (!next) break;
    days.push_back(next->day);
    from = next->day;
    current = std::move(next->rule);
  }
  return days;
}

std::string describeRepeat(const RepeatRule& rule) {
  // An interval of 1 gives "Every day"; 2 gives "Every 2 days".
  std::string text = rule.interval == 1 ? "Every" : "Every " + std::to_string(rule.interval);
  text += " ";
  // Units read like nouns: "Every day", "Every 2 days", "Every weekday",
  // "Every 2 weekdays" (the stored unit word is already plural).
  if (rule.unit == RepeatUnit::kWeekdays) {
    text += rule.interval == 1 ? "weekday" : "weekdays";
  } else {
    text += repeatUnitName(rule.unit);
    // Only the "s" is added here; the weekday unit is handled above because its stored word is
    // already plural.
    if (rule.interval > 1) text += "s";
  }
  // A numeric anchor adds nothing to the text; only the last-day anchor is shown.
  if (rule.anchor && *rule.anchor == kLastDayAnchor) text += " \u00b7 last day";
  if (rule.basis == RepeatBasis::kCompletion) text += " after completion";
  if (rule.remaining) text += " \u00b7 " + std::to_string(*rule.remaining) + " left";
  if (rule.until) text += " \u00b7 until " + *rule.until;
  return text;
}

std::string describeRepeat(std::string_view rule) {
  if (rule.empty()) return "Never";
  RepeatReading reading = parseRepeatRule(rule);
  // Any refusal is shown with this one fixed text; the specific message is dropped.
  if (!reading.rule) return "Unsupported repeat rule";
  return describeRepeat(*reading.rule);
}

}  // namespace nuvra::todos
