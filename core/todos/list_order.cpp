#include "core/todos/list_order.h"

#include <unordered_map>
#include <unordered_set>

#include "core/kernel/record.h"
#include "core/todos/hierarchy.h"
#include "core/todos/rank.h"

namespace nuvra::todos {
namespace {

std::string idOf(const Json& todo) { return kernel::stringField(todo, "id"); }

// The view borrows the optional's string, so the optional must outlive the bound; here the
// arguments are temporaries that last until the end of the full expression that contains the rank
// call.
std::optional<std::string_view> asBound(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return std::string_view(*value);
}

// A linear scan that returns the first match, or -1 when absent; duplicate ids resolve to the
// earliest.
long indexOf(const std::vector<Json>& list, const std::string& id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (idOf(list[i]) == id) return static_cast<long>(i);
  }
  return -1;
}

// Out-of-range indices yield nothing, which gives stepRank and edgeRank an open end beyond the
// first or last item.
std::optional<std::string> rankAt(const std::vector<Json>& list, long i) {
  if (i < 0 || i >= static_cast<long>(list.size())) return std::nullopt;
  return viewRank(list[static_cast<std::size_t>(i)]);
}

}  // namespace

std::vector<TreeEntry> flattenTree(const std::vector<Json>& todos,
                                   const std::function<bool(const Json&)>& collapsed) {
  std::unordered_map<std::string, std::size_t> position;
  // emplace keeps the first position for a duplicate id.
  for (std::size_t i = 0; i < todos.size(); ++i) position.emplace(idOf(todos[i]), i);
  std::vector<std::vector<std::size_t>> kids(todos.size());
  std::vector<std::size_t> roots;
  for (std::size_t i = 0; i < todos.size(); ++i) {
    const auto parent = position.find(kernel::stringField(todos[i], "parentTask"));
    if (parent != position.end() && parent->second != i) {
      kids[parent->second].push_back(i);
    } else {
      roots.push_back(i);
    }
  }
  // Todos whose parent links loop among themselves reach no root; the first
  // of each loop is shown as a root rather than lost.
  std::vector<bool> reached(todos.size(), false);
  // An iterative walk that marks every descendant; the reached check stops it from circling a loop
  // forever.
  const auto reach = [&](std::size_t from) {
    std::vector<std::size_t> pending{from};
    while (!pending.empty()) {
      const std::size_t i = pending.back();
      pending.pop_back();
      if (reached[i]) continue;
      reached[i] = true;
      for (std::size_t kid : kids[i]) pending.push_back(kid);
    }
  };
  for (std::size_t root : roots) reach(root);
  for (std::size_t i = 0; i < todos.size(); ++i) {
    if (!reached[i]) {
      roots.push_back(i);
      reach(i);
    }
  }
  std::vector<TreeEntry> out;
  std::vector<bool> placed(todos.size(), false);
  // Explicit stack of (index, depth), children pushed in reverse.
  std::vector<std::pair<std::size_t, int>> stack;
  for (std::size_t root : roots) {
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      const auto [i, depth] = stack.back();
      stack.pop_back();
      if (placed[i]) continue;
      placed[i] = true;
      out.push_back({&todos[i], depth, static_cast<int>(kids[i].size())});
      if (collapsed && collapsed(todos[i])) continue;
      // Children are pushed in reverse so they pop off in input order.
      for (auto it = kids[i].rbegin(); it != kids[i].rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
  }
  return out;
}

std::optional<std::string> stepRank(const std::vector<Json>& list, const std::string& id,
                                    int step) {
  const long r = indexOf(list, id);
  // Only unit steps are accepted; any other step gives nothing.
  if (r < 0 || (step != -1 && step != 1)) return std::nullopt;
  const long i = r + step;
  if (i < 0 || i >= static_cast<long>(list.size())) return std::nullopt;
  const long lower = step < 0 ? i - 1 : i;
  const long upper = step < 0 ? i : i + 1;
  return rankBetween(asBound(rankAt(list, lower)), asBound(rankAt(list, upper)));
}

std::optional<std::string> edgeRank(const std::vector<Json>& list, const std::string& id,
                                    bool toTop) {
  const long r = indexOf(list, id);
  if (r < 0) return std::nullopt;
  const long last = static_cast<long>(list.size()) - 1;
  if ((toTop && r == 0) || (!toTop && r == last)) return std::nullopt;
  if (toTop) return rankBetween(std::nullopt, asBound(rankAt(list, 0)));
  return rankBetween(asBound(rankAt(list, last)), std::nullopt);
}

std::vector<std::pair<std::string, std::string>> dropRanks(
    const std::vector<Json>& dropped, const std::optional<std::string>& above,
    const std::optional<std::string>& below, const std::function<bool(const Json&)>& inGroup) {
  std::vector<std::pair<std::string, std::string>> out;
  if (dropped.empty()) return out;
  if (dropped.size() == 1 && inGroup && inGroup(dropped.front())) {
    const std::string rank = viewRank(dropped.front());
    if ((!above || *above < rank) && (!below || rank < *below)) return out;
  }
  const std::vector<std::string> keys =
      rankNBetween(asBound(above), asBound(below), static_cast<long>(dropped.size()));
  for (std::size_t i = 0; i < dropped.size(); ++i) out.emplace_back(idOf(dropped[i]), keys[i]);
  return out;
}

}  // namespace nuvra::todos
