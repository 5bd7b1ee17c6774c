#include "core/engine/method_table.h"

#include <stdexcept>
#include <utility>

namespace nuvra::engine {

void MethodTable::add(std::string name, Method method) {
  if (methods_.count(name) != 0) {
    throw std::logic_error("engine method " + name + " registered twice");
  }
  methods_.emplace(std::move(name), std::move(method));
}

const Method* MethodTable::find(std::string_view name) const {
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
