// The table of engine methods by name. Each subsystem registers the methods it
// answers, so the engine facade stays one small dispatcher.
#ifndef NUVRA_ENGINE_METHOD_TABLE_H_
#define NUVRA_ENGINE_METHOD_TABLE_H_

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::engine {

class Engine;

using Method = std::function<Json(Engine&, const Json& params)>;

class MethodTable {
 public:
  // Registering a name twice is a programming error and throws std::logic_error.
  void add(std::string name, Method method);
  const Method* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_METHOD_TABLE_H_
