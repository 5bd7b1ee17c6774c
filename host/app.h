// The desktop program: builds the shell from the fixed configuration, wires
// the commands, the navigation filter and the close request, and runs the
// reminder worker for the life of the window.
#ifndef NUVRA_HOST_APP_H_
#define NUVRA_HOST_APP_H_

#include <functional>
#include <memory>
#include <string>

#include "host/platform/shell.h"
#include "host/reminders/clock.h"
#include "host/reminders/notifier.h"
#include "host/reminders/reminders.h"
#include "host/reminders/worker.h"

namespace nuvra::host {

// What the program reports as it runs; the real-window test driver listens.
struct AppObserver {
  std::function<void(platform::Window&)> started;
  std::function<void(const std::string& command, const Json& args, const CommandResult&)> answered;
  std::function<void(const std::string& url)> navigation_refused;
  std::function<void(const platform::DownloadReport&)> downloaded;
};

// The page event that reports a finished download: 'nuvra-download' with
// the JSON text of {url, name, saved, path | message} as its detail.
std::string DownloadEventScript(const platform::DownloadReport& report);

class App {
 public:
  App();
  ~App();

  // Creates the shell and its window. Returns false with the cause in `error`,
  // or with `handed_over()` true when another instance runs and was asked to
  // raise its window instead. `automation` lets a WebDriver session drive the
  // window, in a build that offers it (see ShellConfig::automation).
  bool Start(std::string* error, AppObserver observer = {}, bool automation = false);
  bool handed_over() const { return handed_over_; }
  // Runs until the page closes the window; answers the exit status (1 when
  // the web view failed). Throws std::system_error when the reminder worker
  // cannot be started.
  int Run();
  platform::Shell& shell() { return *shell_; }

 private:
  reminders::Reminders reminders_;
  reminders::SystemClock clock_;
  std::unique_ptr<reminders::Notifier> notifier_;
  std::unique_ptr<reminders::ReminderWorker> worker_;
  std::unique_ptr<platform::Shell> shell_;
  AppObserver observer_;
  bool handed_over_ = false;
};

}  // namespace nuvra::host

#endif  // NUVRA_HOST_APP_H_
