#include "core/todos/quickadd.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "core/kernel/record.h"
#include "core/kernel/text/fold.h"
#include "core/kernel/text/unicode.h"
#include "core/dates/calendar.h"
#include "core/dates/day_parser.h"
#include "core/dates/day_reader.h"
#include "core/todos/repeat.h"
#include "core/todos/todo_index.h"
#include "core/todos/todo_model.h"

namespace nuvra::todos {
namespace {

// Durations above ten years are typing accidents, not plans.
constexpr double kMaxDurationMinutes = 10.0 * 366 * 1440;

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Letters of the scripts people type tags in: Latin, Greek, Cyrillic,
// Armenian, Hebrew, Arabic, kana, CJK and Hangul.
bool isLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  if (c >= 0x250 && c <= 0x2C1) return true;
  if (c >= 0x370 && c <= 0x3FF) {
    return c != 0x375 && c != 0x37E && c != 0x384 && c != 0x385 && c != 0x387;
  }
  if (c >= 0x400 && c <= 0x52F) return !(c >= 0x482 && c <= 0x489);
  if (c >= 0x531 && c <= 0x587) return true;
  if (c >= 0x5D0 && c <= 0x5EA) return true;
  if (c >= 0x620 && c <= 0x64A) return true;
  if (c >= 0x1E00 && c <= 0x1FFF) return true;
  if (c >= 0x3041 && c <= 0x30FF) return true;
  if (c >= 0x4E00 && c <= 0x9FFF) return true;
  return c >= 0xAC00 && c <= 0xD7A3;
}

// Digits count only in ASCII form, so a tag stops being a tag at any other digit.
bool isTagChar(char32_t c) { return isLetter(c) || isAsciiDigit(c) || c == '-'; }

bool isClosingMark(char32_t c) {
  return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?';
}

std::string lower(std::string_view text) { return kernel::toLowerJs(text); }

// "#home" or "#home," gives "home".
std::optional<std::string> tagOfWord(std::string_view word) {
  // Only one trailing closing mark is dropped. "#home," gives "home", but in "#home,." the comma
  // stays and fails the character check. A leading letter is required, so "#1" stays in the title.
  if (word.size() < 2 || word[0] != '#') return std::nullopt;
  std::u32string body = kernel::decodeUtf8(word.substr(1));
  if (!body.empty() && isClosingMark(body.back())) body.pop_back();
  if (body.empty() || !isLetter(body[0])) return std::nullopt;
  for (const char32_t c : body) {
    if (!isTagChar(c)) return std::nullopt;
  }
  return kernel::encodeUtf8(body);
}

// "@ana" or "@ana's" gives "ana": a letter or digit, then letters, digits or
// hyphens; anything may follow.
std::optional<std::string> handleOfWord(std::string_view word) {
  if (word.size() < 2 || word[0] != '@') return std::nullopt;
  const std::u32string body = kernel::decodeUtf8(word.substr(1));
  // Unlike a tag, a handle may start with a digit, and reading stops at the first non-tag
  // character instead of failing, so "@ana's" gives "ana".
  if (body.empty() || !(isLetter(body[0]) || isAsciiDigit(body[0]))) return std::nullopt;
  std::size_t end = 1;
  while (end < body.size() && isTagChar(body[end])) ++end;
  return kernel::encodeUtf8(body.substr(0, end));
}

// One or two digits, the separator, two digits: "9:30", "18.00".
bool isClockWord(std::string_view word, bool dotToo) {
  // Only the shape is checked here: "9:30" has sep 1 and size 4, so it passes; "930" has no
  // separator, "123:45" has sep 3, and "9:3" is too short. The value itself is whatever parseTime
  // gives for the word.
  const std::size_t sep = word.find_first_of(dotToo ? ":." : ":");
  if (sep == std::string_view::npos || sep == 0 || sep > 2 || word.size() != sep + 3) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (i != sep && !isAsciiDigit(static_cast<unsigned char>(word[i]))) return false;
  }
  return true;
}

std::optional<std::string> clockTime(std::string_view word, bool dotToo) {
  if (!isClockWord(word, dotToo)) return std::nullopt;
  return parseTime(word);
}

bool oneOf(std::string_view word, std::initializer_list<std::string_view> options) {
  return std::find(options.begin(), options.end(), word) != options.end();
}

// minutes holds the rounded length, and words counts the words consumed: 1 for "90m", 2 for "90
// min".
struct DurationReading {
  std::int64_t minutes = 0;
  std::size_t words = 0;
};

// "90m", "1,5h", "2 hours", "3 dni"-style readings of words[at] and the word
// after it; nothing without a unit.
std::optional<DurationReading> readDuration(const std::vector<std::string>& lowered, std::size_t at) {
  if (at >= lowered.size()) return std::nullopt;
  const std::string& word = lowered[at];
  std::size_t i = 0;
  while (i < word.size() && isAsciiDigit(static_cast<unsigned char>(word[i]))) ++i;
  // At most nine integer digits are accepted, which keeps stod's input bounded.
  if (i == 0 || i > 9) return std::nullopt;
  std::string number = word.substr(0, i);
  // The decimal separator may be '.' or ',', so "1,5h" reads as 1.5. If no digit follows the
  // separator, i stays on it and the unit becomes ",h", which fails.
  if (i < word.size() && (word[i] == '.' || word[i] == ',')) {
    std::size_t j = i + 1;
    while (j < word.size() && isAsciiDigit(static_cast<unsigned char>(word[j]))) ++j;
    if (j > i + 1) {
      number += "." + word.substr(i + 1, j - i - 1);
      i = j;
    }
  }
  std::string unit = word.substr(i);
  std::size_t used = 1;
  // A unit typed separately may be any of the longer words, but a unit glued to the number must be
  // h, m, min or d. So "2 hours" is read and "2hours" is not.
  if (unit.empty()) {
    if (at + 1 >= lowered.size()) return std::nullopt;
    const std::string& next = lowered[at + 1];
    if (!oneOf(next, {"h", "m", "min", "mins", "minutes", "hour", "hours", "ur", "d", "day", "days"})) {
      return std::nullopt;
    }
    unit = next;
    used = 2;
  } else if (!oneOf(unit, {"h", "m", "min", "d"})) {
    return std::nullopt;
  }
  double factor = 1;
  // The factor is chosen by first letter: h-words and "ur" give 60, d-words give 1440, and the
  // m-forms keep 1. For example "1,5h" rounds 1.5 × 60 to 90, and "3 d" gives 4320.
  if (unit[0] == 'h' || unit == "ur") {
    factor = 60;
  } else if (unit[0] == 'd') {
    factor = 1440;
  }
  const double minutes = std::round(std::stod(number) * factor);
  // The negated comparison also rejects NaN. The limit is 10 × 366 × 1440 = 5,270,400 minutes.
  if (!(minutes <= kMaxDurationMinutes)) return std::nullopt;
  return DurationReading{static_cast<std::int64_t>(minutes), used};
}

// Maps the preset words read after "every", English and Slovenian singulars, to the stored preset
// names.
std::optional<std::string> repeatOfWord(std::string_view word) {
  if (oneOf(word, {"day", "daily", "dan"})) return "daily";
  if (oneOf(word, {"week", "weekly", "teden"})) return "weekly";
  if (oneOf(word, {"month", "monthly", "mesec"})) return "monthly";
  if (oneOf(word, {"year", "yearly", "leto"})) return "yearly";
  return std::nullopt;
}

// A repeat unit word. Singular words (and "weekday") stand alone after
// "every"; after a number any form of the unit does ("3 days", "2 tedna").
std::optional<RepeatUnit> repeatUnitOfWord(std::string_view word, bool pluralToo) {
  struct UnitWord {
    std::string_view word;
    RepeatUnit unit;
    bool plural;
  };
  static constexpr UnitWord kWords[] = {
      {"day", RepeatUnit::kDay, false},          {"dan", RepeatUnit::kDay, false},
      {"days", RepeatUnit::kDay, true},          {"dni", RepeatUnit::kDay, true},
      {"dneva", RepeatUnit::kDay, true},         {"dnevi", RepeatUnit::kDay, true},
      {"week", RepeatUnit::kWeek, false},        {"teden", RepeatUnit::kWeek, false},
      {"weeks", RepeatUnit::kWeek, true},        {"tedna", RepeatUnit::kWeek, true},
      {"tedne", RepeatUnit::kWeek, true},        {"tednov", RepeatUnit::kWeek, true},
      {"month", RepeatUnit::kMonth, false},      {"mesec", RepeatUnit::kMonth, false},
      {"months", RepeatUnit::kMonth, true},      {"meseca", RepeatUnit::kMonth, true},
      {"mesece", RepeatUnit::kMonth, true},      {"mesecev", RepeatUnit::kMonth, true},
      {"year", RepeatUnit::kYear, false},        {"leto", RepeatUnit::kYear, false},
      {"years", RepeatUnit::kYear, true},        {"leti", RepeatUnit::kYear, true},
      {"leta", RepeatUnit::kYear, true},         {"let", RepeatUnit::kYear, true},
      {"weekday", RepeatUnit::kWeekdays, false}, {"delavnik", RepeatUnit::kWeekdays, false},
      {"weekdays", RepeatUnit::kWeekdays, true}, {"delavnika", RepeatUnit::kWeekdays, true},
      {"delavnike", RepeatUnit::kWeekdays, true}, {"delavnikov", RepeatUnit::kWeekdays, true},
  };
  // When pluralToo is false, plural entries never match, so "every days" is not a repeat while
  // "every 3 days" is.
  for (const UnitWord& entry : kWords) {
    if (entry.word == word && (pluralToo || !entry.plural)) return entry.unit;
  }
  return std::nullopt;
}

// A weekday a repeat falls on: the full names in both languages (Slovenian
// also in the accusative, "vsako sredo") and the English short names. The
// Slovenian short names are left out: "every pet" is English.
int repeatWeekdayOfWord(std::string_view word) {
  // The numbering matches weekdayOf: readRepeat counts the distance between the two and treats 0
  // and 6 as the weekend. The short names listed here return -1 before weekdayOfName is consulted.
  if (word == "sredo") return 3;
  if (word == "soboto") return 6;
  if (word == "nedeljo") return 0;
  if (oneOf(word, {"pon", "tor", "sre", "\xC4\x8D" "et", "cet", "pet", "sob", "ned"})) return -1;
  return weekdayOfName(word);
}

// The English ordinal ending of a number: 1st, 2nd, 3rd, 11th, 22nd.
std::string_view ordinalSuffix(int n) {
  // 11, 12 and 13 take "th" whatever their last digit, so 111 gives "th" and 22 gives "nd".
  if (n % 100 >= 11 && n % 100 <= 13) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// A day of the month a monthly repeat is anchored to: "1st", "15th", "15"
// or, in Slovenian, "15."; 0 when it is none.
int anchorDayOfWord(std::string_view word, bool slovenian) {
  std::size_t digits = 0;
  while (digits < word.size() && isAsciiDigit(static_cast<unsigned char>(word[digits]))) ++digits;
  // For example, "15th" reads as 15 in English and "15." in Slovenian. "1nd" fails the suffix
  // check, "32" fails the range check, and "123" has too many digits.
  if (digits == 0 || digits > 2) return 0;
  const int day = std::stoi(std::string(word.substr(0, digits)));
  const std::string_view suffix = word.substr(digits);
  const bool fits = slovenian ? suffix == "." : suffix.empty() || suffix == ordinalSuffix(day);
  if (!fits) return 0;
  return day >= 1 && day <= 31 ? day : 0;
}

// The anchored day of the month of `day`'s month, clamped to its length.
std::string anchoredDay(std::string_view day, int anchor) {
  // substr(8, 2) reads the day from a YYYY-MM-DD string. Anchor 31 in a 30-day month clamps to the
  // 30th, and kLastDayAnchor returns the last day directly.
  const std::string last = lastOfMonth(day);
  if (anchor == kLastDayAnchor) return last;
  const int length = std::stoi(last.substr(8, 2));
  return addDays(firstOfMonth(day), std::min(anchor, length) - 1);
}

bool isArchivedRecord(const Json& record) {
  const auto it = record.find("archived");
  // A record counts as archived when the field is present and is neither null nor false, so a
  // timestamp string or true both count.
  return it != record.end() && !it->is_null() && *it != false;
}

struct Person {
  std::string id;
  std::string shortName;
  std::string handle;
  std::string foldedShort;
  std::string foldedHandle;
};

// Tags and handles of a state (the older record wins a shared one), and the
// people a title word may suggest.
struct Lookups {
  std::map<std::string, std::string> tags;
  std::map<std::string, std::string> handles;
  std::vector<Person> people;
};

struct Claim {
  std::string created;
  std::string id;
};

// An empty key claims nothing. An existing claim is kept when its (created, id) pair is not
// greater than the new one, so the earliest created string wins and ties fall back to the smaller
// id. The result therefore does not depend on forEach order.
void claim(std::map<std::string, std::string>& names, std::map<std::string, Claim>& claims,
           const std::string& key, const Json& record, const std::string& id) {
  if (key.empty()) return;
  Claim next{kernel::stringField(record, "created"), id};
  const auto it = claims.find(key);
  if (it != claims.end() && std::tie(it->second.created, it->second.id) <= std::tie(next.created, next.id)) {
    return;
  }
  claims[key] = next;
  names[key] = id;
}

Lookups buildLookups(const kernel::State& state) {
  Lookups out;
  std::map<std::string, Claim> tagClaims;
  std::map<std::string, Claim> handleClaims;
  // Projects and places supply tags, and people and orgs supply handles, archived ones included.
  // Only people who are neither archived nor the user become suggestion candidates.
  state.recs().forEach([&](const std::string& id, const kernel::RecordPtr& record) {
    const std::string type = kernel::stringField(*record, "type");
    if (type == "project" || type == "place") {
      claim(out.tags, tagClaims, lower(kernel::stringField(*record, "tag")), *record, id);
    } else if (type == "person" || type == "org") {
      const std::string handle = lower(kernel::stringField(*record, "handle"));
      claim(out.handles, handleClaims, handle, *record, id);
      // The user's own record is the one with id "person:me" or the one flagged isYou.
      const bool own = id == "person:me" || record->value("isYou", false) == true;
      if (type == "person" && !own && !isArchivedRecord(*record)) {
        Person person;
        person.id = id;
        person.shortName = kernel::shortName(record.get());
        person.handle = handle;
        person.foldedShort = kernel::foldText(person.shortName);
        person.foldedHandle = kernel::foldText(handle);
        out.people.push_back(std::move(person));
      }
    }
  });
  return out;
}

// Shared between states: a state derived without a change to a project,
// place, person or organisation has its parent's lookups.
using LookupsPtr = std::shared_ptr<const Lookups>;

const Lookups& lookupsOf(const kernel::State* state) {
  static const Lookups kNone;
  static const std::string key = "quickadd:lookups";
  // A null state gets the static empty lookups, so no tag or handle resolves and no people are
  // suggested.
  if (state == nullptr) return kNone;
  return *state->memo<LookupsPtr>(key, [state]() -> LookupsPtr {
    const LookupsPtr* parent = state->parentMemo<LookupsPtr>(key);
    // When the parent state already holds lookups and this state changes none of the four types,
    // the parent's pointer is shared instead of rebuilding from every record.
    if (parent != nullptr && !changesType(*state, {"project", "place", "person", "org"})) return *parent;
    return std::make_shared<const Lookups>(buildLookups(*state));
  });
}

std::optional<std::string> find(const std::map<std::string, std::string>& names, const std::string& key) {
  const auto it = names.find(key);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// Holds a view of the text and a reference into the state's memoised lookups, so the text and the
// state must outlive the Reader. read() moves the result out, so it is meant to be called once.
class Reader {
 public:
  Reader(std::string_view text, std::string_view today, const kernel::State* state)
      : text_(text), today_(today), state_(state), lookups_(lookupsOf(state)) {}

  QuickAddResult read() {
    std::size_t skipBytes = 0;
    std::size_t skipUnits = 0;
    // For a note, the prefix bytes are skipped. Word offsets are shifted by the prefix's byte and
    // UTF-16 lengths, so chips still point into the full text.
    if (notePrefix(&skipBytes)) {
      result_.kind = "note";
      skipUnits = kernel::utf16Length(text_.substr(0, skipBytes));
    }
    words_ = splitWords(text_.substr(skipBytes));
    for (TextWord& word : words_) {
      word.offset += skipBytes;
      word.utf16Offset += skipUnits;
      lowered_.push_back(lower(word.text));
    }
    // Recognisers may consume the words after i, and the loop skips any word already marked used.
    used_.assign(words_.size(), false);
    for (std::size_t i = 0; i < words_.size(); ++i) {
      if (!used_[i]) readWord(i);
    }
    finish();
    return std::move(result_);
  }

 private:
  bool isTodo() const { return result_.kind == "todo"; }

  // "note:" at the start, in any case, with blanks around it.
  bool notePrefix(std::size_t* end) const {
    std::size_t i = 0;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\n' || text_[i] == '\r')) ++i;
    // The prefix match ignores case, so "NOTE:" also makes a note.
    if (text_.size() < i + 5 || lower(text_.substr(i, 5)) != "note:") return false;
    i += 5;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\n' || text_[i] == '\r')) ++i;
    *end = i;
    return true;
  }

  // The chip runs from the start of the first word to the end of the last, and raw keeps the
  // original bytes between them, spacing included. With use set to false the words stay in the
  // title, as unknown tags and people do.
  void addChip(std::string kind, std::size_t first, std::size_t last, std::optional<std::string> value,
               std::optional<std::string> id = std::nullopt, bool use = true) {
    const TextWord& a = words_[first];
    const TextWord& b = words_[last];
    QuickAddChip chip;
    chip.kind = std::move(kind);
    chip.start = a.utf16Offset;
    chip.end = b.utf16Offset + b.utf16Length;
    chip.raw = std::string(text_.substr(a.offset, b.offset + b.length - a.offset));
    chip.value = std::move(value);
    chip.id = std::move(id);
    result_.chips.push_back(std::move(chip));
    if (use) {
      for (std::size_t i = first; i <= last; ++i) used_[i] = true;
    }
  }

  void readWord(std::size_t i) {
    const std::string& w = lowered_[i];
    if (isTodo()) {
      if (const std::optional<std::string> tag = tagOfWord(words_[i].text)) {
        const std::string key = lower(*tag);
        const std::optional<std::string> record = find(lookups_.tags, key);
        if (!record) {
          addChip("unknown-tag", i, i, key, std::nullopt, false);
        } else if (!result_.context) {
          result_.context = record;
          addChip("context", i, i, key, record);
        }
        return;
      }
    }
    // Handles are read in notes too. A handle naming a known record is added once, and its chip
    // leaves the @word in the title. Unknown or repeated handles get no chip.
    if (const std::optional<std::string> handle = handleOfWord(words_[i].text)) {
      const std::string key = lower(*handle);
      const std::optional<std::string> record = find(lookups_.handles, key);
      const bool known = record && std::find(result_.people.begin(), result_.people.end(), *record) ==
                                       result_.people.end();
      if (known) {
        result_.people.push_back(*record);
        addChip("person", i, i, key, record, false);
      }
      return;
    }
    if (!isTodo()) return;
    // If readReminder finds no time or duration after the word, the word falls through to the
    // other readers.
    if (oneOf(w, {"remind", "opomni", "\u23f0"}) && readReminder(i)) return;
    if (oneOf(w, {"for", "za"})) {
      // "for 30 min" gives a duration of 30, and the chip covers "for" plus the d->words words
      // after it. A zero reading such as "for 0m" is ignored.
      if (const std::optional<DurationReading> d = readDuration(lowered_, i + 1); d && d->minutes > 0) {
        result_.duration = d->minutes;
        addChip("duration", i, i + d->words, std::to_string(d->minutes));
        return;
      }
    }
    if (oneOf(w, {"due", "rok"})) {
      // The chip covers "due" and the day->words words read after it. Deadlines are tried before
      // days, so "due friday" becomes a deadline.
      if (const std::optional<DayReading> day = readDayAt(words_, i + 1, today_)) {
        result_.deadline = day->day;
        addChip("deadline", i, i + day->words, day->day);
        return;
      }
    }
    // readRepeat runs first and reads singular units such as "every day". The preset branch below
    // is reached only for words it rejects, such as "every weekly".
    if (readRepeat(i)) return;
    if (oneOf(w, {"every", "vsak", "vsako", "vsaki"}) && i + 1 < words_.size()) {
      if (const std::optional<std::string> repeat = repeatOfWord(lowered_[i + 1])) {
        result_.repeat = repeat;
        addChip("repeat", i, i + 1, repeat);
        return;
      }
    }
    // Only the first clock time counts, and only in colon form here. "9.30" is read as a time only
    // after "remind".
    if (!result_.time) {
      if (const std::optional<std::string> time = clockTime(w, false)) {
        result_.time = time;
        addChip("time", i, i, time);
        return;
      }
    }
    if (!result_.day) {
      // This reading starts at i itself, so the chip ends at i + words - 1.
      if (const std::optional<DayReading> day = readDayAt(words_, i, today_)) {
        result_.day = day->day;
        addChip("day", i, i + day->words - 1, day->day);
      }
    }
  }

  // The repeats beyond the preset words: "every monday", "every weekday",
  // "every 3 days", "every other week", "every month on the 1st", "every last
  // day of the month", and their Slovenian forms ("vsak ponedeljek", "vsak
  // delavnik", "vsaka 2 tedna", "vsak drugi teden", "vsak mesec 15.", "vsak
  // zadnji dan v mesecu"). A weekday or an anchor also gives the first day.
  bool readRepeat(std::size_t i) {
    const std::string& w = lowered_[i];
    // "vsaka", "vsake" and "vsakih" must be followed by a number; without one the word is not a
    // repeat.
    const bool english = w == "every";
    const bool slovenian = oneOf(w, {"vsak", "vsako", "vsaki", "vsaka", "vsake", "vsakih"});
    if (!english && !slovenian) return false;
    const bool numberOnly = oneOf(w, {"vsaka", "vsake", "vsakih"});
    std::size_t at = i + 1;
    auto word = [&](std::size_t k) -> std::string_view {
      return k < lowered_.size() ? std::string_view(lowered_[k]) : std::string_view();
    };
    RepeatRule rule;
    std::optional<std::string> firstDay;
    bool counted = false;
    // A count has at most three ASCII digits. "every 3 days" sets interval 3 and counted, which
    // lets the plural unit match.
    const std::string_view count = word(at);
    if (!count.empty() && count.size() <= 3 &&
        std::all_of(count.begin(), count.end(), [](char c) { return isAsciiDigit(static_cast<unsigned char>(c)); })) {
      rule.interval = std::stoi(std::string(count));
      counted = true;
      ++at;
    } else if (numberOnly) {
      return false;
    } else if (english ? word(at) == "other" : oneOf(word(at), {"drugi", "drugo", "druga"})) {
      rule.interval = 2;
      ++at;
    }
    // Intervals outside 1..365 are not repeats, so "every 0 days" and "every 400 days" stay in the
    // title.
    if (rule.interval < 1 || rule.interval > 365) return false;
    std::size_t last = at;
    if (const std::optional<RepeatUnit> unit = repeatUnitOfWord(word(at), counted)) {
      rule.unit = *unit;
      // An English anchor needs "on", optionally followed by "the": "every month on the 15th"
      // anchors 15, and "every month 15" leaves the 15 unread. A Slovenian anchor may follow "na"
      // or stand bare, unless a numeric month follows it.
      if (rule.unit == RepeatUnit::kMonth) {
        // "month on the 1st", "month on the last day", "mesec 15.", "mesec zadnji dan".
        std::size_t k = at + 1;
        if (english && word(k) == "on") {
          ++k;
          if (word(k) == "the") ++k;
        } else if (!english && word(k) == "na") {
          ++k;
        }
        const bool introduced = k > at + 1;
        if (english ? (introduced && word(k) == "last") : word(k) == "zadnji") {
          rule.anchor = kLastDayAnchor;
          last = k;
          if (word(k + 1) == (english ? "day" : "dan")) ++last;
        } else if (const int anchor = anchorDayOfWord(word(k), !english);
                   anchor > 0 && (english ? introduced : !numericMonthFollows(k))) {
          rule.anchor = anchor;
          last = k;
          if (!english && word(k + 1) == "dan") ++last;
        }
      }
      // A weekdays repeat read on a weekend starts from nextWeekday(today_, 1). This happens only
      // when no day has been read yet.
      if (rule.unit == RepeatUnit::kWeekdays && !result_.day) {
        const int weekday = weekdayOf(today_);
        if (weekday == 0 || weekday == 6) firstDay = nextWeekday(today_, 1);
      }
    } else if (const int weekday = repeatWeekdayOfWord(word(at)); weekday >= 0 && !counted) {
      rule.unit = RepeatUnit::kWeek;
      firstDay = addDays(today_, (weekday - weekdayOf(today_) + 7) % 7);
    } else if (rule.interval == 1 && !counted) {
      // "every 1st of the month", "every last day of the month", "vsak 15. v
      // mesecu", "vsak zadnji dan v mesecu".
      std::size_t k = at;
      int anchor = -1;
      if (english ? word(k) == "last" : word(k) == "zadnji") {
        anchor = kLastDayAnchor;
        if (word(k + 1) == (english ? "day" : "dan")) ++k;
      } else if (const int day = anchorDayOfWord(word(k), !english); day > 0) {
        anchor = day;
        if (!english && word(k + 1) == "dan") ++k;
      }
      if (anchor < 0) return false;
      if (english && word(k + 1) == "of" && oneOf(word(k + 2), {"the", "each", "every"}) && word(k + 3) == "month") {
        last = k + 3;
      } else if (english && word(k + 1) == "of" && word(k + 2) == "month") {
        last = k + 2;
      } else if (!english && word(k + 1) == "v" && word(k + 2) == "mesecu") {
        last = k + 2;
      } else {
        return false;
      }
      rule.unit = RepeatUnit::kMonth;
      rule.anchor = anchor;
    } else {
      return false;
    }
    // ISO day strings compare correctly as text. If this month's anchored day is not before today
    // it is the first day; otherwise next month's is. For example, with today the 10th, anchor 1
    // gives next month's 1st and anchor 15 gives this month's 15th.
    if (rule.anchor) {
      const std::string thisMonth = anchoredDay(today_, *rule.anchor);
      firstDay = thisMonth >= today_ ? thisMonth : anchoredDay(addMonths(firstOfMonth(today_), 1), *rule.anchor);
    }
    const std::string written = writtenRule(rule);
    result_.repeat = written;
    // repeatDay_ is used only if no explicit day is read anywhere in the text (see finish).
    if (firstDay) repeatDay_ = firstDay;
    addChip("repeat", i, last, written);
    return true;
  }

  // "mesec 1. 12." is a monthly repeat and a day, not an anchor.
  bool numericMonthFollows(std::size_t k) const {
    const std::optional<DayReading> day = readDayAt(words_, k, today_);
    // A reading of more than one word from k means the number starts a date, as in "mesec 1. 12.",
    // and is not an anchor.
    return day && day->words > 1;
  }

  // A rule as the repeat rules store it: the preset word where there is one.
  static std::string writtenRule(const RepeatRule& rule) {
    // Preset words apply only to interval 1 without an anchor. Everything else goes through
    // writeRepeatRule.
    if (rule.interval == 1 && !rule.anchor) {
      switch (rule.unit) {
        case RepeatUnit::kDay: return "daily";
        case RepeatUnit::kWeek: return "weekly";
        case RepeatUnit::kMonth: return "monthly";
        case RepeatUnit::kYear: return "yearly";
        case RepeatUnit::kWeekdays: return "weekdays";
      }
    }
    return writeRepeatRule(rule);
  }

  bool readReminder(std::size_t i) {
    std::size_t at = i + 1;
    // "remind at 9:30" or "remind 9.30" records a clock time, resolved in finish. "remind 30m
    // before" stores an offset of −30 minutes. A later reminder replaces an earlier one, and an
    // offset clears any pending clock time.
    if (at < words_.size() && oneOf(lowered_[at], {"at", "ob"})) ++at;
    if (at >= words_.size()) return false;
    if (const std::optional<std::string> time = clockTime(lowered_[at], true)) {
      reminderTime_ = time;
      result_.reminder = Reminder{};
      addChip("reminder", i, at, time);
      return true;
    }
    const std::optional<DurationReading> d = readDuration(lowered_, at);
    if (!d) return false;
    std::size_t last = at + d->words - 1;
    if (last + 1 < words_.size() && oneOf(lowered_[last + 1], {"before", "prej"})) ++last;
    reminderTime_.reset();
    result_.reminder = Reminder{std::nullopt, -d->minutes};
    addChip("reminder", i, last, std::to_string(-d->minutes));
    return true;
  }

  void finish() {
    // The repeat's first day fills in only when no day was typed. The reminder is then built on
    // that day, or on today if there is none. A time without a day falls to today and gets
    // kDefaultDuration when no duration was read.
    if (!result_.day && repeatDay_) result_.day = repeatDay_;
    if (reminderTime_) {
      result_.reminder = Reminder{result_.day.value_or(today_) + "T" + *reminderTime_ + ":00", std::nullopt};
    }
    if (result_.time) {
      if (!result_.duration) result_.duration = kDefaultDuration;
      if (!result_.day) result_.day = today_;
    }
    std::string title;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      if (used_[i]) continue;
      if (!title.empty()) title += ' ';
      title += words_[i].text;
    }
    // Removing words can leave a space before a final mark. "pay rent friday !" leaves "pay rent
    // !", which becomes "pay rent!". Only single-byte marks match.
    if (title.size() >= 2 && title[title.size() - 2] == ' ' &&
        isClosingMark(static_cast<unsigned char>(title.back()))) {
      title.erase(title.size() - 2, 1);
    }
    result_.title = trimText(title);
    // A stable sort keeps insertion order for chips that share a start.
    std::stable_sort(result_.chips.begin(), result_.chips.end(),
                     [](const QuickAddChip& a, const QuickAddChip& b) { return a.start < b.start; });
    if (isTodo() && state_ != nullptr) suggest();
  }

  void suggest() {
    for (std::size_t i = 0; i < words_.size(); ++i) {
      if (used_[i]) continue;
      std::u32string word = kernel::decodeUtf8(words_[i].text);
      while (!word.empty() && isClosingMark(word.back())) word.pop_back();
      const std::string stripped = kernel::encodeUtf8(word);
      // Trailing marks are stripped first, then words shorter than three UTF-16 units or starting
      // with @ or # are skipped.
      if (kernel::utf16Length(stripped) < 3 || stripped[0] == '@' || stripped[0] == '#') continue;
      const std::string folded = kernel::foldText(stripped);
      const Person* match = nullptr;
      int count = 0;
      for (const Person& person : lookups_.people) {
        if (std::find(result_.people.begin(), result_.people.end(), person.id) != result_.people.end()) continue;
        if (folded == person.foldedShort || folded == person.foldedHandle) {
          match = &person;
          ++count;
        }
      }
      // A word matching two or more people is ambiguous and skipped. Only the first word with
      // exactly one match yields a suggestion.
      if (count != 1) continue;
      QuickAddSuggestion suggestion;
      suggestion.id = match->id;
      suggestion.label = "Link @" + match->shortName + "?";
      suggestion.word = stripped;
      suggestion.start = words_[i].utf16Offset;
      // The end uses the stripped length, so trailing punctuation stays outside the replaced span.
      suggestion.end = suggestion.start + kernel::utf16Length(stripped);
      suggestion.insert = "@" + match->handle;
      result_.suggestion = std::move(suggestion);
      return;
    }
  }

  std::string_view text_;
  std::string today_;
  const kernel::State* state_;
  // Refers either to the memoised lookups owned through the state or to the static empty set.
  const Lookups& lookups_;
  std::vector<TextWord> words_;
  std::vector<std::string> lowered_;
  std::vector<bool> used_;
  std::optional<std::string> reminderTime_;
  std::optional<std::string> repeatDay_;  // the first day a weekday or anchored repeat falls on
  QuickAddResult result_;
};

// The byte offset of a UTF-16 offset, clamped to the text.
std::size_t byteOffset(std::string_view text, std::size_t units) {
  // Returns the byte offset of the first code point at or after the given UTF-16 offset. In "a😀b",
  // units 2 lands inside the emoji's surrogate pair and rounds up to the byte offset of "b".
  // Offsets past the end give text.size().
  std::vector<std::size_t> offsets;
  const std::u32string cps = kernel::decodeUtf8(text, &offsets);
  std::size_t seen = 0;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (seen >= units) return offsets[i];
    seen += kernel::utf16Length(cps[i]);
  }
  return text.size();
}

}  // namespace

QuickAddResult parseQuickAdd(std::string_view text, std::string_view today, const kernel::State* state) {
  return Reader(text, today, state).read();
}

// Optional fields are left out rather than written as null.
Json quickAddToJson(const QuickAddResult& result) {
  Json out = Json::object();
  out["kind"] = result.kind;
  out["title"] = result.title;
  out["people"] = result.people;
  Json chips = Json::array();
  for (const QuickAddChip& chip : result.chips) {
    Json entry = Json::object();
    entry["kind"] = chip.kind;
    entry["start"] = chip.start;
    entry["end"] = chip.end;
    entry["raw"] = chip.raw;
    if (chip.value) entry["value"] = *chip.value;
    if (chip.id) entry["id"] = *chip.id;
    chips.push_back(std::move(entry));
  }
  out["chips"] = std::move(chips);
  if (result.context) out["context"] = *result.context;
  if (result.day) out["day"] = *result.day;
  if (result.time) out["time"] = *result.time;
  if (result.duration) out["duration"] = *result.duration;
  if (result.reminder) out["reminder"] = reminderToJson(result.reminder);
  if (result.deadline) out["deadline"] = *result.deadline;
  if (result.repeat) out["repeat"] = *result.repeat;
  if (result.suggestion) {
    const QuickAddSuggestion& s = *result.suggestion;
    out["suggestion"] = Json{{"id", s.id},       {"label", s.label}, {"word", s.word},
                             {"start", s.start}, {"end", s.end},     {"insert", s.insert}};
  }
  return out;
}

// Replaces the suggested word's span with the "@handle" text. max keeps end from falling before
// start when the offsets are out of order.
std::string acceptSuggestion(std::string_view text, const QuickAddSuggestion& suggestion) {
  const std::size_t start = byteOffset(text, suggestion.start);
  const std::size_t end = std::max(start, byteOffset(text, suggestion.end));
  return std::string(text.substr(0, start)) + suggestion.insert + std::string(text.substr(end));
}

// Wraps the chip's span of the text in double quotes and leaves the rest of the text unchanged.
// start and end are UTF-16 offsets, as chips carry them.
std::string takeBackChip(std::string_view text, std::size_t start, std::size_t end) {
  const std::size_t from = byteOffset(text, start);
  const std::size_t to = std::max(from, byteOffset(text, end));
  return std::string(text.substr(0, from)) + "\"" + std::string(text.substr(from, to - from)) + "\"" +
         std::string(text.substr(to));
}

}  // namespace nuvra::todos
