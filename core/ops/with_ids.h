// Filling identifier arguments that a caller left out with fresh ones.
#ifndef NUVRA_OPS_WITH_IDS_H_
#define NUVRA_OPS_WITH_IDS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::ops {

// The record prefix an operation gives its new `id` ("todo:" for todo.add),
// or empty when the operation is not in the table.
std::string idPrefixFor(std::string_view op);

// `args` with each absent name in `idNames` filled: `id` by the operation's
// prefix (page.create: the `type` argument), `boundFolderId` only for a place
// or project, `nextId` as a todo, `newId` as an invoice, anything else bare.
// `freshId` returns a new suffix on each call.
Json withIds(std::string_view op, const std::vector<std::string>& idNames, const Json& args,
             const std::function<std::string()>& freshId);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_WITH_IDS_H_
