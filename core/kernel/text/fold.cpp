#include "core/kernel/text/fold.h"

#include <algorithm>
#include <cstdint>

#include "core/kernel/text/normalize.h"
#include "core/kernel/text/unicode.h"
#include "core/kernel/text/unicode_tables.h"

namespace nuvra::kernel {
namespace {

// Code points that folding may drop without losing a letter: the marks it
// removes and other non-starters.
bool isDroppable(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || unicode_tables::combiningClass(c) != 0;
}

}  // namespace

std::string foldText(std::string_view text) { return normalizeText(text); }

bool foldedContains(std::string_view text, std::string_view query) {
  return foldText(text).find(foldText(query)) != std::string::npos;
}

std::vector<TextMatch> findFoldedMatches(std::string_view text, std::string_view query) {
  std::vector<TextMatch> matches;
  const std::u32string needle = normalizeCodePoints(decodeUtf8(query), nullptr);
  if (needle.empty()) return matches;
  std::vector<std::size_t> bytes;
  const std::u32string source = decodeUtf8(text, &bytes);
  bytes.push_back(text.size());
  std::vector<std::uint32_t> origins;
  const std::u32string folded = normalizeCodePoints(source, &origins);

  // UTF-16 offset of every source code point, plus one past the end.
  std::vector<std::size_t> units(source.size() + 1, 0);
  for (std::size_t i = 0; i < source.size(); ++i) units[i + 1] = units[i] + utf16Length(source[i]);

  std::size_t from = 0;
  while (from + needle.size() <= folded.size()) {
    const std::size_t at = folded.find(needle, from);
    if (at == std::u32string::npos) break;
    const std::size_t end = at + needle.size();
    const auto [lo, hi] = std::minmax_element(origins.begin() + at, origins.begin() + end);
    std::size_t first = *lo;
    std::size_t last = *hi + 1;
    // Take in dropped accents that follow the last matched letter, unless the
    // next folded character still comes from them.
    const std::uint32_t nextOrigin = end < origins.size() ? origins[end] : static_cast<std::uint32_t>(source.size());
    while (last < source.size() && last < nextOrigin && isDroppable(source[last])) ++last;
    matches.push_back(TextMatch{bytes[first], bytes[last], units[first], units[last]});
    from = end;
  }
  return matches;
}

}  // namespace nuvra::kernel
