// Small text helpers for the date grammar: trimming, blank handling, digit
// runs and a local case mapping for ASCII and the Latin, Greek and Cyrillic
// letters that typed dates and initials meet. Private to core/dates.
#ifndef NUVRA_DATES_DATE_TEXT_H_
#define NUVRA_DATES_DATE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::todos::date_text {

// ASCII white space and the no-break space count as blanks.
bool isBlankAt(std::string_view text, std::size_t at, std::size_t* width);
std::string_view trim(std::string_view text);
// Trims and turns every run of blanks into one ASCII space.
std::string collapseBlanks(std::string_view text);

bool isDigit(char c);
// True when text is min..max ASCII digits.
bool isDigits(std::string_view text, std::size_t min, std::size_t max);
// Value of a run of at most nine digits (callers check the run first).
int digitsValue(std::string_view digits);

// UTF-8 code points; invalid bytes decode as U+FFFD one byte at a time.
std::vector<char32_t> decode(std::string_view text);
std::string encode(char32_t cp);
std::string encode(const std::vector<char32_t>& cps);

char32_t lowerCase(char32_t cp);
char32_t upperCase(char32_t cp);
std::string lower(std::string_view text);

// Letters of Latin, Greek, Cyrillic, Hebrew, Arabic and the common CJK blocks.
bool isLetter(char32_t cp);

// Number of UTF-16 code units of a UTF-8 text (how the page counts offsets).
std::size_t utf16Length(std::string_view text);

}  // namespace nuvra::todos::date_text

#endif  // NUVRA_DATES_DATE_TEXT_H_
