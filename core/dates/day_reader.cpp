/*
 * Finds a day written at a given word of free text and reports how many words it used and where
 * they sit. splitWords cuts the text at blanks and records each word's byte span and UTF-16 span.
 * readDayAt tries, in order: single words it passes to parseDay, "next"/"naslednji" phrases, "in N
 * days"/"čez N dni", a day-and-month pair with an optional year, a compact "1.11.", a spaced "1.
 * 11." and an ISO day. Each form that matches but names no real day returns nothing instead of
 * falling through to the next form. A result's span runs from the first used word to the end of
 * the last one.
 */
#include "core/dates/day_reader.h"

#include "core/dates/calendar.h"
#include "core/dates/date_text.h"
#include "core/dates/day_parser.h"

namespace nuvra::todos {
namespace {

using date_text::digitsValue;
using date_text::isDigit;
using date_text::isDigits;

// "1." or "11."
bool isDayNumberWord(std::string_view w) {
  return w.size() >= 2 && w.back() == '.' && isDigits(w.substr(0, w.size() - 1), 1, 2);
}

// "+3d", "+120w"
bool isRelativeWord(std::string_view w) {
  // The word holds no blanks, so a plus sign, one to three digits and a final 'd' or 'w' is the
  // whole form.
  if (w.size() < 3 || w[0] != '+' || (w.back() != 'd' && w.back() != 'w')) return false;
  return isDigits(w.substr(1, w.size() - 2), 1, 3);
}

// "1.11." or "1.11.2027" as day, month and optional year.
bool compactNumericDay(std::string_view w, int* day, int* month, std::optional<int>* year) {
  const std::size_t first = w.find('.');
  // Two full stops are required, so "1.11" with one stop is not read here.
  if (first == std::string_view::npos) return false;
  const std::size_t second = w.find('.', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view d = w.substr(0, first);
  const std::string_view m = w.substr(first + 1, second - first - 1);
  const std::string_view y = w.substr(second + 1);
  // Refuses before writing any output, so on failure the caller's values are left as they were.
  if (!isDigits(d, 1, 2) || !isDigits(m, 1, 2) || (!y.empty() && !isDigits(y, 4, 4))) return false;
  *day = digitsValue(d);
  *month = digitsValue(m);
  *year = y.empty() ? std::nullopt : std::optional<int>(digitsValue(y));
  return true;
}

// The step of "in 3 days" / "čez 3 dni": 'd', 'w' or 'm', or 0 for none.
char relativeUnit(std::string_view w) {
  // Matches the whole lowered word exactly, including the Slovenian forms for the different
  // counts.
  static constexpr std::string_view kDays[] = {"day", "days", "dan", "dni", "dneva", "dnevi"};
  static constexpr std::string_view kWeeks[] = {"week", "weeks", "teden", "tedna", "tedne", "tednov", "tedni"};
  static constexpr std::string_view kMonths[] = {"month",  "months",  "mesec",  "meseca",
                                                 "mesece", "mesecev", "meseci"};
  for (const std::string_view unit : kDays) {
    if (w == unit) return 'd';
  }
  for (const std::string_view unit : kWeeks) {
    if (w == unit) return 'w';
  }
  for (const std::string_view unit : kMonths) {
    if (w == unit) return 'm';
  }
  return 0;
}

// A weekday after "next" or "naslednji": the names the day parser knows and
// the Slovenian accusatives ("naslednjo sredo").
int weekdayAfterNext(std::string_view w) {
  // Only the accusatives that differ from the listed names are added here; every other word goes
  // to the weekday table.
  if (w == "sredo") return 3;
  if (w == "soboto") return 6;
  if (w == "nedeljo") return 0;
  return weekdayOfName(w);
}

// Slovenian month names in the genitive, as dates are written ("15. januarja").
int genitiveMonth(std::string_view w) {
  static constexpr std::string_view kNames[] = {"januarja", "februarja", "marca",    "aprila",
                                                "maja",     "junija",    "julija",   "avgusta",
                                                "septembra", "oktobra",  "novembra", "decembra"};
  for (int i = 0; i < 12; ++i) {
    if (w == kNames[i]) return i + 1;
  }
  return -1;
}

// A month name with an optional full stop or comma after it ("jan.", "jan,").
int monthWord(std::string_view w, bool genitiveToo) {
  // Strips at most one trailing mark, then tries the plain month table. The genitive table is used
  // only when the caller allows it and the plain lookup failed.
  if (!w.empty() && (w.back() == '.' || w.back() == ',')) w.remove_suffix(1);
  const int month = monthOfName(w);
  if (month > 0 || !genitiveToo) return month;
  return genitiveMonth(w);
}

// The English ordinal ending of a number: 1st, 2nd, 3rd, 11th, 22nd.
std::string_view ordinalSuffix(int n) {
  // 11, 12 and 13 take "th" whatever their last digit, and 112 gives "th" the same way. 22 gives 2
  // as the last digit, so "nd".
  if (n % 100 >= 11 && n % 100 <= 13) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// A day of the month written "15", "15.", "15th", "1st" or "15," (which
// marks may follow depends on the order); 0 when it is none.
int dayNumberWord(std::string_view w, bool dotToo, bool commaToo) {
  if (!w.empty() && ((dotToo && w.back() == '.') || (commaToo && w.back() == ','))) w.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < w.size() && isDigit(w[digits])) ++digits;
  // Zero digits or more than two give 0. A typed "0" also gives 0, and the caller reads that the
  // same as no day.
  if (digits == 0 || digits > 2) return 0;
  const int day = digitsValue(w.substr(0, digits));
  const std::string_view suffix = w.substr(digits);
  // The suffix must be the right one for the number, so "2nd" is read but "2th" and "15x" are not.
  if (!suffix.empty() && suffix != ordinalSuffix(day)) return 0;
  return day;
}

// Precondition: count is at least one and at+count does not exceed the word count.
DayReading reading(std::string day, const std::vector<TextWord>& words, std::size_t at,
                   std::size_t count) {
  const TextWord& first = words[at];
  const TextWord& last = words[at + count - 1];
  DayReading out;
  out.day = std::move(day);
  out.words = count;
  out.offset = first.offset;
  // The span includes the blanks between the used words: "15" at byte 0 with length 2 and "jan" at
  // byte 3 with length 3 give length 6.
  out.length = last.offset + last.length - first.offset;
  out.utf16Offset = first.utf16Offset;
  out.utf16Length = last.utf16Offset + last.utf16Length - first.utf16Offset;
  return out;
}

}  // namespace

std::vector<TextWord> splitWords(std::string_view text) {
  std::vector<TextWord> words;
  std::size_t i = 0;
  std::size_t units = 0;
  std::size_t width = 0;
  while (i < text.size()) {
    // A blank may take several bytes, such as the two-byte no-break space, but it counts as one
    // UTF-16 unit, so bytes step by width and units by one.
    if (date_text::isBlankAt(text, i, &width)) {
      units += 1;
      i += width;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && !date_text::isBlankAt(text, i, &width)) ++i;
    TextWord word;
    word.text = std::string(text.substr(start, i - start));
    word.offset = start;
    word.length = i - start;
    word.utf16Offset = units;
    word.utf16Length = date_text::utf16Length(word.text);
    units += word.utf16Length;
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<DayReading> readDayAt(const std::vector<TextWord>& words, std::size_t at,
                                    std::string_view today,
                                    std::optional<std::string_view> near) {
  if (at >= words.size()) return std::nullopt;
  const std::string w = date_text::lower(words[at].text);
  // Covers only some of parseDay's day words: "tod", "tom", "tmr" and "yesterday" are not read as
  // single words here.
  if (w == "today" || w == "danes" || w == "tomorrow" || w == "jutri" ||
      weekdayOfName(w) >= 0 || isRelativeWord(w)) {
    if (std::optional<std::string> day = parseDay(w, today, near)) {
      return reading(std::move(*day), words, at, 1);
    }
    return std::nullopt;
  }
  if (w == "next" && at + 1 < words.size() && date_text::lower(words[at + 1].text) == "week") {
    return reading(addDays(mondayOf(today), 7), words, at, 2);
  }
  if ((w == "next" || w == "naslednji" || w == "naslednjo" || w == "prihodnji" || w == "prihodnjo") &&
      at + 1 < words.size()) {
    const std::string after = date_text::lower(words[at + 1].text);
    const int weekday = weekdayAfterNext(after);
    // The named day of next week; "naslednji teden" is next week's Monday.
    if (weekday >= 0 || (after == "teden" && w != "next")) {
      // Offsets count from Monday, so (weekday+6)%7 maps Monday to 0 and Sunday to 6. "next fri"
      // typed on 2026-03-10 is 2026-03-09+7+4, giving 2026-03-20, a week after plain "fri". With
      // no weekday the offset is 0, so "naslednji teden" gives next Monday.
      const int fromMonday = weekday < 0 ? 0 : (weekday + 6) % 7;
      return reading(addDays(mondayOf(today), 7 + fromMonday), words, at, 2);
    }
  }
  if ((w == "in" || w == "\xC4\x8D" "ez" || w == "cez") && at + 2 < words.size() &&
      isDigits(words[at + 1].text, 1, 3)) {
    const int n = digitsValue(words[at + 1].text);
    const char unit = relativeUnit(date_text::lower(words[at + 2].text));
    // A count of zero or an unknown unit does not match here, and the later forms are tried.
    if (n > 0 && unit != 0) {
      std::string found = unit == 'm' ? addMonths(today, n) : addDays(today, unit == 'w' ? 7 * n : n);
      return reading(std::move(found), words, at, 3);
    }
  }
  int day = 0;
  int month = 0;
  std::optional<int> year;
  if (at + 1 < words.size()) {
    // "15 jan", "15. januarja", "1st may 2027", "jan 15", "jan 15, 2027".
    const std::string next = date_text::lower(words[at + 1].text);
    // Day first, the day word may end in a full stop and the month may be genitive ("15.
    // januarja"). Month first, the month is plain and the day may end in a comma ("jan 15,"). The
    // conditions assign day and month as they test.
    const bool dayFirst = (day = dayNumberWord(w, true, false)) > 0 && (month = monthWord(next, true)) > 0;
    const bool monthFirst = !dayFirst && (month = monthWord(w, false)) > 0 &&
                            (day = dayNumberWord(next, false, true)) > 0;
    if (dayFirst || monthFirst) {
      std::size_t used = 2;
      // A four-digit word right after the pair is taken as the year and adds a third word to the
      // span.
      if (at + 2 < words.size() && isDigits(words[at + 2].text, 4, 4)) {
        year = digitsValue(words[at + 2].text);
        used = 3;
      }
      if (std::optional<std::string> found = placeDayMonth(day, month, year, today, near)) {
        return reading(std::move(*found), words, at, used);
      }
      // A matched pair that is not a real day, such as "31 apr", gives nothing.
      return std::nullopt;
    }
    // Clears any values left by the failed attempts.
    day = 0;
    month = 0;
  }
  if (compactNumericDay(w, &day, &month, &year)) {
    if (std::optional<std::string> found = placeDayMonth(day, month, year, today, near)) {
      return reading(std::move(*found), words, at, 1);
    }
    return std::nullopt;
  }
  if (isDayNumberWord(w) && at + 1 < words.size()) {
    const std::string_view second = words[at + 1].text;
    const bool dotted = !second.empty() && second.back() == '.';
    const std::string_view monthDigits = dotted ? second.substr(0, second.size() - 1) : second;
    if (isDigits(monthDigits, 1, 2)) {
      day = digitsValue(std::string_view(w).substr(0, w.size() - 1));
      month = digitsValue(monthDigits);
      // A year is read only when the month word ends in a full stop, so "1. 11 2027" uses two
      // words and leaves "2027" unread.
      if (dotted && at + 2 < words.size() && isDigits(words[at + 2].text, 4, 4)) {
        const int y = digitsValue(words[at + 2].text);
        if (std::optional<std::string> found = placeDayMonth(day, month, y, today, near)) {
          return reading(std::move(*found), words, at, 3);
        }
        return std::nullopt;
      }
      if (std::optional<std::string> found = placeDayMonth(day, month, std::nullopt, today, near)) {
        return reading(std::move(*found), words, at, 2);
      }
      return std::nullopt;
    }
  }
  // A word that isRealDay accepts as a whole is returned as the day, in its lowered form.
  if (isRealDay(w)) return reading(w, words, at, 1);
  return std::nullopt;
}

}  // namespace nuvra::todos
