/*
 * Builds the platform shell from fixed program settings and hooks, then runs it. Page commands go
 * through RouteCommand with a HostState over the reminders, clock and notifier. Each reply is
 * reported to the observer before it reaches the page. The reminder worker is made only once the
 * window has started, and the destructor drops it before the shell.
 */
#include "host/app.h"

#include <glib.h>

#include <utility>

#include "host/command_router.h"
#include "host/embedded_files.h"
#include "host/identity.h"
#include "host/local_origin.h"
#include "host/startup_script.h"

namespace nuvra::host {
namespace {

// The close request only dispatches this page event; the hook does not close the window itself.
constexpr char kCloseRequestScript[] = "window.dispatchEvent(new Event('nuvra-close-request'))";

// Only "localhost" serves the embedded files; every answer carries the policy.
platform::SchemeResponse Serve(std::string_view host, std::string_view path) {
  EmbeddedResponse file = host == "localhost" ? ServeEmbedded(path)
                                              : EmbeddedResponse{404, "text/plain; charset=utf-8", "Not found"};
  platform::SchemeResponse response;
  response.status = file.status;
  response.body = std::move(file.body);
  // nosniff stops the web view from treating a body as any type other than the Content-Type given.
  response.headers = {{"Content-Type", file.content_type},
                      {"Content-Security-Policy", std::string(ContentSecurityPolicy())},
                      {"X-Content-Type-Options", "nosniff"}};
  return response;
}

}  // namespace

std::string DownloadEventScript(const platform::DownloadReport& report) {
  Json detail = Json::object();
  detail["url"] = report.url;
  detail["name"] = report.name;
  detail["saved"] = report.saved;
  if (report.saved) {
    detail["path"] = report.path;
  } else {
    detail["message"] = report.message;
  }
  // The detail travels as JSON text inside a string literal, so nothing in a
  // file name or an error message can become script.
  constexpr auto kReplace = Json::error_handler_t::replace;
  // The inner dump gives JSON text, and dumping that text as a JSON string quotes and escapes it
  // again, so {"saved":true} becomes "{\"saved\":true}". Non-ASCII is escaped, and invalid UTF-8
  // is replaced instead of throwing.
  const std::string text = Json(detail.dump(-1, ' ', true, kReplace)).dump(-1, ' ', true, kReplace);
  return "window.dispatchEvent(new CustomEvent('nuvra-download', { detail: " + text + " }))";
}

App::App() = default;

App::~App() {
  // Resetting by hand stops the worker, which uses reminders_, clock_ and *notifier_, before the
  // shell, the opposite of the order the member declarations alone would give.
  worker_.reset();
  shell_.reset();
}

bool App::Start(std::string* error, AppObserver observer, bool automation) {
  observer_ = std::move(observer);
  platform::ShellConfig config;
  config.application_id = kApplicationId;
  config.product_name = kProductName;
  config.scheme = kEmbeddedScheme;
  config.start_url = kStartPage;
  config.window = {kMainWindowLabel, kProductName, kInitialWidth, kInitialHeight, kMinimumWidth,
                   kMinimumHeight};
  // g_build_filename returns newly allocated memory, freed right after the about script is built
  // from it.
  gchar* data_folder = g_build_filename(g_get_user_data_dir(), kApplicationId, nullptr);
  config.start_scripts = {std::string(BridgeScript()), BuildTitlebarScript(kProductName),
                          BuildAboutScript(kVersion, data_folder)};
  g_free(data_folder);
  config.bridge_scripts = {std::string(BridgeChannelScript())};
  config.automation = automation;
  // A driven window is one test's own program; it never hands over to another.
  config.single_instance = !automation;
  config.icon_name = kApplicationId;
  config.failure_message = kStartFailure;

  platform::ShellHooks hooks;
  hooks.serve = Serve;
  // Refused addresses are reported to the observer; the filter's answer itself comes only from
  // is_local_origin.
  hooks.allow_navigation = [this](std::string_view url) {
    const bool allowed = is_local_origin(url);
    if (!allowed && observer_.navigation_refused) observer_.navigation_refused(std::string(url));
    return allowed;
  };
  hooks.on_command = [this](platform::Window& window, const std::string& command, const Json& args,
                            const Caller& caller, Reply reply) {
    // Rebuilt for each call, from references to members that live as long as the App.
    HostState state{reminders_, clock_, *notifier_};
    // Copies the command and args, because the reply may run after this hook has returned, for
    // example when a window change settles later.
    Reply observed = [this, command, args, reply = std::move(reply)](CommandResult result) {
      if (observer_.answered) observer_.answered(command, args, result);
      reply(std::move(result));
    };
    RouteCommand(command, args, caller, window, state, std::move(observed));
  };
  hooks.on_close_request = [](platform::Window& window) { window.RunScript(kCloseRequestScript); };
  hooks.on_download = [this](platform::Window& window, const platform::DownloadReport& report) {
    window.RunScript(DownloadEventScript(report));
    if (observer_.downloaded) observer_.downloaded(report);
  };
  hooks.on_started = [this](platform::Window& window) {
    // Made here and not in Start, so the worker exists only from the time the window has started.
    worker_ = std::make_unique<reminders::ReminderWorker>(reminders_, clock_, *notifier_);
    if (observer_.started) observer_.started(window);
  };

  // CreateShell sets handed_over_ when another instance takes over; a null shell makes Start
  // answer false.
  shell_ = platform::CreateShell(std::move(config), std::move(hooks), error, &handed_over_);
  if (!shell_) return false;
  // The notifier is made only once a shell exists.
  notifier_ = platform::CreateNotifier(kProductName);
  return true;
}

// Needs a successful Start first, since shell_ is dereferenced without a check.
int App::Run() { return shell_->Run(); }

}  // namespace nuvra::host
