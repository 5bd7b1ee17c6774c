/*
 * Reads a whole typed field as a day, a time or a month and returns it as zero-padded
 * "YYYY-MM-DD", "HH:MM" or "YYYY-MM" text, or nothing. parseDay collapses blanks and lowers the
 * text, then tries its forms in a fixed order: day words, "next week", weekend, weekday names,
 * "+N" offsets, a full ISO day, and last a numeric day and month. The numeric form is handed to
 * placeDayMonth, which picks the year from an explicit year, a near Day, or today. The name tables
 * are searched linearly for an exact match of the lowered word, so a shortened name is found only
 * if it is listed.
 */
#include "core/dates/day_parser.h"

#include <cstdint>
#include <cstdlib>

#include "core/dates/calendar.h"
#include "core/dates/date_text.h"

namespace nuvra::todos {
namespace {

using date_text::digitsValue;
using date_text::isDigit;
using date_text::isDigits;

// One spelling of a weekday, month or relative day word and the number it maps to; several
// spellings share a number.
struct NamedNumber {
  std::string_view name;
  int number;
};

constexpr NamedNumber kWeekdayNames[] = {
    {"sun", 0},      {"sunday", 0},    {"ned", 0},     {"nedelja", 0},     {"mon", 1},
    {"monday", 1},   {"pon", 1},       {"ponedeljek", 1}, {"tue", 2},      {"tues", 2},
    {"tuesday", 2},  {"tor", 2},       {"torek", 2},   {"wed", 3},         {"wednesday", 3},
    {"sre", 3},      {"sreda", 3},     {"thu", 4},     {"thur", 4},        {"thurs", 4},
    {"thursday", 4}, {"\xC4\x8D" "et", 4}, {"cet", 4}, {"\xC4\x8D" "etrtek", 4}, {"cetrtek", 4},
    {"fri", 5},      {"friday", 5},    {"pet", 5},     {"petek", 5},       {"sat", 6},
    {"saturday", 6}, {"sob", 6},       {"sobota", 6},
};

constexpr NamedNumber kMonthNames[] = {
    {"jan", 1},  {"january", 1},  {"januar", 1},  {"feb", 2},       {"february", 2},
    {"februar", 2}, {"mar", 3},   {"march", 3},   {"marec", 3},     {"apr", 4},
    {"april", 4}, {"may", 5},     {"maj", 5},     {"jun", 6},       {"june", 6},
    {"junij", 6}, {"jul", 7},     {"july", 7},    {"julij", 7},     {"aug", 8},
    {"august", 8}, {"avg", 8},    {"avgust", 8},  {"sep", 9},       {"sept", 9},
    {"september", 9}, {"oct", 10}, {"october", 10}, {"okt", 10},    {"oktober", 10},
    {"nov", 11}, {"november", 11}, {"dec", 12},   {"december", 12},
};

// Relative day words a whole field may hold, as offsets from today.
constexpr NamedNumber kDayWords[] = {
    {"today", 0},     {"danes", 0},  {"tod", 0},  {"tomorrow", 1},
    {"jutri", 1},     {"tmr", 1},    {"tom", 1},  {"yesterday", -1},
    {"v\xC4\x8D" "eraj", -1},
};

// Rejects a year outside 0..9999, a month outside 1..12 or a day outside the month, e.g. 31 for
// April or 29 for February 2027, before building the Day text.
std::optional<std::string> realDay(std::int64_t year, int month, int day) {
  if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > daysInMonth(static_cast<int>(year), month)) return std::nullopt;
  return makeDay(static_cast<int>(year), month, day);
}

// Day text begins with a four-digit year, so "2026-03-10" gives 2026.
int yearOf(std::string_view day) { return digitsValue(day.substr(0, 4)); }

// "+3d", "+ 3d" is not accepted; "+12 w" is.
std::optional<std::string> relativeDay(std::string_view text, std::string_view today) {
  // Needs at least the plus sign, one digit and a unit, so "+d" fails here.
  if (text.size() < 3 || text[0] != '+') return std::nullopt;
  std::size_t i = 1;
  while (i < text.size() && isDigit(text[i])) ++i;
  // The digits must follow the plus sign directly, and their count must be one to three, so
  // "+1000d" is refused.
  const std::string_view digits = text.substr(1, i - 1);
  if (!isDigits(digits, 1, 3)) return std::nullopt;
  std::size_t width = 0;
  while (date_text::isBlankAt(text, i, &width)) i += width;
  // Exactly one character may remain and it must be the unit, which refuses "+3dd" and "+3x".
  if (i + 1 != text.size() || (text[i] != 'd' && text[i] != 'w')) return std::nullopt;
  const int n = digitsValue(digits);
  // A week counts as seven days: "+2w" from 2026-03-10 adds 14 days and gives 2026-03-24.
  return addDays(today, text[i] == 'w' ? 7 * n : n);
}

// "1. 11.", "1.11", "1. 11. 2027", "1.11.2027": day, month and optional year.
struct DayMonth {
  int day = 0;
  int month = 0;
  std::optional<int> year;
};

// Accepts "D.M", "D. M.", optionally followed by a four-digit year. The text arrives already
// lowered and collapsed, so it has no leading or trailing blanks.
std::optional<DayMonth> numericDayMonth(std::string_view text) {
  std::size_t i = 0;
  std::size_t width = 0;
  auto digitRun = [&](std::size_t max) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i]) && i - start < max + 1) ++i;
    return text.substr(start, i - start);
  };
  auto skipBlanks = [&] {
    const std::size_t start = i;
    while (date_text::isBlankAt(text, i, &width)) i += width;
    return i > start;
  };
  const std::string_view day = digitRun(2);
  // The day must be followed by a full stop, so "1 11" is refused.
  if (!isDigits(day, 1, 2) || i >= text.size() || text[i] != '.') return std::nullopt;
  ++i;
  skipBlanks();
  const std::string_view month = digitRun(2);
  if (!isDigits(month, 1, 2)) return std::nullopt;
  bool separated = false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    separated = true;
  }
  // Records whether a full stop, blanks, or both came after the month; a year is allowed only when
  // one of them did.
  separated = skipBlanks() || separated;
  DayMonth out{digitsValue(day), digitsValue(month), std::nullopt};
  if (i == text.size()) return out;
  const std::string_view year = text.substr(i);
  // A year needs a full stop or a blank before it, so "1.112027" is refused.
  if (!separated || !isDigits(year, 4, 4)) return std::nullopt;
  out.year = digitsValue(year);
  return out;
}

}  // namespace

// Exact match against the month table; an unlisted prefix such as "decem" gives -1.
int monthOfName(std::string_view lowered) {
  for (const auto& entry : kMonthNames) {
    if (entry.name == lowered) return entry.number;
  }
  return -1;
}

int weekdayOfName(std::string_view lowered) {
  for (const auto& entry : kWeekdayNames) {
    if (entry.name == lowered) return entry.number;
  }
  return -1;
}

// C++ % can be negative, so 7 is added before the second %. For example, Sunday from a Tuesday:
// (0-2)%7 is -2, which becomes 5, and 2026-03-10 gives 2026-03-15. A result of zero means the same
// weekday, which is pushed a full week ahead.
std::string nextWeekday(std::string_view today, int weekday) {
  const int current = weekdayOf(today);
  int ahead = ((weekday - current) % 7 + 7) % 7;
  if (ahead == 0) ahead = 7;
  return addDays(today, ahead);
}

std::optional<std::string> placeDayMonth(int day, int month, std::optional<int> year,
                                         std::string_view today,
                                         std::optional<std::string_view> near) {
  // An explicit year is used as given, even if that day is long past.
  if (year.has_value()) return realDay(*year, month, day);
  if (near.has_value()) {
    const int nearYear = yearOf(*near);
    std::optional<std::string> best;
    std::int64_t bestDistance = 0;
    // Tries the near Day's own year first, then the year before and the year after. The comparison
    // is strict, so on equal distance the earlier candidate in this order stays. Example: "5.1."
    // near 2026-12-20 gives 2027-01-05, 16 days away, over 2026-01-05.
    for (int candidateYear : {nearYear, nearYear - 1, nearYear + 1}) {
      std::optional<std::string> candidate = realDay(candidateYear, month, day);
      if (!candidate) continue;
      const std::int64_t distance = std::llabs(daysBetween(*near, *candidate));
      if (!best || distance < bestDistance) {
        best = candidate;
        bestDistance = distance;
      }
    }
    // Nothing when none of the three years has the day, e.g. 29.2. near 2026-03-01.
    return best;
  }
  const int thisYear = yearOf(today);
  std::optional<std::string> candidate = realDay(thisYear, month, day);
  // If this year lacks the day, no other year is tried, so "29. 2." typed in 2027 gives nothing.
  if (!candidate) return std::nullopt;
  // Zero-padded ISO text compares in date order, so a day before today moves to next year, while
  // today itself stays. The next year can still lack the day, as with 29.2. after 2028.
  if (*candidate < today.substr(0, 10)) return realDay(thisYear + 1, month, day);
  return candidate;
}

std::optional<std::string> parseDay(std::string_view text, std::string_view today,
                                    std::optional<std::string_view> near) {
  // Collapsing and lowering first lets "Next   Week" and "  TOMORROW " match the tables.
  const std::string lowered = date_text::lower(date_text::collapseBlanks(text));
  if (lowered.empty()) return std::nullopt;
  for (const auto& word : kDayWords) {
    if (word.name == lowered) return addDays(today, word.number);
  }
  // Monday of today's week plus seven. The tests show a Sunday's Monday is the day six days
  // earlier, so on a Sunday this gives the next day.
  if (lowered == "next week") return addDays(mondayOf(today), 7);
  if (lowered == "weekend" || lowered == "this weekend") {
    const int weekday = weekdayOf(today);
    // On Saturday or Sunday the weekend is today itself; on any other day it is the coming
    // Saturday.
    if (weekday == 0 || weekday == 6) return addDays(today, 0);
    return nextWeekday(today, 6);
  }
  const int weekday = weekdayOfName(lowered);
  if (weekday >= 0) return nextWeekday(today, weekday);
  // Text starting with a plus sign is only ever read as an offset; if that fails, no later form is
  // tried.
  if (lowered[0] == '+') return relativeDay(lowered, today);
  // A full ISO day is returned as typed, without any reference to today.
  if (isRealDay(lowered)) return lowered;
  if (std::optional<DayMonth> dm = numericDayMonth(lowered)) {
    return placeDayMonth(dm->day, dm->month, dm->year, today, near);
  }
  return std::nullopt;
}

std::optional<std::string> parseTime(std::string_view text) {
  // Only the ends are trimmed, so "18 h" keeps its inner blank and is refused.
  const std::string lowered = date_text::lower(date_text::trim(text));
  std::size_t i = 0;
  while (i < lowered.size() && isDigit(lowered[i])) ++i;
  const std::string_view hours = std::string_view(lowered).substr(0, i);
  if (!isDigits(hours, 1, 2)) return std::nullopt;
  const std::string_view rest = std::string_view(lowered).substr(i);
  int minutes = 0;
  if (rest == "h") {
    minutes = 0;
  } else if (rest.size() == 3 && (rest[0] == ':' || rest[0] == '.') &&
             isDigits(rest.substr(1), 2, 2)) {
    minutes = digitsValue(rest.substr(1));
  } else {
    return std::nullopt;
  }
  const int h = digitsValue(hours);
  if (h > 23 || minutes > 59) return std::nullopt;
  // The time is passed on as minutes since midnight, e.g. 9:30 becomes 570, which gives "09:30".
  return timeOfMinutes(h * 60 + minutes);
}

std::optional<std::string> parseMonth(std::string_view text, std::string_view today) {
  const std::string lowered = date_text::lower(date_text::collapseBlanks(text));
  const std::string_view s = lowered;
  if (s.empty()) return std::nullopt;
  int month = 0;
  std::optional<int> year;
  std::size_t i = 0;
  while (i < s.size() && isDigit(s[i])) ++i;
  // Four digits and a hyphen give a year and a month, as in "2026-3". A longer month such as
  // "2026-100" fails isDigits and ends in the final else branch.
  if (i == 4 && i < s.size() && s[i] == '-' && isDigits(s.substr(i + 1), 1, 2)) {
    // 2026-3, 2026-03
    year = digitsValue(s.substr(0, 4));
    month = digitsValue(s.substr(i + 1));
  } else if (i >= 1 && i <= 2) {
    month = digitsValue(s.substr(0, i));
    std::string_view rest = s.substr(i);
    if (!rest.empty() && (rest[0] == '.' || rest[0] == '/')) {
      const char separator = rest[0];
      rest.remove_prefix(1);
      // One blank may follow the separator, as in "3. 2026". The year must then be exactly four
      // digits, so "3.20" and "1.2.2026" are refused.
      if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
      if (!rest.empty()) {
        // 3.2026, 3/2026, 3. 2026; a bare "3." is the month alone.
        if (!isDigits(rest, 4, 4)) return std::nullopt;
        year = digitsValue(rest);
      } else if (separator == '/') {
        return std::nullopt;
      }
    } else if (!rest.empty()) {
      return std::nullopt;
    }
  } else if (i == 0) {
    std::size_t end = 0;
    while (end < s.size() && s[end] != '.' && s[end] != ' ' && !isDigit(s[end])) ++end;
    const std::string_view name = s.substr(0, end);
    for (const auto& entry : kMonthNames) {
      if (entry.name == name) month = entry.number;
    }
    if (month == 0) return std::nullopt;
    std::string_view rest = s.substr(end);
    if (!rest.empty() && rest[0] == '.') rest.remove_prefix(1);
    if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    // Anything after the name, one optional full stop and one optional blank must be a four-digit
    // year; "dec 26" is refused.
    if (!rest.empty()) {
      if (!isDigits(rest, 4, 4)) return std::nullopt;
      year = digitsValue(rest);
    }
  } else {
    return std::nullopt;
  }
  if (month < 1 || month > 12) return std::nullopt;
  if (!year.has_value()) {
    // The latest such month that is not after next month.
    const std::int64_t todayIndex =
        static_cast<std::int64_t>(digitsValue(today.substr(0, 4))) * 12 +
        digitsValue(today.substr(5, 2)) - 1;
    const std::int64_t upTo = todayIndex + 1;
    // Months are counted as year*12 + month-1, and the count steps back from next month to the
    // latest index with the wanted month. Example, today 2026-03: todayIndex is 24314 and upTo is
    // 24315 (April 2026). For May, (24315-4)%12 is 11, so index 24304 gives 2025-05. For April,
    // back is 0 and the result is 2026-04.
    const std::int64_t back = ((upTo - (month - 1)) % 12 + 12) % 12;
    const std::int64_t index = upTo - back;
    year = static_cast<int>(index / 12);
  }
  if (*year < 0 || *year > 9999) return std::nullopt;
  std::string out = std::to_string(*year);
  while (out.size() < 4) out.insert(out.begin(), '0');
  out += month < 10 ? "-0" : "-";
  out += std::to_string(month);
  return out;
}

}  // namespace nuvra::todos
