/*
 * Wraps libnotify as the program's Notifier. The constructor initialises the library once and
 * remembers whether that worked, and the destructor uninitialises only in that case. Show builds,
 * shows and releases one notification per call. CreateNotifier hands this implementation out as
 * the platform's notifier.
 */
#include "host/platform/gtk/libnotify_notifier.h"

#include <memory>

#include "host/platform/shell.h"

#include <libnotify/notify.h>

namespace nuvra::host::platform::gtk {

LibnotifyNotifier::LibnotifyNotifier(const std::string& app_name)
    : initialised_(notify_init(app_name.c_str())) {}

LibnotifyNotifier::~LibnotifyNotifier() {
  if (initialised_) notify_uninit();
}

std::optional<std::string> LibnotifyNotifier::Show(const std::string& title, const std::string& body) {
  // A failed init is never retried, so every Show on this object answers with this fixed text.
  if (!initialised_) return std::string("The notification service could not be reached");
  NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  GError* error = nullptr;
  const bool shown = notify_notification_show(notification, &error);
  // The reference is dropped before the result is examined, whether the show succeeded or not.
  g_object_unref(notification);
  if (shown) return std::nullopt;
  // A failure that set no GError still yields a message, so the caller always gets text.
  std::string message = error != nullptr ? error->message : "The notification service did not answer";
  g_clear_error(&error);
  return message;
}

}  // namespace nuvra::host::platform::gtk

namespace nuvra::host::platform {

std::unique_ptr<reminders::Notifier> CreateNotifier(const std::string& app_name) {
  return std::make_unique<gtk::LibnotifyNotifier>(app_name);
}

}  // namespace nuvra::host::platform
