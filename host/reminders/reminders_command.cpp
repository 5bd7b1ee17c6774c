/*
 * Parses and runs the nuvra_reminders command. ParseRemindersArgs turns the JSON into an Action
 * and a list of entries, throwing ArgumentError on a wrong shape. RunRemindersCommand checks the
 * caller first. For test and due it then shows a notification outside the Reminders lock. Finally
 * it changes and reports the shared ReminderState inside Reminders::With. StatusOf builds the
 * reply that every successful action returns.
 */
#include "host/reminders/reminders_command.h"

#include <limits>
#include <optional>
#include <string>

#include "host/command_args.h"
#include "host/identity.h"
#include "host/local_origin.h"

namespace nuvra::reminders {
namespace {

using host::ArgumentError;
using host::CommandResult;

const std::vector<std::string_view>& ActionNames() {
  // ReadChoice's result is cast straight to Action, so this list must keep the enum's order:
  // "status" is kStatus and "due" is kDue.
  static const std::vector<std::string_view> names = {"status", "enable", "disable",
                                                      "replace", "test", "due"};
  return names;
}

int64_t ReadInteger(const Json& entry, const char* key, int64_t low, int64_t high, size_t index) {
  const std::string where = "invalid argument `entries` for command `nuvra_reminders`: entry " +
                            std::to_string(index) + " ";
  const auto it = entry.find(key);
  if (it == entry.end()) throw ArgumentError(where + "is missing `" + key + "`");
  int64_t value = 0;
  // An unsigned number is checked against high before the cast, so a value such as 2^63 cannot
  // wrap into a negative int64.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(high)) throw ArgumentError(where + "has `" + key + "` out of range");
    value = static_cast<int64_t>(u);
  } else if (it->is_number_integer()) {
    value = it->get<int64_t>();
  } else {
    throw ArgumentError(where + "needs an integer `" + key + "`");
  }
  // For an id the bounds are the int32 limits, so 3000000000 is refused here rather than truncated
  // by the caller's cast.
  if (value < low || value > high) throw ArgumentError(where + "has `" + key + "` out of range");
  return value;
}

}  // namespace

RemindersArgs ParseRemindersArgs(const Json& args) {
  RemindersArgs parsed;
  parsed.action = static_cast<Action>(host::ReadChoice(kRemindersCommand, args, "action", ActionNames()));
  const auto it = args.find("entries");
  // Absent or null entries leave the list empty; replace then validates that empty list.
  if (it == args.end() || it->is_null()) return parsed;
  if (!it->is_array()) {
    throw ArgumentError("invalid argument `entries` for command `nuvra_reminders`: expected an array or null");
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& entry = (*it)[i];
    if (!entry.is_object()) {
      throw ArgumentError("invalid argument `entries` for command `nuvra_reminders`: entry " +
                          std::to_string(i) + " is not an object");
    }
    Entry e;
    // Only type and int32 range are checked here. Positivity, uniqueness and the time window are
    // left to ValidateSchedule.
    e.id = static_cast<int32_t>(ReadInteger(entry, "id", std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max(), i));
    e.at = ReadInteger(entry, "at", std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max(), i);
    parsed.entries.push_back(e);
  }
  return parsed;
}

Json StatusOf(const ReminderState& state) {
  Json status = Json::object();
  status["native"] = true;
  status["mobile"] = false;
  status["granted"] = true;
  status["queued"] = state.queue.size();
  status["error"] = state.last_error ? Json(*state.last_error) : Json(nullptr);
  return status;
}

CommandResult RunRemindersCommand(Reminders& reminders, const Clock& clock, Notifier& notifier,
                                  const host::Caller& caller, const RemindersArgs& args) {
  // A refused window label or a non-local page gets the same refusal, but a failure to read the
  // URL is reported with its own text.
  if (caller.window_label != host::kMainWindowLabel) return CommandResult::Error(kCallerRefusal);
  if (!caller.url_error.empty()) return CommandResult::Error(caller.url_error);
  if (!host::is_local_origin(caller.page_url)) return CommandResult::Error(kCallerRefusal);
  if (args.action == Action::kTest || args.action == Action::kDue) {
    // Shown without the lock, so a slow notification service holds up
    // nobody else; an unusable state is still refused first.
    try {
      // This empty work only probes the state, so no notification is shown when the queue already
      // refuses every call.
      reminders.With([](ReminderState&) {});
    } catch (...) {
      return CommandResult::Error(kUnavailable);
    }
    std::optional<std::string> error;
    try {
      error = notifier.Show(kNotificationTitle, args.action == Action::kTest ? kTestText : kDueText);
    } catch (...) {
      // A throwing notifier leaves the outcome unknown, so every later call is refused.
      reminders.MarkUnusable();
      return CommandResult::Error(kUnavailable);
    }
    // A service error ends the call here, skipping the status step below.
    if (error) return CommandResult::Error(*error);
  }
  try {
    return reminders.With([&](ReminderState& state) -> CommandResult {
      switch (args.action) {
        case Action::kTest:
        case Action::kDue:
          break;
        case Action::kDisable:
          // Disable drops the queue and the last failure. Enable and status change nothing and
          // only report.
          state.queue.clear();
          state.last_error.reset();
          break;
        case Action::kReplace: {
          // The time is read under the lock. A refused schedule returns before the assignment,
          // leaving the old queue and error as they were.
          Validated validated = ValidateSchedule(args.entries, clock.NowMs());
          if (!validated.queue) return CommandResult::Error(validated.error);
          state.queue = std::move(*validated.queue);
          state.last_error.reset();
          break;
        }
        case Action::kStatus:
        case Action::kEnable:
          break;
      }
      // Test and due reach here only after a notification was shown, and report the unchanged
      // state.
      return CommandResult::Value(StatusOf(state));
    });
  } catch (...) {
    // Either the state was already unusable or this call just made it so.
    return CommandResult::Error(kUnavailable);
  }
}

}  // namespace nuvra::reminders
