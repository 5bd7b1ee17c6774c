// Settings for the web view's JavaScript engine (JavaScriptCore), which reads
// them from the environment of the web content process when it starts. The
// content process inherits the program's environment, so they are set before
// the first web view exists.
#ifndef NUVRA_HOST_SCRIPT_ENGINE_H_
#define NUVRA_HOST_SCRIPT_ENGINE_H_

#include <string_view>

namespace nuvra::host {

struct ScriptEngineSetting {
  std::string_view name;
  std::string_view value;
};

// WebAssembly stays in JavaScriptCore's interpreter and baseline compiler
// (BBQ); the optimising tier (OMG) is off. The page's engine is 2 MB of wasm
// compiled again on every start, and its work comes in bursts (open a vault,
// one change): optimising its large functions took the content process's
// CPU for seconds and made the first row appear three to five times later,
// while the baseline code is fast enough for every single call.
inline constexpr ScriptEngineSetting kScriptEngineSettings[] = {
    {"JSC_useOMGJIT", "false"},
};

// Puts the settings into this process's environment, leaving a variable that
// is already set as it is: whoever started the program (a developer, a
// test) may choose otherwise. Call it before any thread or web view starts.
void ApplyScriptEngineSettings();

}  // namespace nuvra::host

#endif  // NUVRA_HOST_SCRIPT_ENGINE_H_
