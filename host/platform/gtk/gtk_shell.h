// The GTK 3 + WebKitGTK shell. Beyond the Shell interface it hands out the
// native window and web view, for the real-window test driver.
#ifndef NUVRA_HOST_PLATFORM_GTK_GTK_SHELL_H_
#define NUVRA_HOST_PLATFORM_GTK_GTK_SHELL_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/platform/shell.h"

namespace nuvra::host::platform::gtk {

GtkWindow* NativeWindow(Shell& shell);
WebKitWebView* NativeWebView(Shell& shell);

}  // namespace nuvra::host::platform::gtk

#endif  // NUVRA_HOST_PLATFORM_GTK_GTK_SHELL_H_
