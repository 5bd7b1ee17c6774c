// yoxa-todo: the desktop program. It takes no options and has no settings.
#include <glib.h>

#include <exception>
#include <iostream>
#include <string>

#include "host/app.h"
#include "host/identity.h"

int main() {
  g_set_prgname("yoxa-todo");
  g_set_application_name(nuvra::host::kProductName);
  try {
    nuvra::host::App app;
    std::string error;
    if (!app.Start(&error)) {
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
