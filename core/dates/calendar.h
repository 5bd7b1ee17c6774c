// Days (YYYY-MM-DD), Times (HH:MM) and Instants (YYYY-MM-DDTHH:MM:SS) as
// zone-free strings, with pure calendar arithmetic: no time zone is ever
// consulted, so a daylight-saving change cannot move a day. Weeks start Monday.
#ifndef NUVRA_DATES_CALENDAR_H_
#define NUVRA_DATES_CALENDAR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvra::todos {

// A calendar date by its fields; days are counted by a civil-date algorithm.
struct CivilDay {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// Days since 1970-01-01 of a proleptic Gregorian date; months and days out of
// range roll over (month 13 is January of the next year, day 0 the last of
// the month before).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day);
CivilDay civilFromDays(std::int64_t days);

// A Day matches YYYY-MM-DD and names an existing date (2026-02-30 does not).
bool isRealDay(std::string_view text);
// A Time is HH:MM from 00:00 to 23:59.
bool isTime(std::string_view text);
// Reads an instant with `T` or a blank between day and time, with or without
// seconds, and writes it in the stored form; nothing when it is not one.
std::optional<std::string> normalizeInstant(std::string_view text);
// The fields of a real Day, or nothing.
std::optional<CivilDay> readDay(std::string_view text);

// The calendar functions take a Day or an Instant (only its day counts where
// a day is meant). Text that does not start with YYYY-MM-DD, or a result
// outside the years 0000..9999, is refused with an `invalid` OpError.
std::string makeDay(int year, int month, int day);
std::string addDays(std::string_view day, std::int64_t n);
// The result is an Instant; a Day is read as its midnight.
std::string addMinutes(std::string_view dayOrInstant, std::int64_t n);
// (b - a) in whole days, rounded to the nearest day.
std::int64_t daysBetween(std::string_view a, std::string_view b);
// 0 for Sunday .. 6 for Saturday.
int weekdayOf(std::string_view day);
std::string mondayOf(std::string_view day);
std::string firstOfMonth(std::string_view day);
std::string lastOfMonth(std::string_view day);
// The day of month stays, clamped to the last day of the target month.
std::string addMonths(std::string_view day, std::int64_t n);

// Minutes of a valid Time; -1 for text that is not one.
int minutesOfTime(std::string_view time);
// Rounded and clamped to 0..1439.
std::string timeOfMinutes(double minutes);

// Short and long names: weekday 0 is Sunday, month 1 is January.
std::string_view shortWeekdayName(int weekday);
std::string_view longWeekdayName(int weekday);
std::string_view shortMonthName(int month);
std::string_view longMonthName(int month);

}  // namespace nuvra::todos

#endif  // NUVRA_DATES_CALENDAR_H_
