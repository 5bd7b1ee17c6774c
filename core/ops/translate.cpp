#include "core/ops/translate.h"

#include <cmath>

#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

using kernel::hasFacet;
using kernel::RecordPtr;
using kernel::stringField;

// Gives nullptr for a non-object, a missing key and an explicit null alike, so every caller treats
// null as absent.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string stringArg(const Json& args, const char* key) {
  const Json* value = member(args, key);
  // A value of any other type gives an empty string, not an error.
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// A JavaScript truthy test for an argument value.
bool truthy(const Json* value) {
  if (value == nullptr) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_string()) return !value->get_ref<const std::string&>().empty();
  // 0 and NaN are false; arrays and objects, even empty ones, fall through to true.
  if (value->is_number()) {
    const double d = value->get<double>();
    return d != 0 && !std::isnan(d);
  }
  return true;
}

// Maps false, 0 and the empty string to null, so these values clear a field.
Json valueOrNull(const Json* value) { return truthy(value) ? *value : Json(nullptr); }

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  // All-whitespace or empty text gives an empty string.
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return text.substr(first, last - first + 1);
}

bool isItemSubject(const RecordPtr& record) {
  // A null record is not an item subject, so calls on an unknown id pass through untranslated.
  return record && (hasFacet(*record, "task") || hasFacet(*record, "time") ||
                    hasFacet(*record, "body") || hasFacet(*record, "reminders"));
}

// Day, clock time and duration of an item as the property editors see them.
struct Planning {
  std::string day;
  std::string clock;
  std::optional<Json> duration;
};

// Day comes from task.day, else from the first 10 characters of time.start. The clock is the HH:MM
// part of start unless the event is all-day. Duration is task.duration if set, else end minus
// start in minutes, e.g. start at 09:30 and end at 11:00 on the same day give 90.
Planning planningOf(const Json& item) {
  Planning out;
  const Json* task = member(item, "task");
  const Json* time = member(item, "time");
  const std::string start = time != nullptr ? stringField(*time, "start") : "";
  const std::string end = time != nullptr ? stringField(*time, "end") : "";
  out.day = task != nullptr ? stringField(*task, "day") : "";
  if (out.day.empty() && !start.empty()) out.day = start.substr(0, 10);
  const Json* allDay = time != nullptr ? member(*time, "allDay") : nullptr;
  // Needs at least 16 characters, so a start holding only a date gives no clock.
  if (time != nullptr && !truthy(allDay) && start.size() >= 16) out.clock = start.substr(11, 5);
  if (const Json* duration = task != nullptr ? member(*task, "duration") : nullptr) {
    out.duration = *duration;
  } else if (start.size() >= 16 && end.size() >= 16) {
    const auto minutes = [](const std::string& ts) {
      // Minutes since the epoch day of a local timestamp; calendar-free
      // except for the day count, which uses the civil-from-days inverse.
      const int y = std::stoi(ts.substr(0, 4));
      const unsigned m = static_cast<unsigned>(std::stoi(ts.substr(5, 2)));
      const unsigned d = static_cast<unsigned>(std::stoi(ts.substr(8, 2)));
      // Counting years from March puts the leap day at the end of the year, so the month-to-day
      // formula below needs no leap test.
      const int yy = y - (m <= 2);
      const int era = (yy >= 0 ? yy : yy - 399) / 400;
      const unsigned yoe = static_cast<unsigned>(yy - era * 400);
      const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
      const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
      // Shifts the count so day 0 is the epoch day; both timestamps use the same shift, so only
      // their difference matters.
      const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
      const int hh = std::stoi(ts.substr(11, 2));
      const int mm = std::stoi(ts.substr(14, 2));
      const int ss = ts.size() >= 19 ? std::stoi(ts.substr(17, 2)) : 0;
      // Seconds add a fraction of a minute; llround then rounds the difference to whole minutes.
      return static_cast<double>(days) * 1440 + hh * 60 + mm + ss / 60.0;
    };
    // stoi throws on non-digits, and the catch leaves duration unset instead of failing the call.
    try {
      out.duration = Json(static_cast<std::int64_t>(std::llround(minutes(end) - minutes(start))));
    } catch (const std::exception&) {
      // A malformed timestamp gives no duration.
    }
  }
  return out;
}

Json object(std::initializer_list<std::pair<const char*, Json>> fields) {
  Json out = Json::object();
  for (const auto& [key, value] : fields) out[key] = value;
  return out;
}

std::vector<OpCall> translatePropSet(const kernel::State& state, const Json& args,
                                     const std::string& id, const Json& item) {
  const std::string key = stringArg(args, "key");
  const Json* value = member(args, "value");
  const Json* time = member(item, "time");
  // Only these four keys are refused on a time facet from another source; other keys on such
  // events still translate normally.
  if (time != nullptr && stringField(*time, "source") != "zarn" &&
      (key == "title" || key == "location" || key == "start" || key == "end")) {
    throw OpError(ErrorCode::kForbidden, "Events are read-only. Edit them in Google Calendar.",
                  key);
  }
  const Planning plan = planningOf(item);
  if (key == "text") {
    // A missing text value is sent on as null.
    return {{"todo.edit", object({{"id", id}, {"text", value ? *value : Json(nullptr)}})}};
  }
  if (key == "day") {
    // Clearing the day unplans the item instead of storing an empty day.
    if (!truthy(value)) return {{"todo.unplan", object({{"id", id}})}};
    Json call = object({{"id", id}, {"day", *value},
                        {"time", plan.clock.empty() ? Json(nullptr) : Json(plan.clock)}});
    if (plan.duration) call["duration"] = *plan.duration;
    return {{"todo.plan", call}};
  }
  if (key == "time") {
    // Without a day from the task or from time.start the call fails with the field time, as the
    // failure test shows.
    if (plan.day.empty()) invalid("Set a day first", "time");
    Json call = object({{"id", id}, {"day", plan.day}, {"time", valueOrNull(value)}});
    if (plan.duration) call["duration"] = *plan.duration;
    return {{"todo.plan", call}};
  }
  if (key == "duration") {
    // With a clock the duration replans the timed slot; a string is parsed with stod, so "45"
    // becomes 45.
    if (!plan.clock.empty() && truthy(value)) {
      Json minutes = *value;
      if (value->is_string()) {
        try {
          minutes = std::stod(value->get<std::string>());
        } catch (const std::exception&) {
          invalid("Duration must be a number", "duration");
        }
      }
      return {{"todo.plan", object({{"id", id}, {"day", plan.day}, {"time", plan.clock},
                                    {"duration", minutes}})}};
    }
    // Without a clock the duration is stored on the task; a falsy value sends null.
    return {{"task.set", object({{"id", id}, {"duration", valueOrNull(value)}})}};
  }
  if (key == "deadline" || key == "repeat") {
    return {{"task.set", object({{"id", id}, {key.c_str(), valueOrNull(value)}})}};
  }
  if (key == "context") {
    return {{"link.set", object({{"id", id}, {"context", valueOrNull(value)}})}};
  }
  if (key == "people" || key == "about" || key == "event") {
    // An event link is stored under the about key.
    const char* link = key == "event" ? "about" : key.c_str();
    return {{"link.set", object({{"id", id}, {"links", object({{link, valueOrNull(value)}})}})}};
  }
  if (key == "notes") {
    const std::string text = value != nullptr && value->is_string() ? value->get<std::string>() : "";
    const bool hasBody = hasFacet(item, "body");
    // Text and an existing body: just replace the body.
    if (!text.empty() && hasBody) return {{"body.set", object({{"id", id}, {"body", text}})}};
    if (!text.empty()) {
      const RecordPtr inbox = kernel::folderByRole(state, "inbox");
      // The new body facet goes into the folder with the inbox role, or null when no such folder
      // exists.
      const Json folder = inbox ? Json(stringField(*inbox, "id")) : Json(nullptr);
      return {{"item.addFacet", object({{"id", id}, {"facet", "body"},
                                        {"value", object({{"folder", folder}})}, {"body", text}})}};
    }
    // Empty text removes an existing body; with no body there is nothing to do, so no calls are
    // returned.
    if (hasBody) return {{"item.removeFacet", object({{"id", id}, {"facet", "body"}})}};
    return {};
  }
  // Any other key passes on as the same prop.set call.
  return {{"prop.set", args}};
}

std::vector<OpCall> translateLink(const std::string& op, const Json& args, const std::string& id,
                                  const Json& item) {
  // Any op other than link counts as unlinking.
  const bool linking = op == "link";
  const std::string rel = stringArg(args, "rel");
  const Json* to = member(args, "to");
  const Json target = to != nullptr ? *to : Json(nullptr);
  const Json* links = member(item, "links");
  if (rel == "context") {
    return {{"link.set", object({{"id", id}, {"context", linking ? target : Json(nullptr)}})}};
  }
  if (rel == "people") {
    Json people = Json::array();
    // Starts from the current people list, or an empty one when it is missing or not an array.
    if (const Json* current = links ? member(*links, "people") : nullptr; current && current->is_array()) {
      people = *current;
    }
    Json list;
    if (linking) {
      list = people;
      // Linking appends the target without checking for duplicates.
      list.push_back(target);
    } else if (!target.is_null()) {
      list = Json::array();
      for (const Json& person : people) {
        if (person != target) list.push_back(person);
      }
    } else {
      // Unlinking with no target sends null, which clears the whole people list.
      list = nullptr;
    }
    return {{"link.set", object({{"id", id}, {"links", object({{"people", list}})}})}};
  }
  if (rel == "project" && linking && links != nullptr) {
    const std::string project = stringField(*links, "project");
    // Refused only when a different project is already linked and no place link is present.
    if (!project.empty() && Json(project) != target && member(*links, "place") == nullptr) {
      invalid("A todo has one project, and its context is another one. Change the context instead.",
              "project");
    }
  }
  if (rel == "about" || rel == "event" || rel == "project") {
    const char* key = rel == "event" ? "about" : rel.c_str();
    return {{"link.set",
             object({{"id", id}, {"links", object({{key, linking ? target : Json(nullptr)}})}})}};
  }
  // Any other rel passes on unchanged.
  return {{op, args}};
}

}  // namespace

std::vector<OpCall> translateCall(const kernel::State& state, const std::string& op,
                                  const Json& input) {
  // Non-object input is treated as no arguments.
  Json args = input.is_object() ? input : Json::object();
  for (const char* key : {"id", "from", "to", "todo", "eventId"}) {
    const Json* value = member(args, key);
    // A value that is already a record id is left alone; only the others go to resolveId.
    if (value == nullptr || !value->is_string() || state.record(value->get<std::string>())) continue;
    const std::string resolved = kernel::resolveId(state, value->get<std::string>());
    // An empty result means the id is unknown, so the original value is kept.
    if (!resolved.empty()) args[key] = resolved;
  }
  if (const Json* ids = member(args, "ids"); ids != nullptr && ids->is_array()) {
    Json mapped = Json::array();
    for (const Json& entry : *ids) {
      // Each string in ids is resolved on its own in the same way, and other entries are copied as
      // they are.
      if (entry.is_string() && !state.record(entry.get<std::string>())) {
        const std::string resolved = kernel::resolveId(state, entry.get<std::string>());
        mapped.push_back(resolved.empty() ? entry : Json(resolved));
      } else {
        mapped.push_back(entry);
      }
    }
    args["ids"] = mapped;
  }
  std::string subjectId;
  for (const char* key : {"id", "from", "todo"}) {
    subjectId = stringArg(args, key);
    if (!subjectId.empty()) break;
  }
  const RecordPtr subject = state.record(subjectId);
  const bool itemSubject = isItemSubject(subject);

  if (op == "reminder.fire" && member(args, "todo") != nullptr) {
    const std::string todo = stringArg(args, "todo");
    const Json* reminders = subject ? member(*subject, "reminders") : nullptr;
    const bool any = reminders != nullptr && reminders->is_array() && !reminders->empty();
    // An item with no reminders gives no calls, so firing it does nothing.
    if (itemSubject && !any) return {};
    std::string key;
    if (any) {
      for (const Json& entry : *reminders) {
        if (!truthy(member(entry, "handled"))) {
          key = stringField(entry, "key");
          break;
        }
      }
      // Prefers the first unhandled reminder's key, else the first reminder's key; with no
      // reminders at all the key falls back to r1.
      if (key.empty()) key = stringField(reminders->front(), "key");
    }
    Json call = args;
    call.erase("todo");
    call["id"] = todo;
    call["key"] = key.empty() ? "r1" : key;
    return {{"reminder.fire", call}};
  }

  // Contact fields are rewritten before the item check, so persons and orgs take this path
  // whatever their facets.
  if (op == "prop.set" && subject) {
    const std::string key = stringArg(args, "key");
    const std::string type = stringField(*subject, "type");
    if ((type == "person" || type == "org") &&
        (key == "email" || key == "phone" || key == "address")) {
      const Json* value = member(args, "value");
      // A non-string value is sent as an empty string; strings are trimmed first.
      const std::string text = value != nullptr && value->is_string() ? trim(value->get<std::string>()) : "";
      const char* list = key == "email" ? "emails" : key == "phone" ? "phones" : "addresses";
      return {{"people.field.set", object({{"id", subjectId}, {"list", list}, {"value", text}})}};
    }
  }

  // Calls on non-items and on unknown subjects keep their op and only gain the resolved ids.
  if (!itemSubject) return {{op, args}};
  if (op == "prop.set") return translatePropSet(state, args, subjectId, *subject);
  if (op == "link" || op == "unlink") return translateLink(op, args, subjectId, *subject);
  return {{op, args}};
}

}  // namespace nuvra::ops
