// Repeat rules of todos: the stored rule string (a preset word such as
// "weekly", or "nuvra:" and a compact JSON rule), its reading and writing,
// the next occurrence after a completed todo, the preview and the description.
#ifndef NUVRA_TODOS_REPEAT_H_
#define NUVRA_TODOS_REPEAT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::todos {

enum class RepeatUnit { kDay, kWeek, kMonth, kYear, kWeekdays };
enum class RepeatBasis { kSchedule, kCompletion };

// The anchor value that stands for "the last day of the month".
inline constexpr int kLastDayAnchor = 0;

inline constexpr std::string_view kRepeatPrefix = "nuvra:";
inline constexpr std::string_view kUnsupportedRepeat = "Choose a supported repeat rule";
inline constexpr std::string_view kInvalidRepeat = "Invalid repeat rule";
inline constexpr std::string_view kInvalidRepeatEnd = "Invalid repeat end date";
inline constexpr std::string_view kInvalidRepeatCount = "Repeat count must be between 1 and 10000";
inline constexpr std::string_view kInvalidMonthlyDay = "Invalid monthly day";

struct RepeatRule {
  RepeatUnit unit = RepeatUnit::kDay;
  int interval = 1;  // 1..365
  RepeatBasis basis = RepeatBasis::kSchedule;
  std::optional<std::string> until;  // a real Day; no occurrence after it
  std::optional<int> remaining;      // 1..10000, this occurrence included
  std::optional<int> anchor;         // day of month 1..31, or kLastDayAnchor
  // The rule object it was read from (empty for a preset or a new rule):
  // writing keeps its field order and any fields this version does not know.
  Json source = Json::object();
};

// The preset words: daily, weekly, monthly, yearly, weekdays.
bool isRepeatPreset(std::string_view text);

// A rule string read into a rule, or the message that refuses it.
struct RepeatReading {
  std::optional<RepeatRule> rule;
  std::string error;  // empty when the rule was read
};
RepeatReading parseRepeatRule(std::string_view text);
// The same, refusing with an `invalid` OpError on field `repeat`.
RepeatRule readRepeatRule(std::string_view text);

// The rule as an object: the source's fields in their order, then the added
// ones in the order unit, interval, basis, until, remaining, anchor.
Json repeatRuleToJson(const RepeatRule& rule);
// "nuvra:" and the compact JSON. The text is read back before it is
// returned, so an invalid rule is refused (OpError) and never written.
std::string writeRepeatRule(const RepeatRule& rule);

// The day after a completed occurrence and the rule its successor carries.
struct NextOccurrence {
  std::string day;
  std::string rule;
};
// Nothing when the rule has ended (remaining 1, or past `until`) or the rule
// string is empty. `day` is the todo's planned day, absent when unplanned.
// An unreadable rule is refused with an `invalid` OpError.
std::optional<NextOccurrence> nextOccurrence(std::optional<std::string_view> day,
                                             std::string_view rule, std::string_view today);
// The same on a rule already read.
std::optional<NextOccurrence> nextOccurrence(std::optional<std::string_view> day,
                                             const RepeatRule& rule, std::string_view today);

// Up to `count` coming days, each counted from the one before.
std::vector<std::string> previewOccurrences(std::optional<std::string_view> day,
                                            std::string_view rule, std::string_view today,
                                            int count = 3);

// "Never" for an empty rule, "Every 2 weeks · 3 left", "Every month · last day
// after completion", "Unsupported repeat rule" for one that cannot be read.
std::string describeRepeat(std::string_view rule);
std::string describeRepeat(const RepeatRule& rule);

// Unit words as stored: "day", "week", "month", "year", "weekdays".
std::string_view repeatUnitName(RepeatUnit unit);
std::string_view repeatBasisName(RepeatBasis basis);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_REPEAT_H_
