/*
 * Builds display labels from Day strings by reading their fields through calendar helpers and
 * joining numbers and names. The year is printed only when it differs from the reference year or
 * when there is no reference (month labels excepted). nearDayWord, dayTimeWord and
 * pastInstantLabel choose a word by signed day distance and fall back to the numeric labels.
 * initialsLabel and durationLabel stand apart from dates.
 */
#include "core/dates/labels.h"

#include <vector>

#include "core/dates/calendar.h"
#include "core/dates/date_text.h"

namespace nuvra::todos {
namespace {

// Fields of a Day or an Instant's day, rolled over like the arithmetic does.
CivilDay fieldsOf(std::string_view day) { return *readDay(addDays(day, 0)); }

// This is false when ref is absent, so numeric labels with no reference always print the year.
bool sameYear(const CivilDay& d, std::optional<std::string_view> ref) {
  return ref.has_value() && fieldsOf(*ref).year == d.year;
}

// Printing the plain integers leaves out leading zeros: 2026-03-05 gives "5. 3.".
std::string dayMonth(const CivilDay& d) {
  return std::to_string(d.day) + ". " + std::to_string(d.month) + ".";
}

std::string withYear(const CivilDay& d) { return dayMonth(d) + " " + std::to_string(d.year); }

}  // namespace

std::string numericDateLabel(std::string_view day, std::optional<std::string_view> ref) {
  const CivilDay d = fieldsOf(day);
  return sameYear(d, ref) ? dayMonth(d) : withYear(d);
}

std::string shortDayLabel(std::string_view day, std::optional<std::string_view> ref) {
  return std::string(shortWeekdayName(weekdayOf(day))) + " " + numericDateLabel(day, ref);
}

// Different years print both full dates whatever ref is. Otherwise the year is checked only
// against from's year and added once at the end. The same day prints once, and the same month
// collapses to "14.–16. 3.".
std::string dayRangeLabel(std::string_view from, std::string_view to,
                          std::optional<std::string_view> ref) {
  const CivilDay a = fieldsOf(from);
  const CivilDay b = fieldsOf(to);
  if (a.year != b.year) return withYear(a) + "–" + withYear(b);
  const std::string year = sameYear(a, ref) ? "" : " " + std::to_string(a.year);
  if (a.month == b.month && a.day == b.day) return dayMonth(a) + year;
  if (a.month == b.month) {
    return std::to_string(a.day) + ".–" + std::to_string(b.day) + ". " + std::to_string(a.month) +
           "." + year;
  }
  return dayMonth(a) + "–" + dayMonth(b) + year;
}

// back is positive when day lies before ref. Days 1 to 6 back get a weekday, and any later day
// falls to the numeric date, so the 11th against ref 10 gives "11. 3.", not "tomorrow". The substr
// calls let instants pass in.
std::string nearDayWord(std::string_view day, std::string_view ref) {
  const std::int64_t back = daysBetween(day.substr(0, 10), ref.substr(0, 10));
  if (back == 0) return "today";
  if (back >= 1 && back <= 6) return std::string(shortWeekdayName(weekdayOf(day)));
  return numericDateLabel(day, ref);
}

// ahead counts forward from today. Past days and days 7 or more ahead take shortDayLabel, so the
// 17th from Tue 10 (7 ahead) gives "Tue 17. 3.". An empty day string counts as no day.
std::string dayTimeWord(std::optional<std::string_view> day, std::optional<std::string_view> time,
                        std::string_view today) {
  const std::string clock = time.has_value() ? std::string(*time) : std::string();
  if (!day.has_value() || day->empty()) return clock;
  std::string word;
  const std::int64_t ahead = daysBetween(today.substr(0, 10), day->substr(0, 10));
  if (ahead == 0) {
    word = "Today";
  } else if (ahead == 1) {
    word = "Tomorrow";
  } else if (ahead >= 2 && ahead <= 6) {
    word = std::string(shortWeekdayName(weekdayOf(*day)));
  } else {
    word = shortDayLabel(*day, today);
  }
  return clock.empty() ? word : word + " " + clock;
}

// Unlike numericDateLabel, a missing ref prints no year here.
std::string monthLabel(std::string_view month, std::optional<std::string_view> ref) {
  // A month YYYY-MM reads as its first day.
  const std::string day = month.size() == 7 ? std::string(month) + "-01" : std::string(month);
  const CivilDay d = fieldsOf(day);
  std::string label(shortMonthName(d.month));
  if (ref.has_value() && !sameYear(d, ref)) label += " " + std::to_string(d.year);
  return label;
}

std::string compactDayLabel(std::string_view day) {
  const CivilDay d = fieldsOf(day);
  return std::string(shortWeekdayName(weekdayOf(day))) + " " + std::to_string(d.day) + " " +
         std::string(shortMonthName(d.month));
}

std::string longDayLabel(std::string_view day) {
  const CivilDay d = fieldsOf(day);
  return std::string(longWeekdayName(weekdayOf(day))) + ", " + std::to_string(d.day) + " " +
         std::string(longMonthName(d.month)) + " " + std::to_string(d.year);
}

// The time is added only to the near words, and only when the instant is at least YYYY-MM-DDTHH:MM
// long, using characters 11 to 15. Older instants return the date without a time.
std::string pastInstantLabel(std::string_view instant, std::string_view now) {
  const std::string_view day = instant.substr(0, 10);
  const std::int64_t back = daysBetween(day, now.substr(0, 10));
  std::string word;
  if (back == 0) {
    word = "today";
  } else if (back == 1) {
    word = "yesterday";
  } else if (back >= 2 && back <= 6) {
    word = std::string(shortWeekdayName(weekdayOf(day)));
  } else {
    return numericDateLabel(day, now.substr(0, 10));
  }
  if (instant.size() >= 16) word += " " + std::string(instant.substr(11, 5));
  return word;
}

// Only blanks and '&' split words; other non-letters are dropped in place. "x1y" becomes one word,
// "xy", and "Mary-Jane" stays one word. The list starts with one empty word, and a new one opens
// only after a filled word, so runs of blanks leave no empties. The trailing empty word is popped
// before choosing.
std::string initialsLabel(std::string_view text) {
  std::vector<std::vector<char32_t>> words(1);
  for (char32_t cp : date_text::decode(text)) {
    const bool blank = cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\f' ||
                       cp == '\v' || cp == 0xA0 || cp == 0x2007 || cp == 0x202F || cp == 0x3000;
    if (blank || cp == '&') {
      if (!words.back().empty()) words.emplace_back();
    } else if (date_text::isLetter(cp)) {
      words.back().push_back(cp);
    }
  }
  if (words.back().empty()) words.pop_back();
  if (words.empty()) return "·";
  std::vector<char32_t> picked;
  if (words.size() == 1) {
    picked.push_back(words[0][0]);
    if (words[0].size() > 1) picked.push_back(words[0][1]);
  } else {
    picked.push_back(words.front()[0]);
    picked.push_back(words.back()[0]);
  }
  for (char32_t& cp : picked) cp = date_text::upperCase(cp);
  return date_text::encode(picked);
}

// Negative minutes also take the "min" branch. Tenths round half up: 100 min gives (1000+30)/60 =
// 17, so "1,7 h". 119 min gives 20 tenths and lands in the whole-hour branch as "2 h".
std::string durationLabel(std::int64_t minutes) {
  if (minutes < 60) return std::to_string(minutes) + " min";
  if (minutes % 60 == 0) return std::to_string(minutes / 60) + " h";
  // Tenths of an hour, halves rounding up.
  const std::int64_t tenths = (minutes * 10 + 30) / 60;
  if (tenths % 10 == 0) return std::to_string(tenths / 10) + " h";
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " h";
}

}  // namespace nuvra::todos
