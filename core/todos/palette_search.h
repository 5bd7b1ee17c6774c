// What the command palette finds by a typed text: the fixed views, saved
// views, areas, projects and their headings, todos (with their notes and
// checklist once something is typed) and tags in use, ranked by how the title
// meets the text.
#ifndef NUVRA_TODOS_PALETTE_SEARCH_H_
#define NUVRA_TODOS_PALETTE_SEARCH_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/kernel/state.h"

namespace nuvra::todos {

inline constexpr std::size_t kPaletteLimit = 50;
inline constexpr std::size_t kPaletteQueryLength = 200;

struct PaletteEntry {
  // "View", "Saved view", "Area", "Project", "Heading", "Task", "Completed task", "Tag".
  std::string kind;
  std::string key;
  std::string title;
  std::string detail;  // empty when none
  std::string route;   // empty when none
};

// The entries for `text`. With text (trimmed, its first 200 characters
// folded and split into words), an entry matches when every word occurs in
// its folded title, detail or text (notes and checklist, todos only), done
// todos included; matches rank by the title (equal, starts with, contains,
// else), then title, then key. Without text, every candidate in its own
// order, open todos only. At most 50. Cached per state and text.
const std::vector<PaletteEntry>& paletteSearch(const kernel::State& state, const std::string& text);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_PALETTE_SEARCH_H_
