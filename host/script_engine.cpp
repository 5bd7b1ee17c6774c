/*
 * Copies each kScriptEngineSettings entry into the process environment, keeping any variable
 * already set.
 */
#include "host/script_engine.h"

#include <cstdlib>
#include <string>

namespace nuvra::host {

void ApplyScriptEngineSettings() {
  for (const ScriptEngineSetting& setting : kScriptEngineSettings) {
    setenv(std::string(setting.name).c_str(), std::string(setting.value).c_str(), /*overwrite=*/0);
  }
}

}  // namespace nuvra::host
