#include "core/todos/todo_patch.h"

#include <string>
#include <string_view>

#include "core/kernel/ids.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"
#include "core/dates/calendar.h"
#include "core/todos/todo_model.h"
#include "core/todos/todo_view.h"

namespace nuvra::todos {
namespace {

// Absent, null and discarded (undefined) values all count as no value.
bool hasValue(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it != object.end() && !it->is_null() && !it->is_discarded();
}

bool isSet(const Json& object, std::string_view key) {
  if (!hasValue(object, key)) return false;
  const Json& value = *object.find(key);
  return !(value.is_string() && value.get_ref<const std::string&>().empty());
}

// Uses contains, so a key whose value is null still counts as named. This is how clearing a field
// triggers the rebuild of its facet.
bool namesAny(const Json& change, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (change.contains(key)) return true;
  }
  return false;
}

std::string text(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sets `key` to the value `from` holds, or removes it.
void carry(Json& to, const Json& from, std::string_view key) {
  if (hasValue(from, key)) {
    to[std::string(key)] = from.at(std::string(key));
  } else {
    to.erase(std::string(key));
  }
}

// Builds the replacement first reminder. The old first entry supplies the key ("r1" when there was
// none), label, author and, for offset reminders, what the offset counts from. An `at` time wins
// over an offset, and without either the offset is null. fired, snoozed and accept come from the
// merged view, so a change that nulls them drops them.
Json newFirstReminder(const Json& view, const Json* first) {
  static const Json kNone = Json::object();
  const Json& f = first != nullptr && first->is_object() ? *first : kNone;
  const Json& reminder = view.at("reminder");
  Json entry = Json::object();
  entry["key"] = isSet(f, "key") ? f.at("key") : Json("r1");
  if (reminder.is_object() && hasValue(reminder, "at")) {
    entry["at"] = reminder.at("at");
  } else {
    entry["offset"] = reminder.is_object() && reminder.contains("offset") ? reminder.at("offset")
                                                                           : Json(nullptr);
    // `from` is kept only when the old first entry was itself an offset entry. For example, offset
    // -5 from deadline changed to -30 stays from deadline.
    if (hasValue(f, "offset") && hasValue(f, "from")) entry["from"] = f.at("from");
  }
  carry(entry, f, "label");
  carry(entry, view, "fired");
  carry(entry, view, "snoozed");
  carry(entry, view, "accept");
  carry(entry, f, "by");
  return entry;
}

}  // namespace

Json applyRecordPatch(const Json& record, const Json& patch) {
  Json out = record;
  for (const auto& [key, value] : patch.items()) {
    if (value.is_discarded()) {
      out.erase(key);
    } else {
      out[key] = value;
    }
  }
  return out;
}

Json todoPatch(const Json& record, const Json& change) {
  // Overlaying the change first means every later step reads final values, whether they came from
  // the change or from the record.
  Json view = makeTodoView(record);
  for (const auto& [key, value] : change.items()) {
    if (value.is_null() || value.is_discarded()) {
      view.erase(key);
    } else {
      view[key] = value;
    }
  }
  Json patch = Json::object();
  const auto timeIt = record.find("time");
  const Json* time = timeIt != record.end() && timeIt->is_object() ? &*timeIt : nullptr;

  // 1. Text.
  if (change.contains("text")) patch["title"] = hasValue(view, "text") ? view.at("text") : Json("");

  // 2. An outside calendar keeps its own schedule.
  const bool scheduleNamed = namesAny(change, {"day", "time", "duration"});
  // Any schedule key counts here, even one set to null.
  if (scheduleNamed && time != nullptr && isExternalTime(*time)) {
    throw ops::OpError(ops::ErrorCode::kForbidden, std::string(kExternalCalendarRefusal));
  }

  // 3. Placed: the todo leaves the inbox.
  bool placed = false;
  for (std::string_view key : {"day", "deadline", "context", "project"}) {
    if (change.contains(key) && isSet(change, key)) placed = true;
  }

  const bool hasDay = isSet(view, "day");
  const bool hasTime = isSet(view, "time");

  // 4. The task facet.
  if (scheduleNamed || placed ||
      namesAny(change, {"status", "done", "rank", "deadline", "repeat"})) {
    const auto taskIt = record.find("task");
    Json task = taskIt != record.end() && taskIt->is_object() ? *taskIt : Json::object();
    if (placed) task["inbox"] = false;
    const bool done = hasValue(view, "done");
    const std::string status = text(view, "status");
    task["status"] = done ? "done" : (status == "doing" || status == "waiting") ? status : "todo";
    task["done"] = done ? view.at("done") : Json(nullptr);
    carry(task, view, "rank");
    carry(task, view, "deadline");
    carry(task, view, "repeat");
    carry(task, view, "duration");
    if (scheduleNamed) {
      if (hasDay && !hasTime) {
        task["day"] = view.at("day");
      } else {
        task.erase("day");
      }
      if (hasDay) task["someday"] = false;
      // The evening mark survives only when it equals the new day, and it is dropped when the day
      // is removed.
      if (!hasDay || !task.contains("evening") || task.at("evening") != view.at("day")) {
        task.erase("evening");
      }
    }
    patch["task"] = std::move(task);
  }

  // 5. The time facet.
  if (scheduleNamed) {
    if (hasDay && hasTime) {
      // Copying the existing facet keeps fields such as calendar; a new facet gets source "zarn".
      Json facet = time != nullptr ? *time : Json{{"source", "zarn"}};
      const std::string start = text(view, "day") + "T" + text(view, "time") + ":00";
      // The default length is 30 minutes. A view duration of 1 or more wins, truncated to whole
      // minutes (90 turns 09:00 into 09:00–10:30). Otherwise a timed facet of a named calendar
      // keeps its own length.
      long long minutes = 30;
      const auto duration = view.find("duration");
      if (duration != view.end() && duration->is_number() && duration->get<double>() >= 1) {
        minutes = static_cast<long long>(duration->get<double>());
      } else if (time != nullptr && !text(*time, "calendar").empty() && isTimedFacet(*time)) {
        const std::optional<long long> length =
            minutesBetween(text(*time, "start"), text(*time, "end"));
        if (length && *length > 0) minutes = *length;
      }
      facet["start"] = start;
      facet["end"] = addMinutes(start, minutes);
      facet["allDay"] = false;
      patch["time"] = std::move(facet);
    } else {
      // Without both a day and a time the whole time facet goes; a day alone stays in task.day.
      patch["time"] = kernel::undefinedJson();
    }
  }

  // 6. The first reminder entry.
  if (namesAny(change, {"reminder", "fired", "snoozed", "accept"})) {
    const auto remindersIt = record.find("reminders");
    const Json entries = remindersIt != record.end() && remindersIt->is_array() ? *remindersIt
                                                                               : Json::array();
    const Json* first = entries.empty() ? nullptr : &entries.front();
    Json list = Json::array();
    if (hasValue(view, "reminder")) list.push_back(newFirstReminder(view, first));
    // Entries after the first are copied unchanged. Removing the reminder therefore moves the
    // second entry into first place.
    for (std::size_t i = 1; i < entries.size(); ++i) list.push_back(entries[i]);
    // An empty list removes the reminders facet.
    patch["reminders"] = list.empty() ? kernel::undefinedJson() : list;
  }

  // 7. Links, rebuilt from the view.
  if (namesAny(change, {"context", "project", "people", "about"})) {
    Json links = Json::object();
    const auto people = view.find("people");
    if (people != view.end() && people->is_array() && !people->empty()) links["people"] = *people;
    const std::string context = text(view, "context");
    // A project-typed context takes precedence over the view's project, and a place context
    // becomes the place link. Links not rebuilt here are dropped, as are empty people lists.
    if (idIsType(context, "project")) {
      links["project"] = context;
    } else if (hasValue(view, "project")) {
      links["project"] = view.at("project");
    }
    if (idIsType(context, "place")) links["place"] = context;
    if (hasValue(view, "about")) links["about"] = view.at("about");
    // Removes the links facet when nothing is left to link.
    patch["links"] = links.empty() ? kernel::undefinedJson() : links;
  }
  return patch;
}

}  // namespace nuvra::todos
