// Snooze targets: the moments the snooze presets and a picked day stand for,
// computed from the caller's `now` in local wall-clock time.
#ifndef NUVRA_REMINDERS_SNOOZE_H_
#define NUVRA_REMINDERS_SNOOZE_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nuvra::reminders {

struct SnoozePreset {
  std::string_view key;
  std::string_view label;
};

// The presets offered, in order. `3h` is understood but not offered.
inline constexpr std::array<SnoozePreset, 4> kSnoozePresets = {{
    {"tomorrow", "Tomorrow 09:00"},
    {"next-week", "Next week"},
    {"1h", "In 1 hour"},
    {"evening", "This evening"},
}};

// The instant `preset` stands for at `now`; nothing for an unknown preset or
// a `now` that is not an instant.
std::optional<std::string> snoozeTarget(std::string_view preset, std::string_view now);

// Snoozing to a picked day: the later of `day` and today at 09:00, or
// tomorrow at 09:00 when that is not after now. Nothing for a bad day.
std::optional<std::string> snoozeToDay(std::string_view day, std::string_view now);

}  // namespace nuvra::reminders

#endif  // NUVRA_REMINDERS_SNOOZE_H_
