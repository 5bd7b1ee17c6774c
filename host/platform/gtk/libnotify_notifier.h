// Desktop notifications through libnotify (the freedesktop notification
// service on the session bus).
#ifndef NUVRA_HOST_PLATFORM_GTK_LIBNOTIFY_NOTIFIER_H_
#define NUVRA_HOST_PLATFORM_GTK_LIBNOTIFY_NOTIFIER_H_

#include <string>

#include "host/reminders/notifier.h"

namespace nuvra::host::platform::gtk {

class LibnotifyNotifier : public reminders::Notifier {
 public:
  explicit LibnotifyNotifier(const std::string& app_name);
  ~LibnotifyNotifier() override;
  std::optional<std::string> Show(const std::string& title, const std::string& body) override;

 private:
  bool initialised_ = false;
};

}  // namespace nuvra::host::platform::gtk

#endif  // NUVRA_HOST_PLATFORM_GTK_LIBNOTIFY_NOTIFIER_H_
