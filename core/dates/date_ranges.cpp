/*
 * Builds inclusive DayRange values from filter text in three ways. It resolves a fixed list of
 * names against today, reads "A..B" spans whose ends are Days or names, and reads free typed spans
 * that splitTypedSpan cuts and parseDay reads one side at a time. Ends are compared as plain
 * strings, which orders YYYY-MM-DD text by date because every field is zero-padded to a fixed
 * width. A refusal is nullopt in the first two and a message string in parseTypedSpan.
 */
#include "core/dates/date_ranges.h"

#include <vector>

#include "core/dates/calendar.h"
#include "core/dates/date_text.h"
#include "core/dates/day_parser.h"

namespace nuvra::todos {
namespace {

bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Cuts anywhere at ".." and at the three-byte kEnDash and kEmDash sequences, but at '-' only after
// a '.' or between two blanks, so the hyphens inside 2026-10-01 never split. It always returns at
// least one part, keeps empty parts and trims each one, so kEnDash alone gives two empty parts.
std::vector<std::string> splitTypedSpan(std::string_view text) {
  static constexpr std::string_view kEnDash = "\xE2\x80\x93";
  static constexpr std::string_view kEmDash = "\xE2\x80\x94";
  std::vector<std::string> parts(1);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    std::size_t cut = 0;
    if (rest.substr(0, 2) == "..") {
      cut = 2;
    } else if (rest.substr(0, 3) == kEnDash || rest.substr(0, 3) == kEmDash) {
      cut = 3;
    } else if (rest[0] == '-' && i > 0 &&
               (text[i - 1] == '.' ||
                (isBlankByte(text[i - 1]) && i + 1 < text.size() && isBlankByte(text[i + 1])))) {
      cut = 1;
    }
    if (cut > 0) {
      parts.emplace_back();
      i += cut;
    } else {
      parts.back().push_back(text[i]);
      ++i;
    }
  }
  for (std::string& part : parts) part = std::string(date_text::trim(part));
  return parts;
}

}  // namespace

std::optional<DayRange> namedRange(std::string_view name, std::string_view today) {
  // Adding zero days checks today and turns an Instant into its Day; text that is no Day throws
  // from addDays instead of giving nothing.
  const std::string day = addDays(today, 0);
  if (name == "today") return DayRange{day, day};
  if (name == "tomorrow") {
    const std::string tomorrow = addDays(day, 1);
    return DayRange{tomorrow, tomorrow};
  }
  if (name == "this-week" || name == "next-week" || name == "last-week") {
    const int shift = name == "this-week" ? 0 : (name == "next-week" ? 7 : -7);
    const std::string monday = addDays(mondayOf(day), shift);
    return DayRange{monday, addDays(monday, 6)};
  }
  if (name == "this-month") return DayRange{firstOfMonth(day), lastOfMonth(day)};
  // -29 so that the range holds 30 days, counting today.
  if (name == "last-30-days") return DayRange{addDays(day, -29), day};
  if (name == "this-year") {
    // The first four characters of the normalised day are its year.
    const std::string year(day.substr(0, 4));
    return DayRange{year + "-01-01", year + "-12-31"};
  }
  // The start is open, so the range is every day before today.
  if (name == "overdue") return DayRange{std::nullopt, addDays(day, -1)};
  return std::nullopt;
}

std::optional<DayRange> spanRange(std::string_view text, std::string_view today) {
  const std::size_t dots = text.find("..");
  // A second "..", searched for from just past the first, makes the span ambiguous, so it is
  // refused.
  if (dots == std::string_view::npos || text.find("..", dots + 2) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view ends[2] = {date_text::trim(text.substr(0, dots)),
                                    date_text::trim(text.substr(dots + 2))};
  DayRange range;
  for (int side = 0; side < 2; ++side) {
    const std::string_view end = ends[side];
    std::optional<std::string>& slot = side == 0 ? range.from : range.to;
    if (end.empty()) continue;
    if (isRealDay(end)) {
      slot = std::string(end);
    } else if (std::optional<DayRange> named = namedRange(end, today)) {
      // A name gives its start on the left and its end on the right, so "this-week..next-week"
      // spans two weeks. When the needed end is open, as with overdue on the left, this side stays
      // open, and "overdue.." is then refused for having two open ends.
      slot = side == 0 ? named->from : named->to;
    } else {
      return std::nullopt;
    }
  }
  if (!range.from && !range.to) return std::nullopt;
  if (range.from && range.to && *range.from > *range.to) return std::nullopt;
  return range;
}

std::variant<DayRange, std::string> parseTypedSpan(std::string_view text, std::string_view today) {
  const std::string refusal(kTypeOneOrTwoDates);
  const std::vector<std::string> parts = splitTypedSpan(text);
  if (parts.size() > 2) return refusal;
  DayRange range;
  if (!parts[0].empty()) {
    // The first side is read relative to today. The second is read near the first day when there
    // is one, so "28.12. – 3.1." lands in the next year.
    range.from = parseDay(parts[0], today, today);
    if (!range.from) return refusal;
  }
  if (parts.size() == 1) {
    // A single empty part, from empty or all-blank text, leaves nothing to read.
    if (!range.from) return refusal;
    range.to = range.from;
    return range;
  }
  if (!parts[1].empty()) {
    const std::string near = range.from ? *range.from : std::string(today);
    range.to = parseDay(parts[1], today, std::string_view(near));
    if (!range.to) return refusal;
  }
  if (!range.from && !range.to) return refusal;
  if (range.from && range.to && *range.from > *range.to) return std::string(kFirstDateAfterSecond);
  return range;
}

}  // namespace nuvra::todos
