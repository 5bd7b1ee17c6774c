/*
 * Builds the text a system notification shows for a reminder. The lock-screen-safe form reads the
 * effective due moment and falls back to the caller's `at`, then keeps only its HH:MM. The full
 * form takes the entry's label, else the owner's title, and passes it through withoutTags.
 * withoutTags decodes to code points so that the "#" and letter checks work per character rather
 * than per UTF-8 byte, removes tag words in one pass and collapses white space in a second.
 * reminderName uses the same label-then-title fallback but leaves tags in place.
 */
#include "core/reminders/reminder_title.h"

#include <optional>

#include "core/kernel/text/unicode.h"
#include "core/kernel/text/unicode_tables.h"
#include "core/reminders/reminder_model.h"

namespace nuvra::reminders {
namespace {

// Gives an empty string for a non-object, a missing key or a non-string value, so each caller
// falls back with one empty() check.
std::string text(const Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Cased letters of every script, plus the uncased scripts people type tags in.
bool isLetter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  // Other code points below U+00AA are rejected without consulting the cased-letter table.
  if (c < 0xAA) return false;
  if (kernel::unicode_tables::isCased(c)) return true;
  return (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0620 && c <= 0x064A) ||
         (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF);
}

bool isTagPart(char32_t c) {
  return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string withoutTags(std::string_view input) {
  const std::u32string source = kernel::decodeUtf8(input);
  std::u32string kept;
  for (std::size_t i = 0; i < source.size();) {
    // A tag can start only at the first position or after white space, so the "#" in "Price#1" is
    // kept.
    const bool atWordStart = i == 0 || kernel::isJsWhiteSpace(source[i - 1]);
    // The character right after "#" must be a letter. "#9x" and a lone "# " therefore stay as
    // text.
    if (source[i] == U'#' && atWordStart && i + 1 < source.size() && isLetter(source[i + 1])) {
      // Skips the "#" and its letter, then every following letter, digit, "_" or "-".
      i += 2;
      while (i < source.size() && isTagPart(source[i])) ++i;
      continue;
    }
    kept.push_back(source[i]);
    ++i;
  }
  std::u32string out;
  bool blank = false;
  for (const char32_t c : kept) {
    if (kernel::isJsWhiteSpace(c)) {
      // `blank` is set only once something has been written. Leading white space is therefore
      // dropped, and trailing white space is never written because the blank is emitted only
      // before a following character. For example, " Plan  the\tweek " becomes "Plan the week".
      blank = !out.empty();
      continue;
    }
    if (blank) out.push_back(U' ');
    blank = false;
    out.push_back(c);
  }
  return kernel::encodeUtf8(out);
}

std::string reminderTitle(const Json& owner, const Json& entry, const TitleOptions& options) {
  if (options.lockScreenSafe) {
    const std::optional<std::string> due = effectiveDue(owner, entry);
    const std::string moment = due ? *due : normalizeMoment(options.at);
    // A moment this short cannot hold HH:MM at position 11, so the text stays plain "Reminder".
    if (moment.size() < 16) return "Reminder";
    // Characters 11 to 15 of "2026-03-10T09:30" are "09:30", which gives "Reminder · 09:30".
    return "Reminder \u00b7 " + moment.substr(11, 5);
  }
  std::string source = text(entry, "label");
  if (source.empty()) source = text(owner, "title");
  const std::string title = withoutTags(source);
  return title.empty() ? "Reminder" : title;
}

std::string reminderName(const Json& owner, const Json& entry) {
  std::string name = text(entry, "label");
  if (name.empty()) name = text(owner, "title");
  return name.empty() ? "Reminder" : name;
}

}  // namespace nuvra::reminders
