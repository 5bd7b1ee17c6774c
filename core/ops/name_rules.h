// The naming rules of items, pages and folders: normalised names, length
// limits and free names when a page name is already taken.
#ifndef NUVRA_OPS_NAME_RULES_H_
#define NUVRA_OPS_NAME_RULES_H_

#include <string>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/registry.h"
#include "core/kernel/state.h"

namespace nuvra::ops {

// The normalised name; empty fails with "Name can't be empty" (field title).
std::string itemName(const Json& title);

// The normalised page name, checked for length and against the other pages
// and notes of `folderId` (empty: the top level). `selfId` does not count.
// A taken name fails with duplicate-title and a free name as the hint.
std::string pageName(const kernel::State& state, const kernel::Registry& registry,
                     const Json& title, std::string_view selfId, const std::string& folderId);

}  // namespace nuvra::ops

#endif  // NUVRA_OPS_NAME_RULES_H_
