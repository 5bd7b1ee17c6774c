/*
 * Writes list answers in three forms. The first is the whole text, built and cached on first use
 * by `ListAnswer::text`. The second is a delta against an earlier answer: `writeListDelta` matches
 * groups by key, and `appendRows` names unchanged rows as runs of places in the old group. The
 * third is a window of the first rows as drawn, chosen by `windowOf` from `drawnOrder`'s
 * parent-first walk. Rows are compared by the index entry they came from, or else by text, and
 * every form reads row text through `rowText`.
 */
#include "core/engine/list_answer.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "core/todos/todo_index.h"

namespace nuvra::engine {

std::string_view rowText(const AnswerRow& row) { return row.info != nullptr ? row.info->viewText() : row.text; }

namespace {

// Whether two rows write the same text. A row copied from the same todo
// index entry does (the entry's text is written once and never changes);
// any other pair is compared as text.
bool sameRow(const AnswerRow& old, const AnswerRow& row) {
  if (old.info != nullptr && old.info == row.info) return true;
  return rowText(old) == rowText(row);
}

// The group key is not compared, because writeListDelta pairs groups by key before calling this. A
// group is the same only when its head matches and its rows match pairwise in the same order.
bool sameGroup(const AnswerGroup& old, const AnswerGroup& group) {
  // The size check comes first, so the loop below can index both row lists with one counter.
  if (old.rows.size() != group.rows.size()) return false;
  if (old.head != group.head) return false;
  for (std::size_t i = 0; i < old.rows.size(); ++i) {
    if (!sameRow(old.rows[i], group.rows[i])) return false;
  }
  return true;
}

// The rows of `group`: runs of rows of `old` the reader holds, the rest in full.
void appendRows(std::string& out, const AnswerGroup& old, const AnswerGroup& group) {
  // Most rows keep their place, so the map is built only once a row is not found at the expected
  // place. An unchanged list never pays for the map.
  std::unordered_map<std::string_view, std::size_t> places;  // old rows by id, built on the first miss
  bool first = true;
  std::size_t runStart = 0;
  std::size_t runLength = 0;
  const auto separate = [&] {
    if (!first) out += ',';
    first = false;
  };
  const auto endRun = [&] {
    if (runLength == 0) return;
    separate();
    out += '[';
    out += std::to_string(runStart);
    out += ',';
    out += std::to_string(runLength);
    out += ']';
    runLength = 0;
  };
  std::size_t expected = 0;  // where the next row most likely was
  for (const AnswerRow& row : group.rows) {
    std::size_t at = old.rows.size();
    // The guess is checked first. Old rows a,b,c and new rows a,b,c are matched at 0, 1 and 2
    // without any lookup.
    if (expected < old.rows.size() && old.rows[expected].id == row.id) {
      at = expected;
    } else {
      if (places.empty()) {
        places.reserve(old.rows.size());
        for (std::size_t i = 0; i < old.rows.size(); ++i) places.emplace(old.rows[i].id, i);
      }
      const auto found = places.find(row.id);
      if (found != places.end()) at = found->second;
    }
    // `expected` moves past a row that was found even if its text changed. A single edited row
    // therefore does not push the rows after it onto the map.
    if (at < old.rows.size()) expected = at + 1;
    if (at < old.rows.size() && sameRow(old.rows[at], row)) {
      // A run grows only while the old places follow each other. For old a,b,c,d and new a,b,x,d,
      // the output is "[0,2],x,[3,1]": a and b extend one run, x is written in full, and d starts
      // a new run at 3.
      if (runLength > 0 && runStart + runLength == at) {
        ++runLength;
      } else {
        endRun();
        runStart = at;
        runLength = 1;
      }
      continue;
    }
    // A row that is new or changed is written in full. Any open run is closed first so that the
    // order of the parts matches the new rows.
    endRun();
    separate();
    out += rowText(row);
  }
  endRun();
}

// Writes a group in full. The closing "]}" ends the rows array and the group object that the head
// opened.
void appendGroup(std::string& out, const AnswerGroup& group) {
  out += group.head;
  for (std::size_t i = 0; i < group.rows.size(); ++i) {
    if (i > 0) out += ',';
    out += rowText(group.rows[i]);
  }
  out += "]}";
}

}  // namespace

// The text is built once. Changes to head, groups or tail after the first call do not appear in
// later results, because the cached string is returned as it is.
const std::string& ListAnswer::text() const {
  if (written_) return text_;
  // This is an estimate for reserve. It counts one comma per row and two bytes per group, which
  // never undercounts the separators and "]}" actually appended.
  std::size_t size = head.size() + tail.size() + 2 * groups.size();
  for (const AnswerGroup& group : groups) {
    size += group.head.size() + group.rows.size();
    for (const AnswerRow& row : group.rows) size += rowText(row).size();
  }
  text_.reserve(size);
  text_ = head;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) text_ += ',';
    appendGroup(text_, groups[i]);
  }
  text_ += tail;
  written_ = true;
  return text_;
}

// Each group of `next` becomes one element. A group whose key is absent from `base` is written in
// full. A group identical to its base group becomes that group's index in `base`. Any other group
// becomes its head followed by the rows delta from appendRows.
std::string writeListDelta(const ListAnswer& base, const ListAnswer& next) {
  std::unordered_map<std::string_view, std::size_t> baseGroups;
  // emplace keeps the first place of a repeated key, so a later base group with the same key is
  // never referred to.
  for (std::size_t i = 0; i < base.groups.size(); ++i) baseGroups.emplace(base.groups[i].key, i);
  std::string out = next.head;
  for (std::size_t i = 0; i < next.groups.size(); ++i) {
    const AnswerGroup& group = next.groups[i];
    if (i > 0) out += ',';
    const auto found = baseGroups.find(group.key);
    if (found == baseGroups.end()) {
      appendGroup(out, group);
      continue;
    }
    const AnswerGroup& old = base.groups[found->second];
    if (sameGroup(old, group)) {
      out += std::to_string(found->second);
      continue;
    }
    // Only the rows are written as a delta. The head is always written in full here, even when
    // only the rows changed.
    out += group.head;
    appendRows(out, old, group);
    out += "]}";
  }
  out += next.tail;
  return out;
}

// For example, take rows 0:B with parent A, 1:A with no parent and 2:C with parent A. The only
// root is 1, its children in answer order are 0 and 2, and the result is [1,0,2].
std::vector<std::size_t> drawnOrder(const AnswerGroup& group) {
  const std::size_t size = group.rows.size();
  std::unordered_map<std::string_view, std::size_t> places;
  places.reserve(size);
  for (std::size_t i = 0; i < size; ++i) places.emplace(group.rows[i].id, i);
  // Children as linked lists in answer order: first child, next sibling.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> firstChild(size, kNone);
  std::vector<std::size_t> lastChild(size, kNone);
  std::vector<std::size_t> nextSibling(size, kNone);
  std::vector<std::size_t> roots;
  for (std::size_t i = 0; i < size; ++i) {
    const AnswerRow& row = group.rows[i];
    // An empty parent, a parent equal to the row's own id, or a parent id not in the group makes
    // the row a root.
    const auto parent = row.parent.empty() || row.parent == row.id ? places.end() : places.find(row.parent);
    if (parent == places.end()) {
      roots.push_back(i);
      continue;
    }
    const std::size_t p = parent->second;
    // `lastChild` lets each child be linked in constant time, while the sibling chain keeps the
    // children in answer order.
    if (firstChild[p] == kNone) {
      firstChild[p] = i;
    } else {
      nextSibling[lastChild[p]] = i;
    }
    lastChild[p] = i;
  }
  std::vector<std::size_t> out;
  out.reserve(size);
  std::vector<bool> seen(size, false);
  std::vector<std::size_t> stack;
  // An explicit stack is used instead of recursion, so a long chain of subtasks does not deepen
  // the call stack.
  const auto walk = [&](std::size_t start) {
    stack.push_back(start);
    while (!stack.empty()) {
      const std::size_t at = stack.back();
      stack.pop_back();
      // The `seen` flag stops a walk that starts inside a parent cycle from going round that cycle
      // again.
      if (seen[at]) continue;
      seen[at] = true;
      out.push_back(at);
      // Children pushed last first, so the first child is walked next.
      std::vector<std::size_t> children;
      for (std::size_t child = firstChild[at]; child != kNone; child = nextSibling[child]) children.push_back(child);
      for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(*child);
    }
  };
  for (const std::size_t root : roots) walk(root);
  // Rows whose parents form a cycle are unreachable from any root. They are walked here in answer
  // order, after everything reached from the roots.
  for (std::size_t i = 0; i < size; ++i) {
    if (!seen[i]) walk(i);
  }
  return out;
}

ListAnswer windowOf(const ListAnswer& full, std::size_t rows) {
  ListAnswer out;
  out.head = full.head;
  out.groups.reserve(full.groups.size());
  std::size_t left = rows;
  bool partial = false;
  for (const AnswerGroup& group : full.groups) {
    AnswerGroup& placed = out.groups.emplace_back();
    placed.key = group.key;
    placed.head = group.head;
    // A group that fits inside the remaining budget is copied whole, and its row count is taken
    // from the budget.
    if (left >= group.rows.size()) {
      placed.rows = group.rows;
      left -= group.rows.size();
      continue;
    }
    partial = true;
    // Once the budget is used up, each later group keeps its key and head but no rows, and the
    // window is marked partial.
    if (left == 0) continue;
    std::vector<bool> kept(group.rows.size(), false);
    const std::vector<std::size_t> order = drawnOrder(group);
    // The first `left` entries of the drawn order are marked, and the copy loop then keeps them in
    // answer order. With left=2 and the order [1,0,2], rows 0 and 1 are kept in that order.
    for (std::size_t i = 0; i < left; ++i) kept[order[i]] = true;
    placed.rows.reserve(left);
    for (std::size_t i = 0; i < group.rows.size(); ++i) {
      if (kept[i]) placed.rows.push_back(group.rows[i]);
    }
    left = 0;
  }
  out.tail = full.tail;
  // `partial` is set only when some group had more rows than the remaining budget, so an empty
  // group never sets it.
  out.tail += partial ? ",\"partial\":true" : ",\"partial\":false";
  return out;
}

}  // namespace nuvra::engine
