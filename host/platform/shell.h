// The small desktop shell the host runs on: one window with a web view,
// embedded files served under a custom scheme, start-up scripts, a navigation
// filter, a command bridge and a close-request event. A platform provides it
// in its own folder (gtk/ for GTK 3 + WebKitGTK).
#ifndef NUVRA_HOST_PLATFORM_SHELL_H_
#define NUVRA_HOST_PLATFORM_SHELL_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/kernel/json.h"
#include "host/command_result.h"
#include "host/platform/origin_forms.h"
#include "host/reminders/notifier.h"
#include "host/window_frame.h"

namespace nuvra::host::platform {

struct WindowConfig {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

struct ShellConfig {
  std::string application_id;  // names the per-user data and cache folders
  std::string product_name;
  std::string scheme;          // served by ShellHooks::serve
  std::string start_url;
  WindowConfig window;
  // Injected at document start into every top-level page, in this order.
  std::vector<std::string> start_scripts;
  // Injected at document start into every top-level page in the shell's
  // private bridge world, the only world that can post bridge messages.
  std::vector<std::string> bridge_scripts;
  // Lets a WebDriver session (WebKitWebDriver) drive the window. Honoured
  // only by a shell compiled with YOXA_AUTOMATION, which only the test
  // program yoxa-todo-automation is; every other build ignores it.
  bool automation = false;
  // One instance per user session under `application_id`: a second start
  // asks the running one to raise its window and creates no shell.
  bool single_instance = false;
  // The window icon, by icon theme name (the installed hicolor icon).
  std::string icon_name;
  // The first line of what the program says when it cannot go on.
  std::string failure_message;
};

// A file the page handed to the system to save (a link with `download`).
// The shell saves it under a name of its own that never replaces a file.
struct DownloadReport {
  std::string url;      // the address the page downloaded (a blob: URL)
  std::string name;     // the file name the page suggested
  bool saved = false;
  std::string path;     // where it was written, when saved
  std::string message;  // why not, when not saved
};

struct SchemeResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // includes Content-Type
};

// The one window: its frame operations plus what the host needs to know
// about it and say to its page.
class Window : public WindowFrame {
 public:
  virtual const std::string& Label() const = 0;
  // The web view's current address, or the reason it cannot be read.
  virtual Caller DescribeCaller() const = 0;
  // Runs a script in the page; failures are ignored.
  virtual void RunScript(const std::string& script) = 0;
};

struct ShellHooks {
  // A request for `path` on `host` under the shell's scheme.
  std::function<SchemeResponse(std::string_view host, std::string_view path)> serve;
  std::function<bool(std::string_view url)> allow_navigation;
  // A bridge call; the shell has already read the caller from the window.
  std::function<void(Window& window, const std::string& command, const Json& args,
                     const Caller& caller, Reply reply)> on_command;
  // The system asked the window to close; the shell cancels that itself.
  std::function<void(Window& window)> on_close_request;
  // The window exists and its page is loading.
  std::function<void(Window& window)> on_started;
  // A download from the page ended, written or not.
  std::function<void(Window& window, const DownloadReport& report)> on_download;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the event loop until the window is destroyed. Answers the program's
  // exit status: 1 when the web view failed, else 0.
  virtual int Run() = 0;
  virtual Window& MainWindow() = 0;
};

// Creates the platform's shell and its window; returns null and sets `error`
// when the platform cannot start (no display, no web view). With
// `single_instance`, returns null, leaves `error` alone and sets
// `handed_over` when another instance runs and has been asked to raise its
// window.
std::unique_ptr<Shell> CreateShell(ShellConfig config, ShellHooks hooks, std::string* error,
                                   bool* handed_over = nullptr);

// The platform's desktop notification service.
std::unique_ptr<reminders::Notifier> CreateNotifier(const std::string& app_name);

}  // namespace nuvra::host::platform

#endif  // NUVRA_HOST_PLATFORM_SHELL_H_
