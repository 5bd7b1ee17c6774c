/*
 * Keeps engine methods in one ordered map from name to an entry holding either a JSON-value method
 * or a text method. Both add calls go through insert, which rejects a repeated name.
 */
#include "core/engine/method_table.h"

#include <stdexcept>
#include <utility>

namespace nuvra::engine {

void MethodTable::add(std::string name, Method method) { insert(std::move(name), Entry{std::move(method), {}}); }

void MethodTable::addText(std::string name, TextMethod method) {
  insert(std::move(name), Entry{{}, std::move(method)});
}

void MethodTable::insert(std::string name, Entry entry) {
  if (methods_.count(name) != 0) {
    throw std::logic_error("engine method " + name + " registered twice");
  }
  methods_.emplace(std::move(name), std::move(entry));
}

const MethodTable::Entry* MethodTable::find(std::string_view name) const {
  // The transparent comparator lets a string_view be looked up without building a string. An
  // unknown name gives null.
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::string> MethodTable::names() const {
  std::vector<std::string> out;
  out.reserve(methods_.size());
  for (const auto& entry : methods_) out.push_back(entry.first);
  return out;
}

}  // namespace nuvra::engine
