/*
 * Builds and runs the GTK and WebKit desktop window, and turns WebKit signals into calls of the
 * ShellHooks the shell was created with. CreateShell sets up the script engine and GTK, optionally
 * claims the single-instance name, and then calls Build. Build makes the private data and cache
 * folders, the web context with the embedded-file scheme handler, the start and bridge scripts,
 * and the undecorated window. Run shows the window, loads the start page and runs the GTK loop
 * until the window is destroyed. Scheme requests go to serve, bridge messages to on_command with a
 * reply that returns JSON, and navigations to allow_navigation. Downloads go to on_download and
 * close requests to on_close_request, while GtkShellWindow carries out window commands and can
 * hold replies until a maximise change settles.
 */
#include "host/platform/gtk/gtk_shell.h"

#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>

#include "host/script_engine.h"

namespace nuvra::host::platform {
namespace gtk {
namespace {

// Must match the detail in the "script-message-with-reply-received::nuvraHost" signal connected in
// Build; the page's bridge posts under this name.
constexpr char kBridgeHandler[] = "nuvraHost";
// The private script world of the bridge's channel: the message handler is
// registered there only, so the page's world and every frame's cannot post.
constexpr char kBridgeWorld[] = "nuvra-bridge";
// How long a maximise or restore may take before the reply reads the state
// as it is; window managers normally answer within a few milliseconds.
constexpr guint kSettleLimitMs = 1000;

// Serialises a command result as {"ok":true,"value":...} or as {"ok":false,"message":...}; only
// one of value and message is present.
std::string ReplyText(const CommandResult& result) {
  Json answer = Json::object();
  answer["ok"] = result.ok;
  if (result.ok) {
    answer["value"] = result.value;
  } else {
    answer["message"] = result.message;
  }
  return answer.dump();
}

// Creates `path` when missing and makes it private whatever it was before: a
// folder owned by this user with mode 0700. The web view keeps the vault and
// its device key below it.
std::optional<std::string> MakePrivateFolder(const std::string& path, const std::string& what) {
  // g_mkdir_with_parents also succeeds on an existing folder, and the mode only applies to folders
  // it creates, hence the checks that follow.
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
    return "cannot create the " + what + " folder " + path + ": " + std::strerror(errno);
  }
  struct stat info {};
  // A failed stat and a path that is not a folder both yield the same message.
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "the " + what + " folder " + path + " is not a folder";
  if (info.st_uid != getuid()) return "the " + what + " folder " + path + " belongs to another user";
  // Compares all permission bits, including setuid, setgid and sticky, and calls chmod only on a
  // mismatch: 0755 becomes 0700.
  if ((info.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0) {
    return "cannot make the " + what + " folder " + path + " private: " + std::strerror(errno);
  }
  return std::nullopt;
}

// The file name part of what the page suggested, without path separators,
// control characters or a leading dot; "download" when nothing is left.
std::string SafeFileName(const char* suggested) {
  std::string name;
  // Keeps only the last path component: "a/b/report.json" gives "report.json"; a null or empty
  // suggestion falls back to "download".
  gchar* base = g_path_get_basename(suggested != nullptr && *suggested ? suggested : "download");
  for (const char* c = base; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    // Control bytes, DEL and both separators become '_': a suggestion of "/" has the basename "/",
    // which becomes "_".
    name.push_back(u < 0x20 || u == 0x7f || *c == '/' || *c == '\\' ? '_' : *c);
  }
  g_free(base);
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
  return name.empty() ? "download" : name;
}

// A path in `folder` for `name` that names nothing yet: "name.ext", then
// "name (2).ext", "name (3).ext", ...
std::string UnusedPath(const std::string& folder, const std::string& name) {
  // Splits at the last dot, unless there is none or it is the first character: "archive.tar.gz"
  // gives "archive.tar (2).gz" as its second candidate, while ".x" is treated as a stem with no
  // extension.
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? name : stem + " (" + std::to_string(n) + ")" + ext;
    gchar* path = g_build_filename(folder.c_str(), candidate.c_str(), nullptr);
    std::string result = path;
    g_free(path);
    struct stat info {};
    // lstat is used so that a dangling symbolic link also counts as taken; the loop stops only on
    // ENOENT, and any other failure moves on to the next number.
    if (lstat(result.c_str(), &info) != 0 && errno == ENOENT) return result;
  }
}

// The user's downloads folder (created when missing), or the reason why not.
std::optional<std::string> DownloadsFolder(std::string* error) {
  // The XDG downloads folder can be unset (null); the home folder's "Downloads" is used then. The
  // fallback is built and freed on every call.
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string folder = configured != nullptr ? configured : fallback;
  g_free(fallback);
  // The 0700 mode applies only if the folder is created here; an existing downloads folder keeps
  // its own mode.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    *error = "The downloads folder " + folder + " cannot be created: " + std::strerror(errno);
    return std::nullopt;
  }
  return folder;
}

// What one download has come to; kept on the WebKitDownload until it ends.
struct DownloadProgress {
  // Collects the address, the suggested name and any failure message; the final saved state and
  // path are added to a copy at the end.
  DownloadReport report;
  // Set by a failure in choosing the destination or by the failed signal; the first reason found
  // is the one reported.
  bool failed = false;
};

// Wraps the one GtkWindow and its web view for the command layer. The widgets are not owned here:
// GTK destroys them, and destroyed_ stops further use. Maximise and restore arm a settle timer,
// and WhenSettled holds callbacks until the state change arrives or the timer runs out.
class GtkShellWindow : public Window {
 public:
  GtkShellWindow(std::string label, GtkWindow* window, WebKitWebView* view)
      : label_(std::move(label)), window_(window), view_(view) {
    // Every pointer press on the view is copied so that a later move or resize command can start
    // the drag with that press's button, root position and time; the handler returns FALSE so the
    // page still receives the press.
    g_signal_connect(view_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    // After GTK's own handler, so IsMaximized already reads the new state.
    g_signal_connect_after(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
  }
  // The timer is removed so its callback can never run on a deleted object; callbacks still
  // waiting are dropped without being run.
  ~GtkShellWindow() override {
    if (last_press_) gdk_event_free(last_press_);
    if (settle_timeout_) g_source_remove(settle_timeout_);
  }

  const std::string& Label() const override { return label_; }

  Caller DescribeCaller() const override {
    Caller caller;
    caller.window_label = label_;
    // Once the window is destroyed the view is not queried, so the caller gets url_error instead
    // of an address.
    const char* uri = destroyed_ ? nullptr : webkit_web_view_get_uri(view_);
    if (uri == nullptr) {
      caller.url_error = "The page address could not be read";
    } else {
      caller.page_url = uri;
    }
    return caller;
  }

  void RunScript(const std::string& script) override {
    if (destroyed_) return;
    // Nothing waits for the result: no callback is given, so return values and script errors are
    // discarded.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }

  bool IsMaximized() const override { return !destroyed_ && gtk_window_is_maximized(window_); }

  std::optional<std::string> Minimize() override {
    if (destroyed_) return Gone();
    gtk_window_iconify(window_);
    return std::nullopt;
  }
  std::optional<std::string> Maximize() override {
    if (destroyed_) return Gone();
    // The settle timer is armed only when the state will actually change; if the window is already
    // maximised no window-state event follows, and WhenSettled runs at once.
    if (!IsMaximized()) ExpectStateChange();
    gtk_window_maximize(window_);
    return std::nullopt;
  }
  std::optional<std::string> Restore() override {
    if (destroyed_) return Gone();
    if (IsMaximized()) ExpectStateChange();
    gtk_window_unmaximize(window_);
    return std::nullopt;
  }
  std::optional<std::string> Destroy() override {
    if (destroyed_) return Gone();
    // Set at once so any later command returns Gone, even before the idle callback runs.
    destroyed_ = true;
    // Destroy after the reply has been handed to the page.
    g_idle_add(
        [](gpointer data) -> gboolean {
          // Destroying the widget emits "destroy", which reaches GtkShell::OnDestroy, which marks
          // this window destroyed and ends the main loop.
          gtk_widget_destroy(GTK_WIDGET(data));
          return G_SOURCE_REMOVE;
        },
        window_);
    return std::nullopt;
  }
  std::optional<std::string> BeginMove() override {
    if (destroyed_) return Gone();
    // A drag needs a real press to take its button and timestamp from; no press on the view means
    // no drag.
    if (last_press_ == nullptr) return std::string("No pointer press to move the window with");
    const GdkEventButton& press = last_press_->button;
    gtk_window_begin_move_drag(window_, static_cast<gint>(press.button), static_cast<gint>(press.x_root),
                               static_cast<gint>(press.y_root), press.time);
    return std::nullopt;
  }
  std::optional<std::string> BeginResize(ResizeEdge edge) override {
    if (destroyed_) return Gone();
    if (last_press_ == nullptr) return std::string("No pointer press to resize the window with");
    const GdkEventButton& press = last_press_->button;
    gtk_window_begin_resize_drag(window_, GdkEdgeOf(edge), static_cast<gint>(press.button),
                                 static_cast<gint>(press.x_root), static_cast<gint>(press.y_root),
                                 press.time);
    return std::nullopt;
  }
  // Runs `then` immediately when no state change is pending; otherwise queues it, and queued
  // callbacks run in order at Settle.
  void WhenSettled(std::function<void()> then) override {
    if (!settle_timeout_) {
      then();
      return;
    }
    waiting_.push_back(std::move(then));
  }

  GtkWindow* native_window() const { return window_; }
  WebKitWebView* native_view() const { return view_; }
  bool destroyed() const { return destroyed_; }
  // Called from the destroy handler: it also flushes the waiting callbacks, so replies held for a
  // maximise are still sent.
  void MarkDestroyed() {
    destroyed_ = true;
    Settle();
  }

 private:
  static std::string Gone() { return "The window is closed"; }

  static GdkWindowEdge GdkEdgeOf(ResizeEdge edge) {
    switch (edge) {
      case ResizeEdge::kNorth: return GDK_WINDOW_EDGE_NORTH;
      case ResizeEdge::kSouth: return GDK_WINDOW_EDGE_SOUTH;
      case ResizeEdge::kEast: return GDK_WINDOW_EDGE_EAST;
      case ResizeEdge::kWest: return GDK_WINDOW_EDGE_WEST;
      case ResizeEdge::kNorthEast: return GDK_WINDOW_EDGE_NORTH_EAST;
      case ResizeEdge::kNorthWest: return GDK_WINDOW_EDGE_NORTH_WEST;
      case ResizeEdge::kSouthEast: return GDK_WINDOW_EDGE_SOUTH_EAST;
      case ResizeEdge::kSouthWest: return GDK_WINDOW_EDGE_SOUTH_WEST;
    }
    // Reached only for a value outside the enumeration.
    return GDK_WINDOW_EDGE_SOUTH_EAST;
  }

  void ExpectStateChange() {
    // Re-arming restarts the full second from the latest request, for example on a maximise
    // quickly followed by a restore; callbacks already queued stay queued.
    if (settle_timeout_) g_source_remove(settle_timeout_);
    settle_timeout_ = g_timeout_add(
        kSettleLimitMs,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<GtkShellWindow*>(data);
          // Cleared before Settle so that Settle does not remove the source that is currently
          // running; returning G_SOURCE_REMOVE ends it.
          self->settle_timeout_ = 0;
          self->Settle();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void Settle() {
    if (settle_timeout_) {
      g_source_remove(settle_timeout_);
      settle_timeout_ = 0;
    }
    std::deque<std::function<void()>> waiting;
    // The queue is swapped out first, so callbacks that call WhenSettled or arm a new timer add to
    // a fresh queue instead of the one being walked.
    waiting.swap(waiting_);
    for (auto& then : waiting) then();
  }

  static gboolean OnButtonPress(GtkWidget*, GdkEvent* event, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    // Only the most recent press is kept; the older copy is freed.
    if (self->last_press_) gdk_event_free(self->last_press_);
    self->last_press_ = gdk_event_copy(event);
    return FALSE;
  }

  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    // Only a change in the maximised state ends the wait, and only while one is pending;
    // minimising or focus changes do not.
    if ((event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) && self->settle_timeout_) self->Settle();
    return FALSE;
  }

  std::string label_;
  GtkWindow* window_;
  WebKitWebView* view_;
  // An owned copy of the latest press on the view, freed on replacement and in the destructor.
  GdkEvent* last_press_ = nullptr;
  // GLib source id of the settle timer, or 0 when no state change is awaited.
  guint settle_timeout_ = 0;
  std::deque<std::function<void()>> waiting_;
  bool destroyed_ = false;
};

// Owns the web context, the GApplication claim and the one window; every static handler receives
// `this` as its user data.
class GtkShell : public Shell {
 public:
  GtkShell(ShellConfig config, ShellHooks hooks) : config_(std::move(config)), hooks_(std::move(hooks)) {}

  ~GtkShell() override {
    // The window goes first, so its timer is removed while the rest of the shell still exists.
    window_.reset();
    if (context_) g_object_unref(context_);
    if (instance_) g_object_unref(instance_);
  }

  // Claims the application identifier on the session bus. Returns false when
  // another instance holds it; that one has then been asked to raise its
  // window. Without a session bus every start is its own instance.
  bool ClaimInstance(std::string* error) {
    // The same identifier names the data folders, so only one process at a time uses the vault's
    // storage.
    instance_ = g_application_new(config_.application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(instance_, "activate", G_CALLBACK(OnActivate), this);
    GError* problem = nullptr;
    if (!g_application_register(instance_, nullptr, &problem)) {
      *error = std::string("cannot register the application: ") + (problem ? problem->message : "unknown error");
      if (problem) g_error_free(problem);
      return false;
    }
    if (!g_application_get_is_remote(instance_)) return true;
    // As the remote instance, activation is sent to the primary one, whose OnActivate raises its
    // window; flushing makes the message leave before this process exits.
    g_application_activate(instance_);
    if (GDBusConnection* bus = g_application_get_dbus_connection(instance_)) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    // An empty error is how CreateShell tells a handover from a failure.
    error->clear();
    return false;
  }

  bool Build(std::string* error) {
    gchar* data_path = g_build_filename(g_get_user_data_dir(), config_.application_id.c_str(), nullptr);
    gchar* cache_path = g_build_filename(g_get_user_cache_dir(), config_.application_id.c_str(), nullptr);
    const std::string data_dir = data_path, cache_dir = cache_path;
    g_free(data_path);
    g_free(cache_path);
    // Data is checked before cache, and the first folder that fails ends Build with that folder's
    // message.
    for (const auto& [folder, what] : {std::pair{data_dir, "data"}, std::pair{cache_dir, "cache"}}) {
      if (std::optional<std::string> problem = MakePrivateFolder(folder, what)) {
        *error = *problem;
        return false;
      }
    }
    // WebKit keeps the site storage below these two folders; the context keeps its own reference,
    // so the local one is released.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // Connected on the context, so downloads started from the view arrive here.
    g_signal_connect(context_, "download-started", G_CALLBACK(OnDownloadStarted), this);
    // Must follow the creation of context_, because it enables automation on that context.
    const bool automation = AllowAutomation();

    // Every request for the embedded scheme goes to OnSchemeRequest. The scheme is registered as
    // secure and as CORS-enabled, so WebKit treats it like an https origin for both checks.
    webkit_web_context_register_uri_scheme(context_, config_.scheme.c_str(), OnSchemeRequest, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, config_.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config_.scheme.c_str());

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Start scripts go into the page's normal world, top frame only, before any of the page's own
    // scripts.
    for (const std::string& source : config_.start_scripts) {
      WebKitUserScript* script = webkit_user_script_new(
          source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    }
    // Bridge scripts run in the private world, the only one where the message handler exists.
    for (const std::string& source : config_.bridge_scripts) {
      WebKitUserScript* script = webkit_user_script_new_for_world(
          source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
          kBridgeWorld, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    }
    // Connected before the handler is registered; the signal detail has to equal kBridgeHandler.
    g_signal_connect(content, "script-message-with-reply-received::nuvraHost",
                     G_CALLBACK(OnBridgeMessage), this);
    // On failure context_ is already set; the destructor releases it.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler,
                                                                                kBridgeWorld)) {
      *error = "cannot register the command bridge";
      g_object_unref(content);
      return false;
    }

    // Built with g_object_new so that the context, the content manager and the automation flag can
    // be passed as construct properties; the view keeps its own reference to the content manager.
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                              "user-content-manager", content, "is-controlled-by-automation",
                                              automation, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    // Devtools are off, and scripts cannot open windows on their own.
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The page is drawn by the CPU, without composited layers: it uses no 3D
    // transforms, WebGL or video, and on machines without a usable GPU (where
    // compositing runs on a software GL) a keystroke took about three times
    // as long to reach the screen and the content process held ~200 MB more.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Under automation the page's console goes to standard output, where the
    // tests read every error and content-policy violation.
    if (automation) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
    // No default context menu: its Reload and Back would drop unsaved drafts.
    // Text fields keep cut, copy and paste through the keyboard.
    g_signal_connect(view, "context-menu",
                     G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                    gpointer) -> gboolean { return TRUE; }),
                     nullptr);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), config_.window.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), config_.window.width, config_.window.height);
    // Without decorations the page draws its own title bar and moves or resizes the window through
    // BeginMove and BeginResize.
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    if (!config_.icon_name.empty()) gtk_window_set_icon_name(GTK_WINDOW(window), config_.icon_name.c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    GdkGeometry limits{};
    limits.min_width = config_.window.min_width;
    limits.min_height = config_.window.min_height;
    // Only a minimum size is hinted; no maximum or aspect ratio is set.
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
    gtk_container_add(GTK_CONTAINER(window), view);
    // A window-manager close goes to on_close_request; the window stays open until the hook calls
    // Destroy.
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), this);
    window_ = std::make_unique<GtkShellWindow>(config_.window.label, GTK_WINDOW(window),
                                               WEBKIT_WEB_VIEW(view));
    return true;
  }

  int Run() override {
    // Needs a successful Build, since window_ is dereferenced. The page loads only after the
    // window is shown, and on_started runs before the loop starts.
    GtkWindow* window = window_->native_window();
    gtk_widget_show_all(GTK_WIDGET(window));
    gtk_window_present(window);
    webkit_web_view_load_uri(window_->native_view(), config_.start_url.c_str());
    if (hooks_.on_started) hooks_.on_started(*window_);
    gtk_main();
    // Zero unless the web content process ended first.
    return exit_status_;
  }

  Window& MainWindow() override { return *window_; }
  GtkShellWindow& Native() { return *window_; }

 private:
  // Turns automation on when this build offers it and the program asked for
  // it: a WebDriver session then drives the one web view. Otherwise WebKit's
  // default stands and every automation request is refused.
  bool AllowAutomation() {
#ifdef YOXA_AUTOMATION
    // Automation needs both the build option and the start-up flag; without the flag this build
    // behaves like the normal one.
    if (!config_.automation) return false;
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(OnAutomationStarted), this);
    return true;
#else
    return false;
#endif
  }

#ifdef YOXA_AUTOMATION
  // Names the application for the WebDriver session and hands it the existing view; once window_
  // is gone it returns null.
  static void OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "yoxa-todo");
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The session drives the existing window; the program never opens another.
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                       auto* shell = static_cast<GtkShell*>(self);
                       return shell->window_ ? shell->window_->native_view() : nullptr;
                     }),
                     data);
  }
#endif

  static void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    // An address GLib cannot parse, or one without a host, gives an empty host; the serve hook
    // decides the status, headers and body for it.
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
    const std::string host = uri != nullptr && g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
    if (uri) g_uri_unref(uri);
    const SchemeResponse answer = self->hooks_.serve(host, webkit_uri_scheme_request_get_path(request));
    // The body is copied into GBytes, so the stream does not depend on the lifetime of `answer`.
    GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
    g_object_unref(stream);
    // A null reason phrase lets WebKit use the standard one for the status.
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
  }

  static gboolean OnBridgeMessage(WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    // The reply and the script context get references so that the Reply can run after this handler
    // returns; each run of the lambda releases both.
    webkit_script_message_reply_ref(reply);
    JSCContext* context = jsc_value_get_context(value);
    g_object_ref(context);
    Reply answer = [reply, context](CommandResult result) {
      const std::string text = ReplyText(result);
      JSCValue* js = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, js);
      g_object_unref(js);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    Json message;
    // Only string messages are parsed; with exceptions off, bad JSON yields a discarded value that
    // is not an object. '{"command":"minimize","args":{}}' passes, while a number or a bare object
    // sent from JS does not.
    if (jsc_value_is_string(value)) {
      gchar* text = jsc_value_to_string(value);
      message = Json::parse(text, nullptr, false);
      g_free(text);
    }
    // args must be present but may be any JSON type; the command hook checks its shape.
    const bool well_formed = message.is_object() && message.contains("command") &&
                             message["command"].is_string() && message.contains("args");
    if (!well_formed) {
      answer(CommandResult::Error("The bridge message is not a command call"));
      // TRUE tells WebKit that the reply is handled here, either already sent or sent later
      // through `answer`.
      return TRUE;
    }
    GtkShellWindow& window = *self->window_;
    // The caller's page address is read when the message arrives, so the hook can check which page
    // sent the command.
    self->hooks_.on_command(window, message["command"].get<std::string>(), message["args"],
                            window.DescribeCaller(), std::move(answer));
    return TRUE;
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // The program has exactly one window.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // Other decisions, such as responses, are left to WebKit's default.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A navigation goes ahead only when the hook accepts its address; an address that cannot be
    // read is refused.
    if (uri != nullptr && self->hooks_.allow_navigation(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    // The progress object belongs to the download object: set_data_full deletes it when the
    // download is released.
    auto* progress = new DownloadProgress();
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    progress->report.url = uri != nullptr ? uri : "";
    g_object_set_data_full(G_OBJECT(download), "nuvra-download", progress,
                           [](gpointer p) { delete static_cast<DownloadProgress*>(p); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), data);
    g_signal_connect(download, "failed", G_CALLBACK(OnDownloadFailed), data);
    g_signal_connect(download, "finished", G_CALLBACK(OnDownloadFinished), data);
  }

  static DownloadProgress& ProgressOf(WebKitDownload* download) {
    // Relies on OnDownloadStarted having attached the data to every download the handlers see.
    return *static_cast<DownloadProgress*>(g_object_get_data(G_OBJECT(download), "nuvra-download"));
  }

  // Never replaces a file: the suggested name, or the first free numbered
  // variant of it, in the user's downloads folder.
  static gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
    DownloadProgress& progress = ProgressOf(download);
    // The report keeps the raw suggestion; the file on disk gets the cleaned name from
    // SafeFileName.
    progress.report.name = suggested != nullptr ? suggested : "";
    std::string error;
    const std::optional<std::string> folder = DownloadsFolder(&error);
    if (!folder) {
      progress.failed = true;
      progress.report.message = error;
      // Cancelling causes the failed signal; because failed is already set, the folder error stays
      // as the reason.
      webkit_download_cancel(download);
      return TRUE;
    }
    // Refusing to overwrite is a second guard beside UnusedPath's search for an unused name.
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, UnusedPath(*folder, SafeFileName(suggested)).c_str());
    return TRUE;
  }

  static void OnDownloadFailed(WebKitDownload* download, GError* error, gpointer) {
    DownloadProgress& progress = ProgressOf(download);
    if (progress.failed) return;  // the reason is already known
    progress.failed = true;
    progress.report.message = error != nullptr ? error->message : "The download failed";
  }

  static void OnDownloadFinished(WebKitDownload* download, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    DownloadProgress& progress = ProgressOf(download);
    DownloadReport report = progress.report;
    const char* destination = webkit_download_get_destination(download);
    // A file counts as saved only without any failure and with a known destination.
    report.saved = !progress.failed && destination != nullptr;
    if (report.saved) {
      report.path = destination;
      // The file holds a vault backup: readable by this user only.
      g_chmod(destination, 0600);
    } else if (report.message.empty()) {
      report.message = "The download was not saved";
    }
    // Reported only when the hook is set and the window still exists.
    if (self->hooks_.on_download && self->window_) self->hooks_.on_download(*self->window_, report);
  }

  // The web view's process ended (it crashed, ran out of memory, or could
  // not draw): say so on stderr and in a dialog instead of leaving an empty
  // window; closing the dialog ends the program.
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    // Nothing is shown once the window is gone, for example while the program is closing.
    if (!self->window_ || self->window_->destroyed()) return;
    const char* cause = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the web view ran out of memory"
                        : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? "the web view was stopped"
                                                                          : "the web view stopped unexpectedly";
    g_printerr("%s: %s\n", self->config_.failure_message.c_str(), cause);
    // Run returns this status after the main loop ends.
    self->exit_status_ = 1;
    GtkWindow* window = self->window_->native_window();
    GtkWidget* dialog = gtk_message_dialog_new(window, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s",
                                               self->config_.failure_message.c_str());
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog),
        "Cause: %s. Your vault is safe: what was saved stays saved. Start the program again; if this keeps happening, "
        "check that the graphics drivers are installed.",
        cause);
    gtk_window_set_title(GTK_WINDOW(dialog), self->config_.product_name.c_str());
    // Closing the dialog also destroys the main window, which reaches OnDestroy and ends the main
    // loop.
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, gint, gpointer window) {
                       gtk_widget_destroy(GTK_WIDGET(shown));
                       gtk_widget_destroy(GTK_WIDGET(window));
                     }),
                     window);
    gtk_widget_show_all(dialog);
  }

  // Another start of the program: bring the one window to the front.
  static void OnActivate(GApplication*, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    if (!self->window_ || self->window_->destroyed()) return;
    GtkWindow* window = self->window_->native_window();
    // The window is deiconified first, so that presenting it also brings back a minimised window;
    // the timestamp is the monotonic clock in milliseconds.
    gtk_window_deiconify(window);
    gtk_window_present_with_time(window, static_cast<guint32>(g_get_monotonic_time() / 1000));
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkShell*>(data);
    // Returning TRUE keeps the window open; closing is left to the hook.
    if (self->hooks_.on_close_request) self->hooks_.on_close_request(*self->window_);
    return TRUE;
  }

  static void OnDestroy(GtkWidget*, gpointer data) {
    // Marking the window as destroyed also sends replies still waiting for a maximise before the
    // loop ends.
    static_cast<GtkShell*>(data)->window_->MarkDestroyed();
    gtk_main_quit();
  }

  ShellConfig config_;
  ShellHooks hooks_;
  WebKitWebContext* context_ = nullptr;
  // Set only when single_instance asked for a claim.
  GApplication* instance_ = nullptr;
  int exit_status_ = 0;
  // Null until Build succeeds.
  std::unique_ptr<GtkShellWindow> window_;
};

}  // namespace

// Valid only for a shell returned by CreateShell here, since the cast is unchecked.
GtkWindow* NativeWindow(Shell& shell) { return static_cast<GtkShell&>(shell).Native().native_window(); }
WebKitWebView* NativeWebView(Shell& shell) { return static_cast<GtkShell&>(shell).Native().native_view(); }

}  // namespace gtk

std::unique_ptr<Shell> CreateShell(ShellConfig config, ShellHooks hooks, std::string* error,
                                   bool* handed_over) {
  if (handed_over) *handed_over = false;
  // Before GTK starts threads and before the web content process is spawned
  // (it inherits the environment).
  ApplyScriptEngineSettings();
  if (!gtk_init_check(nullptr, nullptr)) {
    *error = "cannot open the display";
    return nullptr;
  }
  const bool single = config.single_instance;
  auto shell = std::make_unique<gtk::GtkShell>(std::move(config), std::move(hooks));
  // Before the web view exists, so a second start never opens the vault's
  // storage beside the running instance.
  if (single && !shell->ClaimInstance(error)) {
    // A false claim with an empty error means the running instance took over; any message means
    // registration failed.
    if (handed_over) *handed_over = error->empty();
    return nullptr;
  }
  // If Build fails the shell is destroyed here, and the error says why.
  if (!shell->Build(error)) return nullptr;
  return shell;
}

}  // namespace nuvra::host::platform
