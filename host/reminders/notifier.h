// Shows a desktop notification. Returns the service's error text when the
// notification could not be shown. Tests substitute a recording fake.
#ifndef NUVRA_REMINDERS_NOTIFIER_H_
#define NUVRA_REMINDERS_NOTIFIER_H_

#include <optional>
#include <string>

namespace nuvra::reminders {

class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual std::optional<std::string> Show(const std::string& title, const std::string& body) = 0;
};

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_NOTIFIER_H_
