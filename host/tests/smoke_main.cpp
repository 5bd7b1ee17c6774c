// Real-window test driver: runs the host's own App in a real GTK window with
// a real web view (under Xvfb, a window manager and a D-Bus session with a
// notification daemon) and checks it from outside and from the page.
// Prints one "ok"/"not ok" line per check; exits non-zero if any failed.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/identity.h"
#include "host/platform/gtk/gtk_shell.h"

namespace {

using nuvra::Json;
using Done = std::function<void()>;

// The body text of a due reminder. It is searched for in the notification log written by the test
// session.
constexpr char kDueText[] = "A reminder is due. Unlock Yoxa to view it.";

// Runs the checks as a queue of steps on the GTK main loop. Each step gets a Done callback that
// starts the next step. The chain starts when the page first asks for reminder status.
class Driver {
 public:
  int Main() {
    nuvra::host::AppObserver observer;
    // Records every answered command as "command argsJSON". Answered and the Close check search
    // this list from a saved index.
    observer.answered = [this](const std::string& command, const Json& args, const nuvra::host::CommandResult&) {
      commands_.push_back(command + " " + args.dump());
      // The page's first reminders "status" call is taken to mean the page is ready. started_
      // makes sure the chain starts only once, even though later steps also send status.
      const bool ready_signal = command == "nuvra_reminders" && args.value("action", "") == "status";
      if (ready_signal && !started_) {
        started_ = true;
        Next();
      }
    };
    // Refused navigations are counted. A step compares the count before and after it asks to
    // navigate.
    observer.navigation_refused = [this](const std::string& url) { refused_.push_back(url); };
    std::string error;
    if (!app_.Start(&error, observer)) {
      std::cerr << "not ok - start: " << error << "\n";
      return 1;
    }
    // The window and web view are read after Start, once the shell exists.
    window_ = nuvra::host::platform::gtk::NativeWindow(app_.shell());
    view_ = nuvra::host::platform::gtk::NativeWebView(app_.shell());
    // Queues all steps before Run, so the ready signal from the loop finds them in place.
    Plan();
    // Guards against a hang only; no check depends on how long anything takes.
    g_timeout_add_seconds(150, [](gpointer) -> gboolean {
      std::cerr << "not ok - the checks did not finish\n";
      std::exit(1);
    }, nullptr);
    // Returns when the window closes. The last step closes it through the bridge.
    app_.Run();
    // If the window closed before the last step ran, this adds a failure.
    if (!finished_) Check("all checks ran before the window closed", false, "");
    return failures_ == 0 ? 0 : 1;
  }

 private:
  void Check(const std::string& name, bool ok, const std::string& detail) {
    // The detail is printed only for a failed check.
    std::cout << (ok ? "ok - " : "not ok - ") << name << (ok || detail.empty() ? "" : ": " + detail) << std::endl;
    if (!ok) ++failures_;
  }

  // Pops the step before running it, so a step that calls next synchronously moves on to the
  // following one. An empty queue ends the chain.
  void Next() {
    if (steps_.empty()) return;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step([this] { Next(); });
  }

  // Runs an async function body in the page; `then` receives its string result.
  void Js(const std::string& body, std::function<void(std::string)> then) {
    auto* callback = new std::function<void(std::string)>(std::move(then));
    // The body is run as an async function body. The -1 length means a NUL-terminated string;
    // there are no arguments, no world name and no source URI.
    webkit_web_view_call_async_javascript_function(
        view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* then = static_cast<std::function<void(std::string)>*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
          std::string text;
          if (value == nullptr) {
            text = std::string("error: ") + (error ? error->message : "unknown");
            g_clear_error(&error);
          } else {
            // Converts the script's result, usually a JSON.stringify string, to text.
            gchar* s = jsc_value_to_string(value);
            text = s ? s : "";
            g_free(s);
            g_object_unref(value);
          }
          (*then)(text);
          delete then;
        },
        callback);
  }

  // Re-runs `body` until it returns "true", up to `attempts` times 100 ms apart.
  void WaitFor(const std::string& body, int attempts, std::function<void(bool)> then) {
    Js(body, [this, body, attempts, then](const std::string& result) {
      if (result == "true" || attempts <= 1) {
        then(result == "true");
        return;
      }
      // One-shot heap copy of the retry. The timeout callback deletes it and returns
      // G_SOURCE_REMOVE, so it never fires again.
      auto* retry = new std::function<void()>([this, body, attempts, then] { WaitFor(body, attempts - 1, then); });
      g_timeout_add(100, [](gpointer data) -> gboolean {
        auto* retry = static_cast<std::function<void()>*>(data);
        (*retry)();
        delete retry;
        return G_SOURCE_REMOVE;
      }, retry);
    });
  }

  // The same retry loop as WaitFor, but it tests a host-side condition on the main loop. On the
  // final attempt the condition is evaluated once more for the result.
  void WaitForHost(std::function<bool()> condition, int attempts, std::function<void(bool)> then) {
    if (condition() || attempts <= 1) {
      then(condition());
      return;
    }
    auto* retry = new std::function<void()>([this, condition, attempts, then] { WaitForHost(condition, attempts - 1, then); });
    g_timeout_add(100, [](gpointer data) -> gboolean {
      auto* retry = static_cast<std::function<void()>*>(data);
      (*retry)();
      delete retry;
      return G_SOURCE_REMOVE;
    }, retry);
  }

  // Returns "" when YOXA_DBUS_LOG is unset, so the notification checks fail instead of crashing.
  static std::string ReadLog() {
    const char* path = std::getenv("YOXA_DBUS_LOG");
    if (path == nullptr) return "";
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Advances by one character after each match, so overlapping matches are also counted.
  static int Occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
  }

  // Starts a command and does not wait for it. A failure to start is only printed.
  static void Spawn(const std::string& command) {
    GError* error = nullptr;
    if (!g_spawn_command_line_async(command.c_str(), &error)) {
      std::cerr << "could not run " << command << ": " << (error ? error->message : "") << "\n";
      g_clear_error(&error);
    }
  }

  // Runs a command line and calls `then` once it has exited.
  static void SpawnThen(const std::string& command, std::function<void()> then) {
    gchar** argv = nullptr;
    GError* error = nullptr;
    GPid pid = 0;
    const bool spawned =
        g_shell_parse_argv(command.c_str(), nullptr, &argv, &error) &&
        g_spawn_async(nullptr, argv, nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                      nullptr, &pid, &error);
    g_strfreev(argv);
    if (!spawned) {
      std::cerr << "could not run " << command << ": " << (error ? error->message : "") << "\n";
      g_clear_error(&error);
      then();
      return;
    }
    g_child_watch_add(pid, [](GPid child, gint, gpointer data) {
      g_spawn_close_pid(child);
      auto* then = static_cast<std::function<void()>*>(data);
      (*then)();
      delete then;
    }, new std::function<void()>(std::move(then)));
  }

  // Looks from index `from` for the exact serialised form of a nuvra_window call, such as
  // nuvra_window {"action":"drag"}.
  bool Answered(size_t from, const std::string& action) const {
    const std::string wanted = "nuvra_window " + Json{{"action", action}}.dump();
    for (size_t i = from; i < commands_.size(); ++i) {
      if (commands_[i] == wanted) return true;
    }
    return false;
  }

  // Returns the permission bits, including setuid, setgid and sticky, as four octal digits, for
  // example "0700". Returns "missing" when stat fails.
  static std::string ModeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "missing";
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return text;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Any visible window of this process besides the main one (a popup menu).
  bool OtherWindowShown() const {
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* w = windows; w != nullptr; w = w->next) {
      shown = shown || (w->data != window_ && gtk_widget_get_visible(GTK_WIDGET(w->data)));
    }
    g_list_free(windows);
    return shown;
  }

  // Downloads `count` files named `name` from the page, the i-th holding
  // "content-i", and returns the page's 'nuvra-download' details as a JSON array.
  void Download(const std::string& name, int count, std::function<void(std::string)> then) {
    Js("const name = " + Json(name).dump() + "; const count = " + std::to_string(count) + ";\n" +
       R"(// One after the other, as the page saves its backups.
          const reports = [];
          for (let i = 1; i <= count; i += 1) {
            const url = URL.createObjectURL(new Blob(['content-' + i], { type: 'application/json' }));
            const report = new Promise((resolve) => {
              const onReport = (event) => {
                const detail = JSON.parse(event.detail);
                if (detail.url !== url) return;
                window.removeEventListener('nuvra-download', onReport);
                resolve(detail);
              };
              window.addEventListener('nuvra-download', onReport);
            });
            const link = document.createElement('a');
            link.href = url;
            link.download = name;
            document.body.append(link);
            link.click();
            link.remove();
            reports.push(await Promise.race([report, new Promise((resolve) => setTimeout(() => resolve(null), 30000))]));
          }
          return JSON.stringify(reports);)",
       std::move(then));
  }

  // The error_code overloads make a missing or unreadable folder return false instead of throwing.
  // Any regular file whose path contains "indexeddb" counts.
  static bool HasIndexedDbFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_regular_file() && it->path().string().find("indexeddb") != std::string::npos) return true;
    }
    return false;
  }

  void Plan() {
    // Checks the window's starting state: 1100x760, no system frame (the frame extents equal the
    // window size), and data and cache folders changed to 0700.
    steps_.push_back([this](Done next) {
      int width = 0, height = 0;
      gtk_window_get_size(window_, &width, &height);
      Check("window opens at 1100x760", width == 1100 && height == 760,
            std::to_string(width) + "x" + std::to_string(height));
      GdkRectangle frame{};
      gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window_)), &frame);
      Check("window has no system decorations", !gtk_window_get_decorated(window_) && frame.width == width &&
            frame.height == height, "frame " + std::to_string(frame.width) + "x" + std::to_string(frame.height));
      // The session script made both folders 0755 before the start.
      const std::string data = ModeOf(std::string(g_get_user_data_dir()) + "/app.yoxa.todo");
      const std::string cache = ModeOf(std::string(g_get_user_cache_dir()) + "/app.yoxa.todo");
      Check("the data and cache folders are made private (0700) on start", data == "0700" && cache == "0700",
            "data " + data + ", cache " + cache);
      next();
    });
    steps_.push_back([this](Done next) {
      // Checks that the header is the first child of body and 36px high, shows the product name,
      // and has 8 resize handles. It also checks the desktop attribute, the title-bar controller
      // and the bridge, and that the page is a secure context with indexedDB and crypto.subtle.
      Js(R"(const h = document.querySelector('header.nuvra-titlebar[data-nuvra-titlebar]');
            return JSON.stringify({
              first: !!h && document.body.firstElementChild === h,
              height: h ? getComputedStyle(h).height : null,
              name: h ? h.querySelector('.nuvra-titlebar-drag').textContent : null,
              handles: document.querySelectorAll('.nuvra-window-resize').length,
              desktop: document.documentElement.hasAttribute('data-nuvra-desktop'),
              controller: typeof window.__NUVRA_TITLEBAR__?.setNavigation,
              bridge: typeof window.__NUVRA_HOST__?.invoke,
              secure: window.isSecureContext, storage: typeof indexedDB, crypto: typeof crypto.subtle });)",
         [this, next](const std::string& result) {
           Check("title bar is mounted, styled and booted with the product name",
                 result == R"({"first":true,"height":"36px","name":"Yoxa Todo","handles":8,"desktop":true,)"
                           R"("controller":"function","bridge":"function","secure":true,"storage":"object","crypto":"object"})", result);
           next();
         });
    });
    steps_.push_back([this](Done next) {
      Js(R"(const a = window.__NUVRA_ABOUT__;
            return JSON.stringify({ version: a?.version, folder: a?.dataFolder, frozen: Object.isFrozen(a) });)",
         [this, next](const std::string& result) {
           const std::string folder = std::string(g_get_user_data_dir()) + "/app.yoxa.todo";
           // The JSON comparison holds only if window.__NUVRA_ABOUT__ is present, frozen, and
           // carries the host's kVersion and the per-user data folder.
           const Json expected = {{"version", nuvra::host::kVersion}, {"folder", folder}, {"frozen", true}};
           Check("the page is told the version and the data folder", Json::parse(result, nullptr, false) == expected, result);
           next();
         });
    });
    steps_.push_back([this](Done next) {
      // The probe's inline style attribute must not take effect under the content policy. A 404
      // must carry the policy header as well.
      Js(R"(const r = await fetch('/index.html');
            const missing = await fetch('/assets/missing.js');
            const probe = document.createElement('div');
            probe.setAttribute('style', 'width: 123px');
            document.body.append(probe);
            const inline = getComputedStyle(probe).width;
            probe.remove();
            return JSON.stringify({ status: r.status, type: r.headers.get('content-type'),
              policy: r.headers.get('content-security-policy'), inline,
              missing: missing.status, missingPolicy: missing.headers.get('content-security-policy') !== null });)",
         [this, next](const std::string& result) {
           const Json parsed = Json::parse(result, nullptr, false);
           const bool ok = parsed.is_object() && parsed["status"] == 200 &&
                           parsed["type"] == "text/html; charset=utf-8" && parsed["policy"].is_string() &&
                           parsed["policy"].get<std::string>().rfind("default-src 'none'; script-src 'self'", 0) == 0 &&
                           parsed["inline"] != "123px" && parsed["missing"] == 404 && parsed["missingPolicy"] == true;
           Check("embedded files (and a 404) carry the content policy, which blocks inline style", ok, result);
           next();
         });
    });
    steps_.push_back([this](Done next) {
      // A refused command must reject with a real Error whose message starts with the refusal
      // text. The granted notification query must resolve.
      Js(R"(const outcome = async (command, args) => {
              try { await window.__NUVRA_HOST__.invoke(command, args); return 'resolved'; }
              catch (e) { return (e instanceof Error) + ':' + e.message; } };
            return JSON.stringify([await outcome('plugin:shell|open', {path: 'https://example.com'}),
                                   await outcome('nuvra_window', {action: 'fullscreen'}),
                                   await outcome('notification_is_permission_granted', {})]);)",
         [this, next](const std::string& result) {
           const Json parsed = Json::parse(result, nullptr, false);
           const bool ok = parsed.is_array() && parsed.size() == 3 &&
                           parsed[0].get<std::string>().rfind("true:The command \"plugin:shell|open\" is not available", 0) == 0 &&
                           parsed[1].get<std::string>().find("unknown value `fullscreen`") != std::string::npos &&
                           parsed[2] == "resolved";
           Check("the bridge refuses other commands and unknown actions with an Error", ok, result);
           next();
         });
    });
    steps_.push_back([this](Done next) {
      const size_t refused_before = refused_.size();
      // The marker would be lost if the page reloaded or left, so finding it afterwards shows the
      // page stayed.
      Js("window.__smokeMarker = 42; window.location.href = 'https://example.com/'; return 'sent';",
         [this, next, refused_before](const std::string&) {
           // About 5 s (50 tries) for the host to report the refused navigation.
           WaitForHost([this, refused_before] { return refused_.size() > refused_before; }, 50,
                       [this, next](bool refused) {
             // The page may have moved to a route of its own by now; only its address counts.
             Js("return JSON.stringify({ marker: window.__smokeMarker, href: window.location.href.split('#')[0] });",
                [this, next, refused](const std::string& result) {
                  Check("an outside https navigation is refused and the page stays",
                        refused && result == R"({"marker":42,"href":"yoxa://localhost/index.html"})", result);
                  next();
                });
           });
         });
    });
    steps_.push_back([this](Done next) {
      // Writes one record and closes the database. The host side then looks for IndexedDB files
      // under the data folder for up to about 30 s.
      Js(R"(const db = await new Promise((resolve, reject) => {
              const open = indexedDB.open('host-smoke', 1);
              open.onupgradeneeded = () => open.result.createObjectStore('kv');
              open.onsuccess = () => resolve(open.result);
              open.onerror = () => reject(open.error);
            });
            await new Promise((resolve, reject) => {
              const tx = db.transaction('kv', 'readwrite');
              tx.objectStore('kv').put('kept', 'probe');
              tx.oncomplete = resolve;
              tx.onerror = () => reject(tx.error);
            });
            db.close();
            return 'stored';)",
         [this, next](const std::string& result) {
           const std::filesystem::path folder =
               std::filesystem::path(g_get_user_data_dir()) / "app.yoxa.todo";
           WaitForHost([folder] { return HasIndexedDbFiles(folder); }, 300, [this, next, result, folder](bool found) {
             Check("web storage is kept in the per-user data folder", result == "stored" && found,
                   result + ", folder " + folder.string());
             next();
           });
         });
    });
    // Two steps in this order: the first toggle must maximise and the second must restore.
    // Reordering them flips both expectations.
    for (const bool expect : {true, false}) {
      steps_.push_back([this, expect](Done next) {
        Js("return JSON.stringify(await window.__NUVRA_HOST__.invoke('nuvra_window', {action: 'toggle-maximize'}));",
           [this, next, expect](const std::string& result) {
             const std::string want = expect ? R"({"maximized":true})" : R"({"maximized":false})";
             Check(std::string("toggle-maximize through the bridge ") + (expect ? "maximises" : "restores"),
                   result == want && gtk_window_is_maximized(window_) == expect, result);
             const std::string attribute = expect ? "true" : "false";
             // The title bar updates its attribute after the window state changes, so the check
             // polls for it instead of reading it once.
             WaitFor("return String(document.documentElement.getAttribute('data-nuvra-maximized') === '" +
                         attribute + "');", 300, [this, next, attribute](bool ok) {
               Check("the title bar follows the window state (data-nuvra-maximized=" + attribute + ")", ok, "");
               next();
             });
           });
      });
    }
    steps_.push_back([this](Done next) {
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window_)), &x, &y);
      const size_t commands_before = commands_.size();
      // A real press on the drag strip, held while the pointer moves.
      Spawn("xdotool mousemove " + std::to_string(x + 550) + " " + std::to_string(y + 18) + " mousedown 1");
      WaitForHost([this, commands_before] { return Answered(commands_before, "drag"); }, 100,
                  [this, next, x, y](bool answered) {
        // Moves in steps with pauses, then releases. Success means the window origin changed.
        SpawnThen("xdotool mousemove_relative 10 10 sleep 0.2 mousemove_relative 40 30 sleep 0.2 "
                  "mousemove_relative 50 40 sleep 0.2 mouseup 1", [this, next, x, y, answered] {
          int nx = 0, ny = 0;
          gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window_)), &nx, &ny);
          Check("pressing and moving on the drag strip moves the window through the system",
                answered && (nx != x || ny != y), answered ? "not moved" : "no drag command");
          next();
        });
      });
    });
    steps_.push_back([this](Done next) {
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window_)), &x, &y);
      const size_t commands_before = commands_.size();
      // Grab the bottom-right corner and try to shrink the window far below its minimum.
      Spawn("xdotool mousemove " + std::to_string(x + 1100 - 4) + " " + std::to_string(y + 760 - 4) + " mousedown 1");
      WaitForHost([this, commands_before] { return Answered(commands_before, "resize-south-east"); }, 100,
                  [this, next, x, y](bool answered) {
        // "--" stops xdotool from reading -100 as an option. The pointer then goes near the
        // top-left corner, far below the minimum size.
        SpawnThen("xdotool mousemove_relative -- -100 -100 sleep 0.2 mousemove " + std::to_string(x + 50) + " " +
                      std::to_string(y + 50) + " sleep 0.2 mousemove_relative 1 1 sleep 0.3 mouseup 1",
                  [this, next, answered] {
          // The window manager applies the size later, so the check polls until it reads the
          // 340x520 minimum.
          WaitForHost([this] {
            int width = 0, height = 0;
            gtk_window_get_size(window_, &width, &height);
            return width == 340 && height == 520;
          }, 300, [this, next, answered](bool clamped) {
            int width = 0, height = 0;
            gtk_window_get_size(window_, &width, &height);
            Check("the corner handle resizes the window, which stops at 340x520", answered && clamped,
                  std::to_string(width) + "x" + std::to_string(height) + (answered ? "" : ", no resize command"));
            next();
          });
        });
      });
    });
    steps_.push_back([this](Done next) {
      // The capturing listener counts close requests and stops other listeners from handling them,
      // so the window stays open. The listener stays attached for the next step.
      Js(R"(window.__closeRequests = 0;
            window.addEventListener('nuvra-close-request', (event) => {
              window.__closeRequests += 1; event.stopImmediatePropagation(); }, { capture: true });
            return 'listening';)",
         [this, next](const std::string&) {
           GError* error = nullptr;
           const bool spawned = g_spawn_command_line_async("wmctrl -c \"Yoxa Todo\"", &error);
           if (!spawned) {
             Check("ask the window manager to close the window", false, error ? error->message : "");
             g_clear_error(&error);
           }
           WaitFor("return String(window.__closeRequests === 1);", 300, [this, next](bool raised) {
             Check("a window manager close request raises nuvra-close-request and the window stays open",
                   raised && gtk_widget_get_visible(GTK_WIDGET(window_)), "");
             next();
           });
         });
    });
    steps_.push_back([this](Done next) {
      const size_t commands_before = commands_.size();
      Js("document.querySelector('.nuvra-window-close').click(); return 'clicked';",
         [this, next, commands_before](const std::string&) {
           // The count reaches 2 because the previous step's listener is still attached. No
           // answered command after the click may mention "close".
           WaitFor("return String(window.__closeRequests === 2);", 300, [this, next, commands_before](bool raised) {
             bool host_saw_close = false;
             for (size_t i = commands_before; i < commands_.size(); ++i) {
               host_saw_close = host_saw_close || commands_[i].find("\"close\"") != std::string::npos;
             }
             Check("the title bar's Close raises the event and never reaches the host", raised && !host_saw_close, "");
             next();
           });
         });
    });
    steps_.push_back([this](Done next) {
      const size_t refused_before = refused_.size();
      // WebKitGTK would load this from whatever local server listens there.
      Js("window.__smokeMarker = 43; window.location.href = 'http://yoxa.localhost:8123/index.html'; return 'sent';",
         [this, next, refused_before](const std::string&) {
           WaitForHost([this, refused_before] { return refused_.size() > refused_before; }, 50,
                       [this, next](bool refused) {
             Js("return JSON.stringify({ marker: window.__smokeMarker, href: window.location.href.split('#')[0] });",
                [this, next, refused](const std::string& result) {
                  Check("a page at http://yoxa.localhost on a local port is refused",
                        refused && result == R"({"marker":43,"href":"yoxa://localhost/index.html"})", result);
                  next();
                });
           });
         });
    });
    steps_.push_back([this](Done next) {
      // The message handler must be undefined in the page's world. A status call through
      // __NUVRA_HOST__ must still work and report 0 queued.
      Js(R"(const handlers = window.webkit && window.webkit.messageHandlers;
            const direct = typeof (handlers && handlers.nuvraHost);
            const status = await window.__NUVRA_HOST__.invoke('nuvra_reminders', { action: 'status', entries: null });
            return JSON.stringify({ direct, queued: status.queued });)",
         [this, next](const std::string& result) {
           Check("the page's own scripts cannot post to the host directly, only through __NUVRA_HOST__",
                 result == R"({"direct":"undefined","queued":0})", result);
           next();
         });
    });
    steps_.push_back([this](Done next) {
      Js(R"(window.__contextMenus = 0;
            window.addEventListener('contextmenu', () => { window.__contextMenus += 1; });
            return 'listening';)",
         [this, next](const std::string&) {
           int x = 0, y = 0;
           gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window_)), &x, &y);
           // A right click on the title bar's drag strip, where the page
           // offers no menu of its own (the window may be at its minimum size).
           Spawn("xdotool mousemove " + std::to_string(x + 120) + " " + std::to_string(y + 18) + " click 3");
           WaitFor("return String(window.__contextMenus === 1);", 300, [this, next](bool clicked) {
             // The web view builds its menu right after the page event; look for it a while.
             WaitForHost([this] { return OtherWindowShown(); }, 10, [this, next, clicked](bool menu) {
               Check("a right click opens no context menu (no Reload)", clicked && !menu,
                     clicked ? "a menu window was shown" : "the right click did not reach the page");
               if (menu) Spawn("xdotool key Escape");
               next();
             });
           });
         });
    });
    steps_.push_back([this](Done next) {
      // The second save of "probe.nuvra" must land at "probe (2).nuvra". Each file must hold its
      // own content with mode 0600, and its report must give the full path.
      Download("probe.nuvra", 2, [this, next](const std::string& result) {
        const Json reports = Json::parse(result, nullptr, false);
        bool ok = reports.is_array() && reports.size() == 2;
        std::string detail = result;
        const std::string folder = std::getenv("YOXA_DOWNLOADS") ? std::getenv("YOXA_DOWNLOADS") : "";
        const std::vector<std::string> names = {"probe.nuvra", "probe (2).nuvra"};
        for (size_t i = 0; ok && i < 2; ++i) {
          const Json& report = reports[i];
          const std::string path = folder + "/" + names[i];
          ok = report.is_object() && report.value("saved", false) && report.value("path", "") == path &&
               report.value("name", "") == "probe.nuvra" && ReadFile(path) == "content-" + std::to_string(i + 1) &&
               (ModeOf(path) == "0600");
          if (!ok) detail += "; " + path + " mode " + ModeOf(path) + " holds '" + ReadFile(path) + "'";
        }
        Check("two downloads of one name are both kept, under distinct names, and reported saved", ok, detail);
        // A downloads folder that cannot be made (a file stands in its place):
        // the page hears that nothing was saved.
        std::error_code ignored;
        // Makes sure the folder exists, moves it aside, and writes a plain file at its path. The
        // folder can then no longer be written into.
        std::filesystem::create_directories(folder, ignored);
        std::filesystem::rename(folder, folder + ".kept", ignored);
        std::ofstream(folder) << "not a folder";
        // The download must report saved false with a message, and no "probe (3).nuvra" may
        // appear. The real folder is put back before the checks.
        Download("probe.nuvra", 1, [this, next, folder](const std::string& result) {
          std::error_code ignored;
          std::filesystem::remove(folder, ignored);
          std::filesystem::rename(folder + ".kept", folder, ignored);
          const Json reports = Json::parse(result, nullptr, false);
          const bool refused = reports.is_array() && reports.size() == 1 && reports[0].is_object() &&
                               reports[0].value("saved", true) == false &&
                               !reports[0].value("message", "").empty() &&
                               ReadFile(folder + "/probe (3).nuvra").empty();
          Check("a download that cannot be written is reported as not saved", refused, result);
          next();
        });
      });
    });
    steps_.push_back([this](Done next) {
      // Schedules one entry 2 s ahead. The reply must report it queued.
      Js(R"(return JSON.stringify(await window.__NUVRA_HOST__.invoke('nuvra_reminders',
              { action: 'replace', entries: [{ id: 1, at: Date.now() + 2000 }] }));)",
         [this, next](const std::string& result) {
           Check("a schedule is accepted", result == R"({"native":true,"mobile":false,"granted":true,"queued":1,"error":null})",
                 result);
           WaitForHost([] { return Occurrences(ReadLog(), kDueText) >= 1; }, 300, [this, next](bool shown) {
             const std::string log = ReadLog();
             Check("the due moment raises one desktop notification with the content-free text",
                   shown && Occurrences(log, kDueText) == 1 && log.find("\"Yoxa Todo\"") != std::string::npos,
                   "notification log:\n" + log);
             // The worker records the delivery once the service has answered,
             // outside the lock, so the status may need a moment to show it.
             const std::string delivered = R"({"native":true,"mobile":false,"granted":true,"queued":0,"error":null})";
             // Polls status for up to about 5 s until it is the delivered state, with 0 queued and
             // a null error.
             WaitFor("return String(JSON.stringify(await window.__NUVRA_HOST__.invoke('nuvra_reminders', "
                     "{ action: 'status', entries: null })) === " + Json(delivered).dump() + ");",
                     50, [this, next](bool ok) {
                       Check("the delivered entry leaves the queue", ok, "");
                       next();
                     });
           });
         });
    });
    // Does not call next, so the chain ends here. finished_ is set before the close, so Main sees
    // it once Run returns.
    steps_.push_back([this](Done) {
      finished_ = true;
      Js("window.__NUVRA_HOST__.invoke('nuvra_window', { action: 'close' }); return 'closing';",
         [](const std::string&) {});
    });
  }

  nuvra::host::App app_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Filled by Plan and emptied front to back by Next.
  std::deque<std::function<void(Done)>> steps_;
  // Entries are only appended, so a saved size works as a "from here on" mark for later searches.
  std::deque<std::string> commands_;
  std::deque<std::string> refused_;
  bool started_ = false;
  bool finished_ = false;
  int failures_ = 0;
};

}  // namespace

int main() {
  g_set_prgname("yoxa-todo");
  Driver driver;
  return driver.Main();
}
