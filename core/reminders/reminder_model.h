// Reminder entries as they live in a record's `reminders` list, and the pure
// rules over them: due moments, which entries are due, fired or late.
#ifndef NUVRA_REMINDERS_REMINDER_MODEL_H_
#define NUVRA_REMINDERS_REMINDER_MODEL_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/record.h"
#include "core/kernel/state.h"

namespace nuvra::reminders {

// One element of an owner's `reminders` list, kept as the stored object so
// fields this code does not know survive every rewrite:
//   key      string, unique within the list ("r1" for a todo's first entry)
//   at       fixed due instant, or
//   offset   minutes (may be negative) from `from`: "time" (default) or "deadline"
//   label    1 to 80 characters; absent means the owner's title
//   fired    instant the entry last went off
//   snoozed  instant that replaces the computed due moment
//   handled  instant the user dealt with it; it never fires again
//   accept   false while an outside agent's proposal waits for the user
//   by       {who} of the proposer
using ReminderEntry = Json;

inline constexpr std::string_view kAgentWho = "agent/claude";
inline constexpr int kMaxLabelLength = 80;
inline constexpr long long kLateAfterMs = 120000;

// An entry together with the record that carries it.
struct OwnedEntry {
  kernel::RecordPtr owner;
  const ReminderEntry* entry = nullptr;  // points into *owner
};

// Records of these types never carry reminders.
bool canOwnReminders(std::string_view type);

// The stored form of an instant: "T" between day and time, seconds always
// written ("2026-03-10T09:00" -> "2026-03-10T09:00:00"); a bare Day reads as
// its midnight. Text that is no instant comes back unchanged.
std::string normalizeMoment(std::string_view text);

// YYYY-MM-DD "T" HH:MM(:SS)? — the shape an operation accepts for `at`,
// `until` and similar arguments, with a real date and clock time.
bool isInstantArgument(const Json& value);

// Day `day` at `time` (HH:MM) plus `offset` minutes, as an instant with
// ":00" seconds; the day rolls over as the minutes require
// (2026-03-10, 00:10, -15 -> 2026-03-09T23:55:00). Nothing when the inputs
// are not a Day and a Time or the result leaves the years 0000..9999.
std::optional<std::string> dayTimeOffset(std::string_view day, std::string_view time,
                                         double offset);

// The entry's computed due instant: its `at`, or its offset counted from the
// owner's deadline (at 09:00) or from its time facet or planned day (09:00
// when it has no clock time); nothing when there is nothing to count from.
std::optional<std::string> baseDue(const Json& owner, const ReminderEntry& entry);
// `snoozed` when present, else baseDue.
std::optional<std::string> effectiveDue(const Json& owner, const ReminderEntry& entry);

// The owner's task is done or the owner is archived: nothing of it fires.
bool isClosed(const Json& owner);
bool isHandled(const ReminderEntry& entry);
// `accept` is false: proposed by the outside agent, not yet accepted.
bool awaitsAcceptance(const ReminderEntry& entry);

// The entries of `owner`'s list (empty when it has none).
const Json& entriesOf(const Json& owner);
// The entry with `key`, or null.
const ReminderEntry* findEntry(const Json& owner, std::string_view key);

// Every record whose `reminders` is a non-empty list, in state order;
// computed once per state.
const std::vector<kernel::RecordPtr>& reminderOwners(const kernel::State& state);

// Entries that should fire at `now`: of open owners, not handled, accepted,
// with an effective due moment at or before now that is later than their
// last `fired`. Owner order, then list order.
std::vector<OwnedEntry> dueEntries(const kernel::State& state, std::string_view now);

// The entry went off today and waits for the user: not handled, accepted,
// owner open, `fired` on the day of `now`, and not snoozed past now.
bool firedWaiting(const Json& owner, const ReminderEntry& entry, std::string_view now);

// `at` lies more than two minutes after the effective due moment.
bool isLate(const Json& owner, const ReminderEntry& entry, std::string_view at);

// Wall-clock seconds since 1970-01-01T00:00:00 of an instant (or Day), read
// without a time zone; nothing when the text is not one.
std::optional<long long> wallSeconds(std::string_view instant);

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_REMINDER_MODEL_H_
