// The short texts that show days, times, months and durations across the
// screens. `ref` is a reference Day, usually today; numeric dates are written
// day first without leading zeros ("14. 3.").
#ifndef NUVRA_DATES_LABELS_H_
#define NUVRA_DATES_LABELS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvra::todos {

// "14. 3." when ref is in the same year, else "14. 3. 2026".
std::string numericDateLabel(std::string_view day, std::optional<std::string_view> ref);
// "Sat 14. 3."
std::string shortDayLabel(std::string_view day, std::optional<std::string_view> ref);
// "14.–16. 3.", "28. 2.–3. 3.", "30. 12. 2025–2. 1. 2026"; the year is added
// when ref is in another year.
std::string dayRangeLabel(std::string_view from, std::string_view to,
                          std::optional<std::string_view> ref);
// "today", the short weekday for 1 to 6 days before ref, else the numeric date.
std::string nearDayWord(std::string_view day, std::string_view ref);
// "Today 14:00", "Tomorrow", "Sat 14:00", "Mon 23. 3. 09:00"; with no day
// the time alone (or nothing).
std::string dayTimeWord(std::optional<std::string_view> day, std::optional<std::string_view> time,
                        std::string_view today);
// "Mar", or "Mar 2025" when ref is in another year; month is YYYY-MM or a Day.
std::string monthLabel(std::string_view month, std::optional<std::string_view> ref);
// "Sat 14 Mar"
std::string compactDayLabel(std::string_view day);
// "Saturday, 14 March 2026"
std::string longDayLabel(std::string_view day);
// "today 09:15", "yesterday", "Sat 18:00", or the numeric date when older.
std::string pastInstantLabel(std::string_view instant, std::string_view now);
// Two letters standing for a name: "Yoxa Todo" gives "YT", "home" "HO".
std::string initialsLabel(std::string_view text);
// "45 min", "2 h", "1,5 h".
std::string durationLabel(std::int64_t minutes);

}  // namespace nuvra::todos

#endif  // NUVRA_DATES_LABELS_H_
