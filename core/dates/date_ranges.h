// Inclusive day ranges of the list filters: the named ranges ("this-week",
// "overdue"...), spans written "A..B", and spans typed as "1. 10. – 31. 10.".
// An absent end is open.
#ifndef NUVRA_DATES_DATE_RANGES_H_
#define NUVRA_DATES_DATE_RANGES_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nuvra::todos {

struct DayRange {
  std::optional<std::string> from;
  std::optional<std::string> to;
};

// today, tomorrow, this-week, next-week, last-week, this-month, last-30-days,
// this-year, overdue; nothing for any other name.
std::optional<DayRange> namedRange(std::string_view name, std::string_view today);

// "A..B" where each end is a Day, a range name (the first end takes its
// start, the second its end) or empty. Nothing for more than one "..", an
// end that is neither, two open ends, or a first end after the second.
std::optional<DayRange> spanRange(std::string_view text, std::string_view today);

// A typed span: two days read by the day parser (the second near the first),
// split at " - ", "–", "—", ".." or a "-" right after a full stop. One day
// alone is a one-day span; an empty side stays open.
inline constexpr std::string_view kTypeOneOrTwoDates = "Type one or two dates, like 1. 10. – 31. 10.";
inline constexpr std::string_view kFirstDateAfterSecond = "The first date is after the second.";
// The range, or the message explaining the refusal.
std::variant<DayRange, std::string> parseTypedSpan(std::string_view text, std::string_view today);

}  // namespace nuvra::todos

#endif  // NUVRA_DATES_DATE_RANGES_H_
