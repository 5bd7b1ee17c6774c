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
  if (w.size() < 3 || w[0] != '+' || (w.back() != 'd' && w.back() != 'w')) return false;
  return isDigits(w.substr(1, w.size() - 2), 1, 3);
}

// "1.11." or "1.11.2027" as day, month and optional year.
bool compactNumericDay(std::string_view w, int* day, int* month, std::optional<int>* year) {
  const std::size_t first = w.find('.');
  if (first == std::string_view::npos) return false;
  const std::size_t second = w.find('.', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view d = w.substr(0, first);
  const std::string_view m = w.substr(first + 1, second - first - 1);
  const std::string_view y = w.substr(second + 1);
  if (!isDigits(d, 1, 2) || !isDigits(m, 1, 2) || (!y.empty() && !isDigits(y, 4, 4))) return false;
  *day = digitsValue(d);
  *month = digitsValue(m);
  *year = y.empty() ? std::nullopt : std::optional<int>(digitsValue(y));
  return true;
}

DayReading reading(std::string day, const std::vector<TextWord>& words, std::size_t at,
                   std::size_t count) {
  const TextWord& first = words[at];
  const TextWord& last = words[at + count - 1];
  DayReading out;
  out.day = std::move(day);
  out.words = count;
  out.offset = first.offset;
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
  int day = 0;
  int month = 0;
  std::optional<int> year;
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
  if (isRealDay(w)) return reading(w, words, at, 1);
  return std::nullopt;
}

}  // namespace nuvra::todos
