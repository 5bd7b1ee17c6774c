/*
 * Finds @mentions and #tags in UTF-8 text. The text is decoded to code points with each one's byte
 * offset, and codeMask marks the code points inside code spans and fenced blocks. The scan then
 * checks each unmasked @ or # against the character before it and the one after it. Names are
 * lower-cased and reported with the byte span of sign and name, so callers can slice the original
 * text.
 */
#include "core/todos/ref_scanner.h"

#include "core/kernel/text/unicode.h"
#include "core/kernel/text/unicode_tables.h"

namespace nuvra::todos {
namespace {

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Letters of the scripts people write handles and tags in: cased letters
// (Latin, Greek, Cyrillic...), Hebrew, Arabic and the common CJK blocks.
bool isLetter(char32_t c) {
  if (c < 0x80) return isAsciiLetter(c);
  if (c == 0xD7 || c == 0xF7) return false;
  if (kernel::unicode_tables::isCased(c)) return true;
  return (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0620 && c <= 0x064A) ||
         (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7A3);
}

bool isWordChar(char32_t c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; }

bool isNameChar(char32_t c) { return isLetter(c) || isAsciiDigit(c) || c == '-'; }

// Marks the code points inside code spans and fenced blocks.
std::vector<bool> codeMask(const std::u32string& text) {
  std::vector<bool> mask(text.size(), false);
  std::size_t i = 0;
  bool lineStart = true;
  while (i < text.size()) {
    // A fence is three or more backticks or tildes after at most three spaces at the start of a
    // line.
    if (lineStart) {
      std::size_t j = i;
      while (j < text.size() && j - i < 3 && text[j] == ' ') ++j;
      const char32_t fence = j < text.size() ? text[j] : 0;
      std::size_t run = 0;
      while (j + run < text.size() && (fence == '`' || fence == '~') && text[j + run] == fence) ++run;
      if (run >= 3) {
        // The block runs to a closing fence line of at least the same length, or to the end.
        std::size_t k = i;
        bool closed = false;
        while (k < text.size() && text[k] != '\n') mask[k++] = true;
        // Every following line is masked with its line feed, including the closing line. That line
        // needs a run of the same character at least as long as the opening; without one the block
        // runs to the end.
        while (k < text.size() && !closed) {
          mask[k++] = true;  // the line feed
          std::size_t m = k;
          while (m < text.size() && m - k < 3 && text[m] == ' ') ++m;
          std::size_t close = 0;
          while (m + close < text.size() && text[m + close] == fence) ++close;
          if (close >= run) closed = true;
          while (k < text.size() && text[k] != '\n') mask[k++] = true;
        }
        lineStart = false;
        i = k;
        continue;
      }
    }
    lineStart = false;
    if (text[i] == '\n') {
      lineStart = true;
      ++i;
      continue;
    }
    if (text[i] == '`') {
      std::size_t run = 0;
      while (i + run < text.size() && text[i + run] == '`') ++run;
      // Look for a closing run of exactly the same length.
      std::size_t j = i + run;
      std::size_t end = std::u32string::npos;
      while (j < text.size()) {
        if (text[j] != '`') {
          ++j;
          continue;
        }
        std::size_t close = 0;
        while (j + close < text.size() && text[j + close] == '`') ++close;
        // A run of another length does not close the span, so in ``#one ` #two`` both tags are
        // code.
        if (close == run) {
          end = j + close;
          break;
        }
        j += close;
      }
      // An unmatched opening run is plain text: in unclosed `#tick the tag is still found.
      if (end == std::u32string::npos) {
        i += run;
        continue;
      }
      for (std::size_t k = i; k < end; ++k) mask[k] = true;
      i = end;
      continue;
    }
    ++i;
  }
  return mask;
}

}  // namespace

std::vector<InlineRef> scanReferences(std::string_view text) {
  std::vector<std::size_t> offsets;
  const std::u32string chars = kernel::decodeUtf8(text, &offsets);
  const std::vector<bool> code = codeMask(chars);
  // The index one past the last code point maps to the text's byte length, so a reference ending
  // the text gets its full length.
  const auto byteAt = [&](std::size_t i) { return i < offsets.size() ? offsets[i] : text.size(); };
  std::vector<InlineRef> out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t sign = chars[i];
    if ((sign != '@' && sign != '#') || code[i]) continue;
    if (i > 0) {
      const char32_t before = chars[i - 1];
      if (isWordChar(before) || before == '&' || before == '/' || before == '-' || before == sign) continue;
      if (sign == '@' && before == '.') continue;
    }
    if (i + 1 >= chars.size()) continue;
    const char32_t first = chars[i + 1];
    // A mention may start with a digit, a tag must start with a letter: @1st counts, #1st does
    // not.
    const bool firstOk = sign == '@' ? isLetter(first) || isAsciiDigit(first) : isLetter(first);
    if (!firstOk || code[i + 1]) continue;
    std::size_t end = i + 2;
    while (end < chars.size() && end - (i + 1) < 64 && isNameChar(chars[end]) && !code[end]) ++end;
    std::u32string name = kernel::toLowerJs(std::u32string_view(chars).substr(i + 1, end - i - 1));
    if (sign == '@') {
      while (!name.empty() && name.back() == '-') name.pop_back();
    }
    out.push_back({sign == '@' ? RefKind::kMention : RefKind::kTag, kernel::encodeUtf8(name),
                   byteAt(i), byteAt(end) - byteAt(i)});
    i = end - 1;
  }
  return out;
}

}  // namespace nuvra::todos
