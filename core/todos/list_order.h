// Ordering a shown list of todos: the indented tree a group displays, and the
// new rank keys for moving one todo a step, to an edge, or dropping several
// between two neighbours. Lists hold TodoViews in display order.
#ifndef NUVRA_TODOS_LIST_ORDER_H_
#define NUVRA_TODOS_LIST_ORDER_H_

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::todos {

struct TreeEntry {
  const Json* todo = nullptr;  // points into the input list
  int depth = 0;               // 0 for roots of this walk
  int childCount = 0;          // children in the input, shown or not
};

// A todo whose parent is in the input is placed under it, the others are
// roots. Pre-order: roots in input order, each followed by its children in
// input order. Children of a collapsed todo are left out.
std::vector<TreeEntry> flattenTree(const std::vector<Json>& todos,
                                   const std::function<bool(const Json&)>& collapsed);

// The new rank for moving `id` one step (`step` -1 up, +1 down); nothing
// when it is not in the list or already at that end.
std::optional<std::string> stepRank(const std::vector<Json>& list, const std::string& id,
                                    int step);

// The new rank for moving `id` to the top (`toTop`) or bottom; nothing when
// it is not in the list or already there.
std::optional<std::string> edgeRank(const std::vector<Json>& list, const std::string& id,
                                    bool toTop);

// New ranks for todos dropped, in the given order, between `above` and
// `below` (either may be absent). A single dropped todo already in the target
// group whose rank lies between the neighbours keeps its place (empty result).
std::vector<std::pair<std::string, std::string>> dropRanks(
    const std::vector<Json>& dropped, const std::optional<std::string>& above,
    const std::optional<std::string>& below, const std::function<bool(const Json&)>& inGroup);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_LIST_ORDER_H_
