/*
 * Implements the reminder operations on the `reminders` list of a record. Every operation first
 * resolves the owner with requireOwner, then usually finds one entry by key with requireEntry. It
 * builds a new list, through replaceEntry or by appending, and writes it with a single ctx.patch
 * followed by one ctx.log. add checks the entry's shape, normalises its moment and marks entries
 * made by the agent as awaiting acceptance; accept later clears that mark. fire is meant for
 * rules: it skips closed owners and handled or proposed entries, and returns no toast.
 */
#include "core/reminders/reminder_ops.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/kernel/record.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"
#include "core/ops/op_registry.h"
#include "core/ops/op_support.h"
#include "core/ops/tx_context.h"
#include "core/reminders/reminder_model.h"
#include "core/reminders/reminder_title.h"
#include "core/dates/labels.h"
#include "core/todos/todo_model.h"

namespace nuvra::reminders {
namespace {

// One message covers every refusal about when a reminder goes off: a bad entry shape, a missing or
// malformed `until`, and a malformed `at`. The field name passed with it tells these cases apart.
constexpr const char* kPickWhen = "Pick when";

// Returns null when `object` is not an object, when the key is missing, or when the value is a
// discarded one. Callers can therefore test a single pointer and skip type checks on the
// container.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_discarded() ? nullptr : &*it;
}

// The record named by `id`, refused when its type carries no reminders.
kernel::RecordPtr requireOwner(const ops::TxContext& ctx, const Json& args) {
  const kernel::RecordPtr owner = ctx.must(ops::argString(args, "id"));
  if (!canOwnReminders(kernel::stringField(*owner, "type"))) {
    ops::invalid("Reminders don't go on this", "id");
  }
  return owner;
}

// The entry named by `key`, or not-found "Reminder not found".
const ReminderEntry& requireEntry(const Json& owner, const Json& args) {
  const Json* key = member(args, "key");
  // A missing or non-string key gives the same not-found refusal on field "key" as a key that
  // matches no entry.
  const ReminderEntry* entry =
      key != nullptr && key->is_string() ? findEntry(owner, key->get<std::string>()) : nullptr;
  if (entry == nullptr) throw ops::OpError(ops::ErrorCode::kNotFound, "Reminder not found", "key");
  return *entry;
}

// An optional instant argument, normalised; refused when given but malformed.
std::optional<std::string> optionalMoment(const Json& args, const char* key) {
  const Json* value = member(args, key);
  // An explicit JSON null counts as absent. fire and handle then fall back to ctx.now().
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!isInstantArgument(*value)) ops::invalid(kPickWhen, key);
  return normalizeMoment(value->get<std::string>());
}

// The owner's list with the entry of `key` replaced by `replacement`, or
// dropped when it is null; an empty list removes the field.
Json replaceEntry(const Json& owner, const std::string& key, const Json* replacement) {
  // Every entry whose key matches is replaced or dropped. Entries that are not objects are carried
  // over unchanged.
  Json list = Json::array();
  for (const Json& entry : entriesOf(owner)) {
    if (entry.is_object() && kernel::stringField(entry, "key") == key) {
      if (replacement != nullptr) list.push_back(*replacement);
    } else {
      list.push_back(entry);
    }
  }
  return Json{{"reminders", list.empty() ? kernel::undefinedJson() : list}};
}

// "Tue 10. 3. 09:30" of an instant, the year added outside today's year.
std::string momentLabel(const std::string& instant, const std::string& today) {
  // Expects a normalised instant. "2026-03-11T07:15:00" splits into the day "2026-03-11" and the
  // clock "07:15", giving "Wed 11. 3. 07:15".
  return todos::shortDayLabel(instant.substr(0, 10), today) + " " + instant.substr(11, 5);
}

Json add(ops::TxContext& ctx, const Json& args) {
  const kernel::RecordPtr owner = requireOwner(ctx, args);
  const Json* keyArg = member(args, "key");
  if (keyArg == nullptr || !keyArg->is_string() || keyArg->get_ref<const std::string&>().empty()) {
    ops::invalid("A reminder needs a key", "key");
  }
  const std::string key = keyArg->get<std::string>();
  const Json* given = member(args, "entry");
  if (given == nullptr || !given->is_object()) ops::invalid(kPickWhen, "entry");
  const Json* at = member(*given, "at");
  const Json* offset = member(*given, "offset");
  const Json* from = member(*given, "from");
  // Exactly one of `at` and `offset` must be given. Both present, or both absent, are refused
  // alike.
  if ((at == nullptr) == (offset == nullptr)) ops::invalid(kPickWhen, "entry");
  if (at != nullptr && !isInstantArgument(*at)) ops::invalid(kPickWhen, "entry");
  if (offset != nullptr && !(offset->is_number() && std::isfinite(offset->get<double>()))) {
    ops::invalid(kPickWhen, "entry");
  }
  // An offset counts from the time or the deadline; anything else could never fall due.
  if (offset != nullptr && from != nullptr && !from->is_null() &&
      !(from->is_string() && (*from == "time" || *from == "deadline"))) {
    ops::invalid(kPickWhen, "entry");
  }
  // Refusing a taken key keeps keys unique within a list, so requireEntry and replaceEntry address
  // a single entry.
  if (findEntry(*owner, key) != nullptr) ops::invalid("That reminder exists already", "key");

  Json entry = Json::object();
  // For a fixed entry, `from` is neither checked nor stored.
  if (at != nullptr) {
    entry["at"] = normalizeMoment(at->get<std::string>());
  } else {
    entry["offset"] = *offset;
    if (from != nullptr && !from->is_null()) entry["from"] = *from;
  }
  entry["key"] = key;
  const Json* label = member(*given, "label");
  // A label inside the entry wins. The top-level `label` is used only when the entry's label is
  // missing or null. A label that is not a string is dropped.
  if (label == nullptr || label->is_null()) label = member(args, "label");
  if (label != nullptr && label->is_string()) {
    const std::string cut = ops::cutText(todos::trimText(label->get<std::string>()), kMaxLabelLength);
    // The second trim removes whitespace that the cut can leave at the end of the text.
    const std::string trimmed = todos::trimText(cut);
    if (!trimmed.empty()) entry["label"] = trimmed;
  }
  // An entry added by the agent is stored as a proposal with `accept` false and its author under
  // `by`. fire and the schedule skip such entries until reminder.accept removes the mark.
  if (ctx.call().actor.who == kAgentWho) {
    entry["accept"] = false;
    entry["by"] = Json{{"who", kAgentWho}};
  }

  // The new entry goes last, after all existing entries, which keep their order.
  Json list = entriesOf(*owner);
  list.push_back(entry);
  const std::string id = kernel::stringField(*owner, "id");
  ctx.patch(id, Json{{"reminders", list}});
  ctx.log("reminder", id, "Added a reminder");

  std::string toast = "Added a reminder";
  // The date part is left out when baseDue yields nothing, for example for an offset from a
  // deadline the owner does not have.
  if (const std::optional<std::string> due = baseDue(*owner, entry)) {
    toast += " \u00b7 " + momentLabel(*due, ctx.today());
  }
  toast += " \u00b7 " + reminderName(*owner, entry);
  return ops::toastResult(toast);
}

Json remove(ops::TxContext& ctx, const Json& args) {
  const kernel::RecordPtr owner = requireOwner(ctx, args);
  const ReminderEntry& entry = requireEntry(*owner, args);
  const std::string id = kernel::stringField(*owner, "id");
  ctx.patch(id, replaceEntry(*owner, kernel::stringField(entry, "key"), nullptr));
  ctx.log("reminder", id, "Removed a reminder");
  return ops::toastResult("Removed the reminder");
}

Json snooze(ops::TxContext& ctx, const Json& args) {
  const kernel::RecordPtr owner = requireOwner(ctx, args);
  const ReminderEntry& entry = requireEntry(*owner, args);
  const Json* until = member(args, "until");
  if (until == nullptr || !isInstantArgument(*until)) ops::invalid(kPickWhen, "until");
  const std::string target = normalizeMoment(until->get<std::string>());
  Json snoozed = entry;
  snoozed["snoozed"] = target;
  const std::string id = kernel::stringField(*owner, "id");
  ctx.patch(id, replaceEntry(*owner, kernel::stringField(entry, "key"), &snoozed));
  const std::string text = "Snoozed until " + momentLabel(target, ctx.today());
  ctx.log("snoozed", id, text);
  return ops::toastResult(text);
}

Json fire(ops::TxContext& ctx, const Json& args) {
  const kernel::RecordPtr owner = requireOwner(ctx, args);
  const ReminderEntry& entry = requireEntry(*owner, args);
  // Uses the given `at`, normalised, or otherwise the current moment. A malformed `at` is refused
  // before any state is checked.
  const std::string moment = optionalMoment(args, "at").value_or(ctx.now());
  // A closed owner (done or archived) never fires.
  if (isClosed(*owner) || isHandled(entry) || awaitsAcceptance(entry)) return nullptr;
  Json fired = entry;
  // Dropping `snoozed` means a fired reminder carries no pending snooze. Only `fired` records the
  // new moment.
  fired.erase("snoozed");
  fired["fired"] = moment;
  const std::string id = kernel::stringField(*owner, "id");
  // As the tests check, this patch leaves the record's `updated` stamp as it was.
  ctx.patch(id, replaceEntry(*owner, kernel::stringField(entry, "key"), &fired), ops::PatchOptions{false});
  // substr(11, 5) takes HH:MM from the normalised moment. "2026-03-10T08:31:00" logs "08:31".
  ctx.log("fired", id, "Reminder fired at " + moment.substr(11, 5));
  return nullptr;
}

Json handle(ops::TxContext& ctx, const Json& args) {
  const kernel::RecordPtr owner = requireOwner(ctx, args);
  const ReminderEntry& entry = requireEntry(*owner, args);
  const std::string moment = optionalMoment(args, "at").value_or(ctx.now());
  // An entry that is already handled is left alone: nothing is patched or logged, so the original
  // handled moment stays.
  if (isHandled(entry)) return nullptr;
  Json handled = entry;
  handled["handled"] = moment;
  const std::string id = kernel::stringField(*owner, "id");
  ctx.patch(id, replaceEntry(*owner, kernel::stringField(entry, "key"), &handled));
  ctx.log("reminder", id, "Handled a reminder");
  return ops::toastResult("Done \u00b7 " + reminderName(*owner, entry));
}

Json accept(ops::TxContext& ctx, const Json& args) {
  const kernel::RecordPtr owner = requireOwner(ctx, args);
  bool waiting = false;
  Json list = Json::array();
  for (const Json& entry : entriesOf(*owner)) {
    // Once an awaiting entry has been seen, the flag stays true. Every entry is still copied so
    // that all marks are cleared in one patch.
    waiting = waiting || (entry.is_object() && awaitsAcceptance(entry));
    Json accepted = entry;
    if (accepted.is_object()) accepted.erase("accept");
    list.push_back(std::move(accepted));
  }
  // Nothing waits, so nothing is patched or logged and the state stays the same object.
  if (!waiting) return nullptr;
  const std::string id = kernel::stringField(*owner, "id");
  ctx.patch(id, Json{{"reminders", list}});
  ctx.log("accepted", id, "Accepted the reminder");
  return nullptr;
}

}  // namespace

// makeOp takes the id, label, mode, undoable flag, roles and handler, in that order, as the
// Definitions test confirms. fire alone is not undoable and is offered only to the "rule" role.
void registerReminderOps(ops::OpRegistry& registry) {
  using ops::OpMode;
  registry.defineOp(ops::makeOp("reminder.add", "Remind", OpMode::kOffline, true,
                                {"web", "cli", "agent-intake"}, add));
  registry.defineOp(ops::makeOp("reminder.remove", "Remove reminder", OpMode::kOffline, true,
                                {"web", "cli"}, remove));
  registry.defineOp(ops::makeOp("reminder.snooze", "Snooze", OpMode::kOffline, true, {"web", "cli"},
                                snooze));
  registry.defineOp(ops::makeOp("reminder.fire", "Reminder", OpMode::kOffline, false, {"rule"}, fire));
  registry.defineOp(ops::makeOp("reminder.handle", "Done", OpMode::kOffline, true, {"web", "cli"},
                                handle));
  registry.defineOp(ops::makeOp("reminder.accept", "Accept", OpMode::kOffline, true, {"web", "cli"},
                                accept));
}

}  // namespace nuvra::reminders
