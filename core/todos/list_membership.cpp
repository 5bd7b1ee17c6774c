#include "core/todos/list_membership.h"

namespace nuvra::todos {
namespace {

// An empty date is neither later nor not-later, so a missing field fails both tests.
bool laterThan(const std::string& date, std::string_view day) { return !date.empty() && date > day; }
bool notLaterThan(const std::string& date, std::string_view day) { return !date.empty() && date <= day; }

}  // namespace

bool isListMember(const TodoFacts& todo, const ListRef& list, std::string_view day) {
  if (todo.archived) return false;
  switch (list.kind) {
    case ListKind::kAll:
      return true;
    case ListKind::kInbox:
    case ListKind::kAnytime:
      return !todo.someday && todo.day.empty();
    case ListKind::kSomeday:
      return todo.someday;
    case ListKind::kEvening:
      return !todo.someday && todo.evening == day && todo.day == day &&
             (todo.available.empty() || todo.available <= day || notLaterThan(todo.deadline, day));
    case ListKind::kToday:
      return notLaterThan(todo.deadline, day) ||
             (!todo.someday && !laterThan(todo.available, day) && notLaterThan(todo.day, day));
    case ListKind::kUpcoming:
      // Upcoming takes future availability or a future planned day; a future deadline counts only
      // when no day is set.
      return !todo.someday && (laterThan(todo.available, day) || laterThan(todo.day, day) ||
                               (todo.day.empty() && laterThan(todo.deadline, day)));
    case ListKind::kDone:
      return todo.isDone();
    case ListKind::kProject:
      return !todo.project.empty() && todo.project == list.record;
    case ListKind::kPlace:
      return !todo.place.empty() && todo.place == list.record;
  }
  return false;
}

bool isShownInList(const TodoFacts& todo, const ListRef& list, std::string_view day) {
  if (!isListMember(todo, list, day)) return false;
  return list.kind == ListKind::kDone || !todo.isDone() || todo.doneDay == day;
}

bool countsInList(const TodoFacts& todo, const ListRef& list, std::string_view day) {
  return list.kind != ListKind::kDone && !todo.isDone() && isListMember(todo, list, day);
}

bool isOverdue(const TodoFacts& todo, std::string_view day) {
  const std::string date = effectiveDate(todo);
  return !date.empty() && date < day;
}

}  // namespace nuvra::todos
