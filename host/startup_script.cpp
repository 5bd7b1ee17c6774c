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

std::string BuildAboutScript(std::string_view version, std::string_view data_folder) {
  Json about = Json::object();
  about["version"] = std::string(version);
  about["dataFolder"] = std::string(data_folder);
  // ASCII-only JSON: a path cannot close the script or carry a line separator.
  const std::string text = about.dump(-1, ' ', true, Json::error_handler_t::replace);
  std::string script = kPrologue;
  script += "Object.defineProperty(window, '__NUVRA_ABOUT__', { value: Object.freeze(" + text + ") });\n";
  script += "})();\n";
  return script;
}

}  // namespace nuvra::host
