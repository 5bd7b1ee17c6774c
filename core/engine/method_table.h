// The table of engine methods by name. Each subsystem registers the methods it
// answers, so the engine facade stays one small dispatcher.
#ifndef NUVRA_ENGINE_METHOD_TABLE_H_
#define NUVRA_ENGINE_METHOD_TABLE_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"

namespace nuvra::engine {

class Engine;

using Method = std::function<Json(Engine&, const Json& params)>;
// A method that answers with the JSON text of its result: a large answer
// assembled from cached pieces never becomes one JSON value.
// The text is shared so a cached answer is copied only into the response.
using TextMethod = std::function<std::shared_ptr<const std::string>(Engine&, const Json& params)>;

class MethodTable {
 public:
  // Exactly one of the two is set.
  struct Entry {
    Method value;
    TextMethod text;
  };

  // Registering a name twice is a programming error and throws std::logic_error.
  void add(std::string name, Method method);
  void addText(std::string name, TextMethod method);
  const Entry* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  void insert(std::string name, Entry entry);

  std::map<std::string, Entry, std::less<>> methods_;
};

}  // namespace nuvra::engine

#endif  // NUVRA_ENGINE_METHOD_TABLE_H_
