// The day words and schedule phrases that todo toasts and activity lines use:
// "today", "tomorrow" or a short day label, and "tomorrow 14:00–14:30".
#ifndef NUVRA_TODOS_TODO_OPS_WORDS_H_
#define NUVRA_TODOS_TODO_OPS_WORDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvra::todos {

// "today", "tomorrow", else the short day label ("Sat 14. 3.").
std::string relativeDayWord(std::string_view day, std::string_view today);

// "no date" without a day; else the day word, " " and the time when there is
// one, and with `range` and a duration "–" and the end time.
std::string schedulePhrase(const std::optional<std::string>& day,
                           const std::optional<std::string>& time,
                           const std::optional<std::int64_t>& duration, bool range,
                           std::string_view today);

// The day word of an instant, " " and its HH:MM.
std::string instantWord(std::string_view instant, std::string_view today);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_TODO_OPS_WORDS_H_
