// The text shown for a reminder outside the page (system notifications): the
// lock-screen-safe form names only the time, the full form the reminder itself.
#ifndef NUVRA_REMINDERS_REMINDER_TITLE_H_
#define NUVRA_REMINDERS_REMINDER_TITLE_H_

#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::reminders {

struct TitleOptions {
  bool lockScreenSafe = true;
  std::string at;  // the moment used when the entry has no due moment
};

// Lock-screen safe: "Reminder · HH:MM" of the effective due moment (else of
// `at`). Otherwise the label, else the owner's title, without tag words and
// with white space collapsed; "Reminder" when nothing is left.
std::string reminderTitle(const Json& owner, const Json& entry, const TitleOptions& options);

// `text` without its tag words ("#" at the start or after white space, a
// letter, then letters, digits, "_" or "-"), runs of white space as one
// blank, trimmed.
std::string withoutTags(std::string_view text);

// The text the toasts and banners name a reminder by: its label, else the
// owner's title, else "Reminder".
std::string reminderName(const Json& owner, const Json& entry);

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_REMINDER_TITLE_H_
