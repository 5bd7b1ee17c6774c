/*
 * Checks operation names and keeps definitions in a map ordered by name. Malformed or repeated
 * names are refused when they are registered, so lookups and listings need no checks of their own.
 */
#include "core/ops/op_registry.h"

#include <stdexcept>

namespace nuvra::ops {

bool isOpName(std::string_view name) {
  std::size_t words = 0;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    while (i < name.size() && name[i] != '.') {
      const char c = name[i];
      const bool lower = c >= 'a' && c <= 'z';
      const bool upper = c >= 'A' && c <= 'Z';
      if (!(lower || (words > 0 && upper))) return false;
      ++i;
    }
    // An empty word fails: an empty name, or a leading, trailing or doubled dot.
    if (i == start) return false;
    ++words;
    if (i == name.size()) break;
    ++i;
  }
  return words <= 3;
}

void OpRegistry::defineOp(OpDef def) {
  if (!isOpName(def.name)) throw std::logic_error("op " + def.name + " has a malformed name");
  if (defs_.count(def.name) > 0) throw std::logic_error("op " + def.name + " defined twice");
  std::string name = def.name;
  // The name is copied first because moving def also moves def.name.
  defs_.emplace(std::move(name), std::move(def));
}

const OpDef* OpRegistry::opDef(std::string_view name) const {
  const auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : &it->second;
}

std::vector<std::string> OpRegistry::names() const {
  std::vector<std::string> out;
  // The map is ordered, so names come out sorted.
  for (const auto& [name, def] : defs_) out.push_back(name);
  return out;
}

}  // namespace nuvra::ops
