// Finds a day inside running text, word by word, for quick capture and the
// typed when field. Each reading says which words it used and where they sit
// in the text (bytes and UTF-16 units), so the page can highlight them.
#ifndef NUVRA_DATES_DAY_READER_H_
#define NUVRA_DATES_DAY_READER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::todos {

// One blank-separated word of a text and where it sits.
struct TextWord {
  std::string text;
  std::size_t offset = 0;  // bytes
  std::size_t length = 0;
  std::size_t utf16Offset = 0;  // code units, as the page counts
  std::size_t utf16Length = 0;
};

std::vector<TextWord> splitWords(std::string_view text);

struct DayReading {
  std::string day;
  std::size_t words = 0;  // words used, starting at the given position
  std::size_t offset = 0;
  std::size_t length = 0;
  std::size_t utf16Offset = 0;
  std::size_t utf16Length = 0;
};

// Reads a day starting at words[at]: "today", "danes", "tomorrow", "jutri",
// a weekday name, "+3d"/"+2w", "next week", "1.11." or "1.11.2027", "1." "11."
// ["2027"], or a real YYYY-MM-DD; "in 3 days" / "čez 2 tedna" (days, weeks,
// months), "next fri" / "naslednji petek" (that day of next week), and a day
// with a month name ("15 jan", "jan 15", "15. januarja", optional year). Shortcuts such as "tom" or "weekend" are
// left to whole fields, since in running text they are more often words.
std::optional<DayReading> readDayAt(const std::vector<TextWord>& words, std::size_t at,
                                    std::string_view today,
                                    std::optional<std::string_view> near = std::nullopt);

}  // namespace nuvra::todos

#endif  // NUVRA_DATES_DAY_READER_H_
