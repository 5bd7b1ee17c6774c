/*
 * Turns Day and Instant text into a count of days or seconds since 1970-01-01, does arithmetic on
 * those integers, and writes the result back as zero-padded text. No time zone enters, so every
 * day has 86400 seconds. Parsing runs from dayDigits to dayNumber to secondsOf, and writing goes
 * through dayText and appendPadded, where dayText refuses years outside 0..9999. daysFromCivil and
 * civilFromDays convert in both directions and carry all the day arithmetic. Bad text throws
 * through ops::invalid rather than returning a flag, so a caller that wants a yes/no answer uses
 * readDay, isRealDay or normalizeInstant.
 */
#include "core/dates/calendar.h"

#include <cmath>

#include "core/kernel/op_error.h"
#include "core/dates/date_text.h"

namespace nuvra::todos {
namespace {

using date_text::digitsValue;
using date_text::isDigits;

constexpr std::int64_t kSecondsPerDay = 86400;

// Division that rounds toward negative infinity, which C++ '/' does not: floorDiv(-1, 12) gives -1
// where -1 / 12 gives 0. Every use needs a negative day, second or month index to land in the
// earlier unit.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The digit fields of YYYY-MM-DD at the start of text, not checked for range.
bool dayDigits(std::string_view text, CivilDay* out) {
  // A length of at least 10 lets an Instant through; only its first ten characters are looked at
  // here.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  if (!isDigits(text.substr(0, 4), 4, 4) || !isDigits(text.substr(5, 2), 2, 2) ||
      !isDigits(text.substr(8, 2), 2, 2)) {
    return false;
  }
  out->year = digitsValue(text.substr(0, 4));
  out->month = digitsValue(text.substr(5, 2));
  out->day = digitsValue(text.substr(8, 2));
  return true;
}

// The [[noreturn]] mark lets callers use it inside an if with no return after it; the tests expect
// the resulting throw to be an ops::OpError.
[[noreturn]] void notADate() { ops::invalid("Enter a real date"); }

// Day number of a Day or an Instant (its day part); refuses anything else.
std::int64_t dayNumber(std::string_view text) {
  CivilDay d;
  if (!dayDigits(text, &d)) notADate();
  // Only 'T' or a blank may follow the day, so "2026-03-10Z" is refused; the time part is left for
  // secondsOf. Month and day are not range-checked, so "2026-02-30" rolls over to 2026-03-02
  // inside daysFromCivil.
  if (text.size() > 10 && text[10] != 'T' && text[10] != ' ') notADate();
  return daysFromCivil(d.year, d.month, d.day);
}

// Seconds since 1970-01-01T00:00:00 of a Day (midnight) or an Instant with
// or without seconds.
std::int64_t secondsOf(std::string_view text) {
  const std::int64_t days = dayNumber(text);
  // A bare Day counts as its midnight.
  if (text.size() == 10) return days * kSecondsPerDay;
  const bool minutesForm = text.size() == 16;
  // 16 characters is YYYY-MM-DDTHH:MM and 19 adds :SS. The seconds digit check sits inside
  // secondsForm so that digitsValue below only ever reads digits.
  const bool secondsForm = text.size() == 19 && text[16] == ':' && isDigits(text.substr(17, 2), 2, 2);
  if ((!minutesForm && !secondsForm) || text[13] != ':' || !isDigits(text.substr(11, 2), 2, 2) ||
      !isDigits(text.substr(14, 2), 2, 2)) {
    notADate();
  }
  const std::int64_t hours = digitsValue(text.substr(11, 2));
  const std::int64_t minutes = digitsValue(text.substr(14, 2));
  const std::int64_t seconds = secondsForm ? digitsValue(text.substr(17, 2)) : 0;
  // Example: 1970-01-02T01:00 gives 1 * 86400 + 3600 = 90000.
  return days * kSecondsPerDay + hours * 3600 + minutes * 60 + seconds;
}

// Pads on the left with zeros up to width; a value already that wide or wider is written
// unchanged.
void appendPadded(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  out += digits;
}

// Writes a day number, refusing years that a Day cannot hold.
std::string dayText(std::int64_t days) {
  const CivilDay d = civilFromDays(days);
  // Four padded digits hold years 0..9999; a negative year would come out of std::to_string with a
  // minus sign.
  if (d.year < 0 || d.year > 9999) ops::invalid("Date is out of range");
  std::string out;
  out.reserve(10);
  appendPadded(out, d.year, 4);
  out.push_back('-');
  appendPadded(out, d.month, 2);
  out.push_back('-');
  appendPadded(out, d.day, 2);
  return out;
}

// Bounds that keep every intermediate day number far from overflow.
constexpr std::int64_t kMaxDayStep = 10'000'000;
// The same bound in minutes, so n * 60 stays near 8.64e11 seconds, far inside int64.
constexpr std::int64_t kMaxMinuteStep = kMaxDayStep * 1440;

}  // namespace

// The Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 gives 0, and readDay then refuses every day because day >= 1 is always
  // above 0.
  if (month < 1 || month > 12) return 0;
  return (month == 2 && isLeapYear(year)) ? 29 : kDays[month - 1];
}

std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Fold the month into 1..12 first, then count from 1 March of an era year.
  year += floorDiv(month - 1, 12);
  // Example: month 13 gives floorDiv(12, 12) = 1, so the year rises by one and the month becomes
  // 13 - 1 - 12 + 1 = 1. Month 0 gives -1, so the year drops by one and the month becomes 12. The
  // day is not folded; day 0 or 32 is added as an offset at the end.
  month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
  // January and February count as part of the previous March-based year, so a leap day falls at
  // the very end of its year.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  // era is a 400-year block. floorDiv keeps negative years in the earlier era, so yoe stays in
  // 0..399.
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  // Days from 1 March to the first of month index mp: mp 0 (March) gives 0, mp 1 (April) gives
  // (153 + 2) / 5 = 31, and mp 11 (February) gives 337.
  const std::int64_t doy = (153 * mp + 2) / 5;
  // Adds one leap day for every fourth year and removes one for every hundredth; no 400-year term
  // is needed because yoe < 400.
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 = 400 * 365 + 97 leap days per era. 719468 is the shift that makes 1970-01-01 day 0,
  // which the round-trip test checks.
  return era * 146097 + doe - 719468 + (day - 1);
}

CivilDay civilFromDays(std::int64_t days) {
  // Inverse of daysFromCivil: z counts from the same March-based origin.
  const std::int64_t z = days + 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The subtractions remove leap days before dividing by 365. For example, doe 1460, the leap day
  // ending yoe 3, gives (1460 - 1) / 365 = 3, not 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0..9 are March to December, and mp 10 and 11 are January and February of the next calendar
  // year, hence the +1 to y below.
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return CivilDay{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<CivilDay> readDay(std::string_view text) {
  CivilDay d;
  // Requires exactly ten characters, so unlike dayNumber this refuses an Instant.
  if (text.size() != 10 || !dayDigits(text, &d)) return std::nullopt;
  // The range is checked here, unlike in dayDigits: 2026-02-29 fails and 2024-02-29 passes.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) {
    return std::nullopt;
  }
  return d;
}

bool isRealDay(std::string_view text) { return readDay(text).has_value(); }

bool isTime(std::string_view text) { return minutesOfTime(text) >= 0; }

std::optional<std::string> normalizeInstant(std::string_view text) {
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  if (!isRealDay(text.substr(0, 10)) || (text[10] != 'T' && text[10] != ' ')) return std::nullopt;
  // Hours and minutes go through the Time rule, 00:00..23:59.
  if (!isTime(text.substr(11, 5))) return std::nullopt;
  std::string out(text.substr(0, 16));
  // A blank separator is rewritten to 'T' and missing seconds become ":00", so every result has
  // the 19-character form.
  out[10] = 'T';
  if (text.size() == 16) return out + ":00";
  if (text[16] != ':' || !isDigits(text.substr(17, 2), 2, 2) || digitsValue(text.substr(17, 2)) > 59) {
    return std::nullopt;
  }
  // text.substr(16) is the ":SS" field checked just above.
  return out + std::string(text.substr(16));
}

std::string makeDay(int year, int month, int day) {
  // Out-of-range fields roll over in daysFromCivil before dayText checks the year: makeDay(2026,
  // 2, 30) gives "2026-03-02".
  return dayText(daysFromCivil(year, month, day));
}

std::string addDays(std::string_view day, std::int64_t n) {
  // Checked before the sum so that dayNumber + n cannot overflow; the tests pass 1 << 60.
  if (n > kMaxDayStep || n < -kMaxDayStep) ops::invalid("Date is out of range");
  return dayText(dayNumber(day) + n);
}

std::string addMinutes(std::string_view dayOrInstant, std::int64_t n) {
  if (n > kMaxMinuteStep || n < -kMaxMinuteStep) ops::invalid("Date is out of range");
  const std::int64_t total = secondsOf(dayOrInstant) + n * 60;
  // Example: 2026-01-01T00:10 minus 20 minutes gives 600 - 1200 seconds past that midnight.
  // floorDiv moves to the day before, and rest = 86400 - 600 = 85800, which is written as
  // 23:50:00.
  const std::int64_t days = floorDiv(total, kSecondsPerDay);
  const std::int64_t rest = total - days * kSecondsPerDay;
  // dayText refuses a result outside years 0..9999 before the time is appended.
  std::string out = dayText(days);
  out.push_back('T');
  appendPadded(out, rest / 3600, 2);
  out.push_back(':');
  appendPadded(out, (rest / 60) % 60, 2);
  out.push_back(':');
  appendPadded(out, rest % 60, 2);
  return out;
}

std::int64_t daysBetween(std::string_view a, std::string_view b) {
  // Both ends go through secondsOf, so times of day count. For example, 00:00 to 12:00 on the next
  // day is 129600 s, and (259200 + 86400) / 172800 = 2. Reversed, -172800 / 172800 = -1, so exact
  // halves round toward the later day.
  const std::int64_t diff = secondsOf(b) - secondsOf(a);
  // Nearest whole day, halves rounding up.
  return floorDiv(2 * diff + kSecondsPerDay, 2 * kSecondsPerDay);
}

int weekdayOf(std::string_view day) {
  // 1970-01-01 was a Thursday.
  const std::int64_t n = dayNumber(day);
  // Adding 4 makes day 0 come out as 4. The floorDiv term is a modulo that stays in 0..6 for
  // negative n: 1969-12-31 (n = -1) gives 3.
  return static_cast<int>(n + 4 - floorDiv(n + 4, 7) * 7);
}

std::string mondayOf(std::string_view day) {
  const int weekday = weekdayOf(day);
  // Sunday (0) goes back six days because weeks start on Monday; any other day goes back weekday -
  // 1, so Tuesday 2026-03-10 goes back 1 to 2026-03-09.
  return addDays(day, weekday == 0 ? -6 : -(weekday - 1));
}

std::string firstOfMonth(std::string_view day) {
  // The round trip through the day number also rolls over an impossible stored day, such as
  // 2026-02-30, before the month is read.
  const CivilDay d = civilFromDays(dayNumber(day));
  return dayText(daysFromCivil(d.year, d.month, 1));
}

std::string lastOfMonth(std::string_view day) {
  const CivilDay d = civilFromDays(dayNumber(day));
  return dayText(daysFromCivil(d.year, d.month, daysInMonth(d.year, d.month)));
}

std::string addMonths(std::string_view day, std::int64_t n) {
  // 120000 months is the full 10000 years a Day can hold, and it keeps index far from overflow.
  if (n > 120000 || n < -120000) ops::invalid("Date is out of range");
  const CivilDay d = civilFromDays(dayNumber(day));
  // Year and month are counted as one index, so carrying into the year takes a single floorDiv:
  // 2026-01-15 minus 13 gives 24299, which is year 2024, month 12.
  const std::int64_t index = static_cast<std::int64_t>(d.year) * 12 + (d.month - 1) + n;
  const std::int64_t year = floorDiv(index, 12);
  const int month = static_cast<int>(index - year * 12 + 1);
  // The year is checked before daysInMonth and daysFromCivil see it, and the int casts below
  // depend on that.
  if (year < 0 || year > 9999) ops::invalid("Date is out of range");
  const int last = daysInMonth(static_cast<int>(year), month);
  // Clamps the day: 2026-01-31 plus one month uses day 28.
  return dayText(daysFromCivil(year, month, d.day < last ? d.day : last));
}

int minutesOfTime(std::string_view time) {
  // Requires exactly two digits on each side of the colon, so "9:30" is refused.
  if (time.size() != 5 || time[2] != ':' || !isDigits(time.substr(0, 2), 2, 2) ||
      !isDigits(time.substr(3, 2), 2, 2)) {
    return -1;
  }
  const int hours = digitsValue(time.substr(0, 2));
  const int minutes = digitsValue(time.substr(3, 2));
  if (hours > 23 || minutes > 59) return -1;
  return hours * 60 + minutes;
}

std::string timeOfMinutes(double minutes) {
  // floor(x + 0.5) rounds halves up: 89.5 gives 90 (01:30) and 89.4 gives 89 (01:29). NaN becomes
  // 0.
  double rounded = std::isnan(minutes) ? 0.0 : std::floor(minutes + 0.5);
  // Clamping before the cast keeps the int conversion in range, including for infinities.
  if (rounded < 0) rounded = 0;
  if (rounded > 1439) rounded = 1439;
  const int value = static_cast<int>(rounded);
  std::string out;
  appendPadded(out, value / 60, 2);
  out.push_back(':');
  appendPadded(out, value % 60, 2);
  return out;
}

std::string_view shortWeekdayName(int weekday) {
  static constexpr std::string_view kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // The double modulo maps any int, including negatives, into 0..6: -1 gives 6.
  return kNames[((weekday % 7) + 7) % 7];
}

std::string_view longWeekdayName(int weekday) {
  static constexpr std::string_view kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
  return kNames[((weekday % 7) + 7) % 7];
}

std::string_view shortMonthName(int month) {
  static constexpr std::string_view kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Month 0 maps to index 11 and month 13 to index 0.
  return kNames[(((month - 1) % 12) + 12) % 12];
}

std::string_view longMonthName(int month) {
  static constexpr std::string_view kNames[] = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return kNames[(((month - 1) % 12) + 12) % 12];
}

}  // namespace nuvra::todos
