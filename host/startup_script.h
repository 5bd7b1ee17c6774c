// Builds the scripts injected at document start into the program's own
// top-level pages: the host command bridge and the title bar.
#ifndef NUVRA_HOST_STARTUP_SCRIPT_H_
#define NUVRA_HOST_STARTUP_SCRIPT_H_

#include <string>
#include <string_view>

namespace nuvra::host {

// The bridge script that defines window.__NUVRA_HOST__ in the page's world.
std::string_view BridgeScript();

// The bridge's channel script, for the shell's private bridge world: the only
// script that can post to the host's message handler.
std::string_view BridgeChannelScript();

// The title-bar script: an origin guard, the mount function, and its boot
// with `app_name` written as a JSON string. Throws std::runtime_error("static
// app name") when the name cannot be written as JSON.
std::string BuildTitlebarScript(std::string_view app_name);

// Defines window.__NUVRA_ABOUT__ = { version, dataFolder } (frozen, not
// writable) in the program's own top-level pages, so Settings can show them.
// Text that is not valid UTF-8 is written with replacement characters.
std::string BuildAboutScript(std::string_view version, std::string_view data_folder);

}  // namespace nuvra::host

#endif  // NUVRA_HOST_STARTUP_SCRIPT_H_
