#include "host/startup_script.h"

#include <stdexcept>

#include "core/kernel/json.h"

namespace nuvra::host {
namespace generated {
extern const char kBridgeScript[];
extern const char kBridgeChannelScript[];
extern const char kTitlebarScript[];
}  // namespace generated

namespace {

// Runs the rest only in the top-level document of an embedded-file page
// (yoxa://localhost; an http(s) page named yoxa.localhost may come from any
// local server).
constexpr char kPrologue[] =
    "(() => {\n"
    "if (window.top !== window) return;\n"
    "const nuvraPage = window.location;\n"
    "if (nuvraPage.protocol !== 'yoxa:' || nuvraPage.hostname !== 'localhost') return;\n";

constexpr char kBootRule[] =
    "if (document.readyState === 'loading') {\n"
    "  document.addEventListener('DOMContentLoaded', boot, { once: true });\n"
    "} else {\n"
    "  boot();\n"
    "}\n"
    "})();\n";

}  // namespace

std::string_view BridgeScript() { return generated::kBridgeScript; }

std::string_view BridgeChannelScript() { return generated::kBridgeChannelScript; }

std::string BuildTitlebarScript(std::string_view app_name) {
  std::string name;
  try {
    name = Json(std::string(app_name)).dump();
  } catch (const std::exception&) {
    throw std::runtime_error("static app name");
  }
  std::string script = kPrologue;
  script += generated::kTitlebarScript;
  script += "\nconst boot = () => mountNuvraTitlebar({ appName: " + name +
            ", invoke: nuvraHostWindowInvoke });\n";
  script += kBootRule;
  return script;
}

}  // namespace nuvra::host
