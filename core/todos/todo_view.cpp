#include "core/todos/todo_view.h"

#include "core/kernel/ids.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record_memo.h"
#include "core/dates/calendar.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

// Returns a pointer into `object`, or null when `object` is not an object or has no such key.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Facets that are never copied whole; makeTodoView flattens the parts it needs.
bool isFacetKey(std::string_view key) {
  return key == "task" || key == "time" || key == "links" || key == "reminders" || key == "body";
}

// An absent key leaves `to` as it is, but a key present with a null value is copied as null.
void copyPresent(const Json& from, std::string_view key, Json& to) {
  const Json* value = member(from, key);
  if (value != nullptr) to[std::string(key)] = *value;
}

// Reads the date from the first 10 characters and the clock from characters 11 to 15 of the
// normalized instant. It returns days * 1440 + clock minutes, so two instants can be subtracted
// across midnight.
std::optional<long long> instantMinutes(std::string_view text) {
  const std::optional<std::string> instant = normalizeInstant(text);
  if (!instant) return std::nullopt;
  const std::optional<CivilDay> day = readDay(instant->substr(0, 10));
  if (!day) return std::nullopt;
  const long long days = daysFromCivil(day->year, day->month, day->day);
  const int clock = minutesOfTime(instant->substr(11, 5));
  // The code treats a negative clock as unreadable.
  if (clock < 0) return std::nullopt;
  return days * 1440 + clock;
}

}  // namespace

// The facet is timed only when allDay is not true and start is longer than a bare 10-character
// date. An allDay that is not a boolean is ignored.
bool isTimedFacet(const Json& time) {
  if (!time.is_object()) return false;
  const Json* allDay = member(time, "allDay");
  if (allDay != nullptr && allDay->is_boolean() && allDay->get<bool>()) return false;
  const Json* start = member(time, "start");
  return start != nullptr && start->is_string() && start->get_ref<const std::string&>().size() > 10;
}

// Example: from 2026-03-02T23:30:00 to 2026-03-03T00:15:00 the end is one day later: (d+1)*1440 +
// 15 - (d*1440 + 1410) = 45. The result is negative when end comes before start.
std::optional<long long> minutesBetween(std::string_view start, std::string_view end) {
  const std::optional<long long> a = instantMinutes(start);
  const std::optional<long long> b = instantMinutes(end);
  if (!a || !b) return std::nullopt;
  return *b - *a;
}

namespace {

// The task fields the view copies as they stand.
bool isTaskCopyKey(std::string_view key) {
  // The same keys that makeTodoView lifts from the task; the two lists must stay in step.
  for (std::string_view copied : {"done", "status", "rank", "parentTask", "someday", "evening", "area", "inbox",
                                  "available", "deadline", "repeat"}) {
    if (key == copied) return true;
  }
  return false;
}

}  // namespace

// The task's value wins whenever the task holds the key, even when it is null. Otherwise the
// record's own top-level field is used, which makeTodoView copies unchanged.
const Json* todoViewCopy(const Json& record, std::string_view key) {
  if (isTaskCopyKey(key)) {
    if (const Json* task = member(record, "task"); task != nullptr && task->is_object()) {
      if (const Json* value = member(*task, key); value != nullptr) return value;
    }
  }
  // For a facet key the record's member would be the facet itself, which the view never holds.
  if (isFacetKey(key)) return nullptr;
  return member(record, key);
}

// Order matters: the record's own fields are copied first. Every later step overwrites a field of
// the same name, so a top-level "day" or "duration" gives way to the derived one.
TodoView makeTodoView(const Json& record, const std::string* notes) {
  TodoView view = Json::object();
  const std::string id = record.value("id", std::string());
  for (const auto& [key, value] : record.items()) {
    if (isFacetKey(key)) continue;
    if (key == "type") {
      view["type"] = "todo";
    } else if (key == "title") {
      view["title"] = nullptr;
    } else if (key == "slug") {
      view["slug"] = kernel::idSuffix(id);
    } else {
      view[key] = value;
    }
  }
  // Set again after the loop so that records lacking type, slug or title still get them. For
  // example, id "item:abc" gives slug "abc" and the title moves to text.
  view["type"] = "todo";
  view["slug"] = kernel::idSuffix(id);
  view["title"] = nullptr;
  const Json* title = member(record, "title");
  // A missing or non-string title gives an empty text.
  view["text"] = title != nullptr && title->is_string() ? *title : Json("");

  // A missing or non-object task is read as this empty object, so every lookup on it finds
  // nothing.
  static const Json kEmpty = Json::object();
  const Json* taskField = member(record, "task");
  const Json& task = taskField != nullptr && taskField->is_object() ? *taskField : kEmpty;
  for (std::string_view key : {"done", "status", "rank", "parentTask", "someday", "evening", "area",
                               "inbox", "available", "deadline", "repeat"}) {
    copyPresent(task, key, view);
  }

  const Json* time = member(record, "time");
  const bool hasTime = time != nullptr && time->is_object();
  const bool timed = hasTime && isTimedFacet(*time);
  std::string start;
  // When there is a time facet, it alone decides the day, even over the task's own day. A start
  // shorter than 10 characters gives no day at all.
  if (hasTime) {
    const Json* startField = member(*time, "start");
    if (startField != nullptr && startField->is_string()) start = startField->get<std::string>();
    if (start.size() >= 10) view["day"] = start.substr(0, 10);
  } else {
    copyPresent(task, "day", view);
  }
  // For example, "2026-03-02T09:30:00" gives time "09:30". This happens only for a timed facet.
  if (timed && start.size() >= 16) view["time"] = start.substr(11, 5);
  // A duration appears only when the task holds a non-null one. For a timed facet with a readable
  // end, the block's length replaces the stored value (30 stored, 45 shown). An all-day facet
  // keeps the stored value.
  if (const Json* duration = member(task, "duration"); duration != nullptr && !duration->is_null()) {
    std::optional<long long> minutes;
    if (timed) {
      const Json* end = member(*time, "end");
      if (end != nullptr && end->is_string()) minutes = minutesBetween(start, end->get<std::string>());
    }
    view["duration"] = minutes ? Json(*minutes) : *duration;
  }

  const Json* links = member(record, "links");
  if (links != nullptr && links->is_object()) {
    copyPresent(*links, "project", view);
    const Json* place = member(*links, "place");
    const Json* project = member(*links, "project");
    // A null place falls through to the project, and the project is used even when it is null.
    if (place != nullptr && !place->is_null()) {
      view["context"] = *place;
    } else if (project != nullptr) {
      view["context"] = *project;
    }
    const Json* people = member(*links, "people");
    // People are always an array, empty when links or their people are missing or not an array.
    view["people"] = people != nullptr && people->is_array() ? *people : Json::array();
    copyPresent(*links, "about", view);
  } else {
    view["people"] = Json::array();
  }

  const Json* reminders = member(record, "reminders");
  // Only the first reminder is shown, and only when it is an object. It shows "at" if present,
  // else "offset"; fired, snoozed and accept move to the top of the view.
  if (reminders != nullptr && reminders->is_array() && !reminders->empty() &&
      reminders->front().is_object()) {
    const Json& first = reminders->front();
    Json reminder = Json::object();
    if (const Json* at = member(first, "at"); at != nullptr) {
      reminder["at"] = *at;
    } else {
      copyPresent(first, "offset", reminder);
    }
    view["reminder"] = std::move(reminder);
    copyPresent(first, "fired", view);
    copyPresent(first, "snoozed", view);
    copyPresent(first, "accept", view);
  }
  // Notes are added only when the caller passes them.
  if (notes != nullptr) view["notes"] = *notes;
  return view;
}

namespace {

kernel::RecordMemo::Table& viewTable() {
  thread_local kernel::RecordMemo::Table& table = kernel::recordMemo().table("todos:view");
  return table;
}

}  // namespace

TodoViewPtr cachedTodoView(const kernel::RecordPtr& record) {
  // The factory runs only when the table has no view for this record pointer.
  return viewTable().get<TodoView>(
      record, [&record] { return std::make_shared<const TodoView>(makeTodoView(*record)); });
}

const std::vector<TodoViewPtr>& allTodoViews(const kernel::State& state) {
  // Memoised on the state, so later calls return the same vector without rebuilding it. Records
  // with a task facet that isTodoRecord rejects get no view.
  return state.memo<std::vector<TodoViewPtr>>("todos:views", [&state] {
    std::vector<TodoViewPtr> views;
    const kernel::RecordList& records = kernel::recordsWithFacet(state, "task");
    views.reserve(records.size());
    for (const kernel::RecordPtr& record : records) {
      if (isTodoRecord(record.get())) views.push_back(cachedTodoView(record));
    }
    // The table is swept once per build, given the state's record count.
    viewTable().sweep(state.recs().size());
    return views;
  });
}

std::optional<TodoView> todoView(const kernel::State& state, std::string_view id) {
  const kernel::RecordPtr record = findTodo(state, id);
  if (!record) return std::nullopt;
  // Builds a fresh view each call rather than reading the memo table.
  return makeTodoView(*record);
}

}  // namespace nuvra::todos
