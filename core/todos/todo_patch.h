// The todo patch: the one translation from a changed TodoView back to the
// fields of the item record, so every todo edit keeps the task, time,
// reminders and links facets consistent with each other.
#ifndef NUVRA_TODOS_TODO_PATCH_H_
#define NUVRA_TODOS_TODO_PATCH_H_

#include "core/kernel/json.h"

namespace nuvra::todos {

// The record patch for record `record` and the partial view `change`. A key
// that `change` holds counts as named even with a null or undefined value,
// which means "no value". In the result an undefined value removes the field
// (see kernel::undefinedJson); apply it with a shallow merge. Refuses a new
// schedule for an outside calendar's time with OpError forbidden.
Json todoPatch(const Json& record, const Json& change);

// `record` with `patch` merged over it (undefined values remove keys).
Json applyRecordPatch(const Json& record, const Json& patch);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_PATCH_H_
