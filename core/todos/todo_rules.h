// The bounds and invariants of a todo's stored fields. Operations that write
// a todo check it here; the vault runs the whole-set form when it loads.
#ifndef NUVRA_TODOS_TODO_RULES_H_
#define NUVRA_TODOS_TODO_RULES_H_

#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"

namespace nuvra::todos {

// Throws an `invalid` OpError (with the field where one applies) when a todo
// record breaks a bound of its title or task facet, e.g. "status done must
// match done", "Enter a real date", "Each tag should appear once",
// "Duplicate checklist step", "Duplicate prerequisite". Records that are no
// todos pass.
void validateTodo(const Json& record);

// validateTodo on every record, then the subtask and prerequisite checks.
void checkTodoRecords(const std::vector<const Json*>& records);
void checkTodoRecords(const kernel::State& state);

// Records that `state` passed checkTodoRecords, without running it: for a
// state built from a document that passed the record-list form (an opened
// vault), so that the first state derived from it checks only its changes
// (once the state's todo index is built, as the first list after an open
// builds it).
void markTodoChecksPassed(const kernel::State& state);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_RULES_H_
