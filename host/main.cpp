// yoxa-todo: the desktop program. It takes no options and has no settings.
// Built with YOXA_AUTOMATION (the test program yoxa-todo-automation) it takes
// one: --automation, which WebKitWebDriver passes when it starts a session.
#include <glib.h>

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "host/app.h"
#include "host/identity.h"

int main(int argc, char** argv) {
  g_set_prgname("yoxa-todo");
  g_set_application_name(nuvra::host::kProductName);
  bool automation = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--automation") continue;
#ifdef YOXA_AUTOMATION
    automation = true;
#else
    std::cerr << nuvra::host::kStartFailure << ": this build does not allow automation\n";
    return 1;
#endif
  }
  try {
    nuvra::host::App app;
    std::string error;
    if (!app.Start(&error, {}, automation)) {
      if (app.handed_over()) return 0;  // the running instance raises its window
      std::cerr << nuvra::host::kStartFailure << ": " << error << "\n";
      return 1;
    }
    return app.Run();
  } catch (const std::exception& error) {
    std::cerr << nuvra::host::kStartFailure << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
