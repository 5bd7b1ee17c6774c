// Reminder reads of the open vault: what falls due now, the content-free
// schedule for the host, fired entries to announce and snooze targets.
#include <cstddef>
#include <optional>
#include <string>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/reminders/reminder_model.h"
#include "core/reminders/reminder_schedule.h"
#include "core/reminders/reminder_title.h"
#include "core/reminders/snooze.h"
#include "core/todos/organisation.h"

namespace nuvra::engine {
namespace {

// Requires a string that wallSeconds can read, then returns its normalized form, so later
// comparisons and substr calls work on one shape.
std::string requireInstant(const Json& params, std::string_view name) {
  const std::string value = requireString(params, name);
  if (!reminders::wallSeconds(value)) {
    ops::invalid("Parameter " + std::string(name) + " must be an instant", std::string(name));
  }
  return reminders::normalizeMoment(value);
}

// Lists each entry due at now as owner id, entry key and effective due.
Json dueList(Engine& engine, const Json& params) {
  const std::string now = requireInstant(params, "now");
  const kernel::StatePtr state = engine.session().state();
  Json out = Json::array();
  for (const reminders::OwnedEntry& due : reminders::dueEntries(*state, now)) {
    out.push_back({{"owner", kernel::stringField(*due.owner, "id")},
                   {"key", kernel::stringField(*due.entry, "key")},
                   {"due", *reminders::effectiveDue(*due.owner, *due.entry)}});
  }
  return out;
}

Json schedule(Engine& engine, const Json& params) {
  const std::string now = requireInstant(params, "now");
  // The limit defaults to kMaxScheduled. Zero is allowed, but a negative limit is refused before
  // the cast, where it would wrap to a huge size.
  const std::int64_t limit = optionalInteger(params, "limit").value_or(reminders::kMaxScheduled);
  if (limit < 0) ops::invalid("Parameter limit must be 0 or more", "limit");
  const kernel::StatePtr state = engine.session().state();
  Json out = Json::array();
  for (const reminders::ScheduledMoment& moment :
       reminders::upcomingSchedule(*state, now, static_cast<std::size_t>(limit))) {
    out.push_back({{"id", moment.id}, {"at", moment.at}});
  }
  return out;
}

// Banner meta: "Reminder", the moment it was due (else fired), " (late)".
std::string bannerMeta(const std::optional<std::string>& due, const std::string& fired, bool late) {
  // The due moment is preferred and the fired moment is used only when no due is known.
  const std::string moment = due ? *due : fired;
  std::string meta = "Reminder";
  // At least sixteen characters are needed for substr(11, 5) to stay in range. For
  // "2026-03-10T08:00:00" it takes "08:00", giving "Reminder · 08:00"; a shorter moment leaves
  // just "Reminder".
  if (moment.size() >= 16) meta += " \u00b7 " + moment.substr(11, 5);
  if (late) meta += " (late)";
  return meta;
}

// `fired` lies more than two minutes after `due`.
bool firedLate(const std::string& due, const std::string& fired) {
  const std::optional<long long> dueSeconds = reminders::wallSeconds(due);
  const std::optional<long long> firedSeconds = reminders::wallSeconds(fired);
  // If either moment is unreadable, the entry is not late. The seconds gap is scaled by 1000 to
  // compare with the millisecond threshold, and a fired moment before due gives a negative gap
  // that never counts as late.
  return dueSeconds && firedSeconds && (*firedSeconds - *dueSeconds) * 1000 > reminders::kLateAfterMs;
}

Json firedList(Engine& engine, const Json& params) {
  const std::string now = requireInstant(params, "now");
  const auto safe = params.find("lockScreenSafe");
  // Only an explicit false turns lock-screen safety off; an absent or non-boolean value counts as
  // true.
  const bool lockScreenSafe = safe == params.end() || !safe->is_boolean() || safe->get<bool>();
  // Firing drops a used-up snooze, so the moment an entry was due when the
  // caller fired it can be given here: "owner#key" -> instant.
  const auto dues = params.find("dues");
  // dues is ignored unless it is an object.
  const bool hasDues = dues != params.end() && dues->is_object();
  const kernel::StatePtr state = engine.session().state();
  Json out = Json::array();
  for (const kernel::RecordPtr& owner : reminders::reminderOwners(*state)) {
    const std::string id = kernel::stringField(*owner, "id");
    for (const Json& entry : reminders::entriesOf(*owner)) {
      // Entries that are not objects, and entries with no fired moment, produce no banner.
      if (!entry.is_object()) continue;
      const std::string fired = reminders::normalizeMoment(kernel::stringField(entry, "fired"));
      if (fired.empty()) continue;
      const std::string key = kernel::stringField(entry, "key");
      // An entry is open only while its owner is not closed, the entry is not handled, and it is
      // not awaiting acceptance.
      const bool open = !reminders::isClosed(*owner) && !reminders::isHandled(entry) &&
                        !reminders::awaitsAcceptance(entry);
      std::optional<std::string> due = reminders::effectiveDue(*owner, entry);
      std::string title = reminders::reminderTitle(*owner, entry, {lockScreenSafe, fired});
      if (hasDues) {
        const auto given = dues->find(id + "#" + key);
        // A given due replaces the effective one only when readable. Under lock-screen safety the
        // title is then rebuilt from that due, so it shows the time the caller fired for.
        if (given != dues->end() && given->is_string() && reminders::wallSeconds(given->get<std::string>())) {
          due = reminders::normalizeMoment(given->get<std::string>());
          if (lockScreenSafe) title = "Reminder \u00b7 " + due->substr(11, 5);
        }
      }
      // Without any due moment an entry is never late.
      const bool late = due && firedLate(*due, fired);
      // Every fired entry yields one item whether it is open or not; open and waiting let the
      // caller tell them apart.
      out.push_back({{"owner", id},
                     {"key", key},
                     {"fired", fired},
                     {"open", open},
                     {"waiting", reminders::firedWaiting(*owner, entry, now)},
                     {"late", late},
                     {"title", title},
                     {"name", reminders::reminderName(*owner, entry)},
                     {"meta", bannerMeta(due, fired, late)}});
    }
  }
  return out;
}

// What a banner needs of its owner: whether it is a todo, where its record
// page is, and a signature of the parts whose change makes the banner stale
// (the task facet, the time facet's start and the entry itself).
Json ownerOfBanner(Engine& engine, const Json& params) {
  const std::string id = requireString(params, "id");
  const std::string key = requireString(params, "key");
  const kernel::StatePtr state = engine.session().state();
  const kernel::RecordPtr owner = state->record(id);
  // An unknown owner answers null.
  if (!owner) return nullptr;
  const auto task = owner->find("task");
  // isTask requires an object, but the signature below takes the task value whatever its shape.
  const bool isTask = task != owner->end() && task->is_object();
  Json start = nullptr;
  const auto time = owner->find("time");
  if (time != owner->end() && time->is_object()) {
    const auto found = time->find("start");
    // start stays null when time is not an object or has no start.
    if (found != time->end()) start = *found;
  }
  const Json* entry = reminders::findEntry(*owner, key);
  // Missing parts enter the signature as null. The dump makes it text, so any change to the task,
  // the start or the entry changes the string.
  const Json signature = Json::array({task != owner->end() ? *task : Json(nullptr), start,
                                      entry != nullptr ? *entry : Json(nullptr)});
  return {{"task", isTask},
          {"type", kernel::stringField(*owner, "type")},
          {"slug", kernel::stringField(*owner, "slug")},
          {"signature", signature.dump()}};
}

// The two settings delivery reads: the organisation's `notifications` (absent
// means off) and `reminders.lockScreenSafe` of the settings record (absent
// means on).
Json deliverySettings(Engine& engine, const Json&) {
  const kernel::StatePtr state = engine.session().state();
  // Stays true unless the settings record holds a boolean lockScreenSafe under reminders.
  bool lockScreenSafe = true;
  if (const kernel::RecordPtr settings = state->record("settings:main")) {
    const auto section = settings->find("reminders");
    if (section != settings->end() && section->is_object()) {
      const auto safe = section->find("lockScreenSafe");
      if (safe != section->end() && safe->is_boolean()) lockScreenSafe = safe->get<bool>();
    }
  }
  return {{"notifications", todos::organisationOf(*state).notifications.value_or(false)},
          {"lockScreenSafe", lockScreenSafe}};
}

}  // namespace

// Registers each reminder read under its method name.
void registerRemindersMethods(MethodTable& table) {
  table.add("reminders.due", dueList);
  table.add("reminders.schedule", schedule);
  table.add("reminders.fired", firedList);
  table.add("reminders.owner", ownerOfBanner);
  table.add("reminders.settings", deliverySettings);
  table.add("reminders.snoozeTarget", [](Engine&, const Json& params) -> Json {
    const std::string now = requireInstant(params, "now");
    const std::string preset = requireString(params, "preset");
    const std::optional<std::string> target = reminders::snoozeTarget(preset, now);
    // An unknown preset is refused with the preset named in the message.
    if (!target) ops::invalid("Unknown snooze preset " + preset, "preset");
    return *target;
  });
  table.add("reminders.snoozeToDay", [](Engine&, const Json& params) -> Json {
    // now is checked before the day, so a bad instant is reported first even when the day is also
    // bad.
    const std::string now = requireInstant(params, "now");
    const std::optional<std::string> target = reminders::snoozeToDay(requireString(params, "day"), now);
    if (!target) ops::invalid("Choose a valid day", "day");
    return *target;
  });
}

}  // namespace nuvra::engine
