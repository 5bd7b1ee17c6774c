// The capture parser: one typed line, read word by word, gives a todo's title
// and its context, people, day, time, duration, reminder, deadline and repeat,
// each lifted piece reported as a chip with its UTF-16 span.
#ifndef NUVRA_TODOS_QUICKADD_H_
#define NUVRA_TODOS_QUICKADD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kernel/json.h"
#include "core/kernel/state.h"
#include "core/dates/when.h"

namespace nuvra::todos {

// One lifted piece. `start` and `end` are UTF-16 offsets into the whole
// input (end exclusive); `raw` is the input between them.
struct QuickAddChip {
  std::string kind;  // context, unknown-tag, person, reminder, duration, deadline, repeat, time, day
  std::size_t start = 0;
  std::size_t end = 0;
  std::string raw;
  std::optional<std::string> value;
  std::optional<std::string> id;
};

// "Link @Ana?": a title word that names exactly one person.
struct QuickAddSuggestion {
  std::string id;
  std::string label;
  std::string word;
  std::size_t start = 0;  // UTF-16, end exclusive
  std::size_t end = 0;
  std::string insert;  // "@" and the handle
};

struct QuickAddResult {
  std::string kind = "todo";  // or "note" for a line starting "note:"
  std::string title;
  std::vector<std::string> people;  // record identifiers
  std::vector<QuickAddChip> chips;  // by start
  std::optional<std::string> context;
  std::optional<std::string> day;
  std::optional<std::string> time;
  std::optional<std::int64_t> duration;  // minutes
  std::optional<Reminder> reminder;
  std::optional<std::string> deadline;
  std::optional<std::string> repeat;  // a rule string: a preset word or "nuvra:" and a rule
  std::optional<QuickAddSuggestion> suggestion;
};

// Reads `text` relative to `today`. Tags, handles and people are looked up in
// `state`; with no state none of them is found.
QuickAddResult parseQuickAdd(std::string_view text, std::string_view today,
                             const kernel::State* state);

// {kind, title, people, chips, and each found field}.
Json quickAddToJson(const QuickAddResult& result);

// The text with the suggested word replaced by its insert.
std::string acceptSuggestion(std::string_view text, const QuickAddSuggestion& suggestion);
// The text with the span [start, end) (UTF-16) wrapped in double quotation
// marks, so the next parse keeps those words in the title. Offsets beyond
// the text are clamped.
std::string takeBackChip(std::string_view text, std::size_t start, std::size_t end);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_QUICKADD_H_
