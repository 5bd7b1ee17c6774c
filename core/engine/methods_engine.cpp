// Methods about the engine itself.
#include "core/engine/engine.h"
#include "core/engine/method_modules.h"

namespace nuvra::engine {

// Registers two methods: engine.version answers a fixed name and kEngineVersion, and
// engine.methods lists the names registered in the engine's table.
void registerEngineMethods(MethodTable& table) {
  table.add("engine.version", [](Engine&, const Json&) {
    Json result = Json::object();
    result["name"] = "Yoxa Todo";
    result["version"] = kEngineVersion;
    return result;
  });
  table.add("engine.methods", [](Engine& engine, const Json&) {
    return Json(engine.methods().names());
  });
}

}  // namespace nuvra::engine
