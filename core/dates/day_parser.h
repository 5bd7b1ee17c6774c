// Typed days, times and months, in English and Slovenian words, numeric and
// relative forms ("jutri", "fri", "+2w", "1. 11.", "2026-03-14", "9.30",
// "dec"). Every parser returns nothing for text it does not read.
#ifndef NUVRA_DATES_DAY_PARSER_H_
#define NUVRA_DATES_DAY_PARSER_H_

#include <optional>
#include <string>
#include <string_view>

namespace nuvra::todos {

// A whole typed field as a Day, relative to today. Without a year, a numeric
// day and month is placed in the year that brings it closest to `near`, or,
// with no near Day, on or after today.
std::optional<std::string> parseDay(std::string_view text, std::string_view today,
                                     std::optional<std::string_view> near = std::nullopt);

// HH:MM (also H:MM, H.MM) or a whole hour written "18h".
std::optional<std::string> parseTime(std::string_view text);

// A month written YYYY-MM. Without a year, a month up to next month is taken
// as upcoming, any other as the most recent one before it.
std::optional<std::string> parseMonth(std::string_view text, std::string_view today);

// Weekday number (0 Sunday .. 6 Saturday) of a lower-case weekday name in
// English or Slovenian ("fri", "petek", "čet"); -1 when it is none.
int weekdayOfName(std::string_view lowered);

// Month number (1..12) of a lower-case month name as the month parser reads
// it ("jan", "januar", "okt"); -1 when it is none.
int monthOfName(std::string_view lowered);

// The next given weekday strictly after today (the same weekday gives a week later).
std::string nextWeekday(std::string_view today, int weekday);

// Day and month numbers with an optional year, placed as parseDay does.
std::optional<std::string> placeDayMonth(int day, int month, std::optional<int> year,
                                         std::string_view today,
                                         std::optional<std::string_view> near);

}  // namespace nuvra::todos

#endif  // NUVRA_DATES_DAY_PARSER_H_
