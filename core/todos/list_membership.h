// Which todos belong to which list on a given day, and which of them a list
// shows: completed todos stay in their lists only on the day they were done.
#ifndef NUVRA_TODOS_LIST_MEMBERSHIP_H_
#define NUVRA_TODOS_LIST_MEMBERSHIP_H_

#include <string_view>

#include "core/todos/list_facts.h"
#include "core/todos/list_kinds.h"

namespace nuvra::todos {

// Whether `todo` belongs to `list` on `day`. Archived todos belong to none;
// done todos are members by the same rules as open ones.
bool isListMember(const TodoFacts& todo, const ListRef& list, std::string_view day);

// Whether `list` shows `todo` on `day`: a member that is open, or was done
// on that day; the Done list shows every member.
bool isShownInList(const TodoFacts& todo, const ListRef& list, std::string_view day);

// Whether the todo counts towards the list's open count: a member that is
// neither done nor archived. The Done list counts nothing.
bool countsInList(const TodoFacts& todo, const ListRef& list, std::string_view day);

// A counted todo makes the list overdue when its effective date is before `day`.
bool isOverdue(const TodoFacts& todo, std::string_view day);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_MEMBERSHIP_H_
