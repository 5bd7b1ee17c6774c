/*
 * Builds byte sort keys for the Slovenian collation from table-driven collation elements. Text is
 * decoded from UTF-8 and canonically decomposed, then each code point becomes 32-bit elements that
 * pack a 16-bit primary, an 8-bit secondary and an 8-bit tertiary weight. Those elements come from
 * a contraction with a later code point, from the table, or from implicit weights by code point.
 * collationKey lays out all nonzero primaries, then secondaries, then tertiaries, so plain byte
 * comparison decides on base letters before accents before case. compareSl and sortSl only compare
 * these keys.
 */
#include "core/kernel/text/collate.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "core/kernel/text/unicode.h"
#include "core/kernel/text/unicode_tables.h"

namespace nuvra::kernel {
namespace {

using unicode_tables::CollationElements;

constexpr std::uint32_t kCommonTertiary = 0x02;

void appendElements(std::vector<std::uint32_t>& out, CollationElements elements) {
  out.insert(out.end(), elements.data, elements.data + elements.size);
}

// Implicit weights for characters outside the table: two primaries that order
// them by code point after every character of the table.
void appendImplicit(std::vector<std::uint32_t>& out, char32_t c) {
  // For c = 0x1F600 the first primary is the base plus 3 (c >> 15) and the second is 0x7600 |
  // 0x8000 = 0xF600; the set high bit keeps the second primary nonzero, so collationKey never
  // drops it as ignorable.
  const std::uint32_t first = unicode_tables::implicitPrimaryBase() + (c >> 15);
  const std::uint32_t second = (c & 0x7FFF) | 0x8000;
  out.push_back(first << 16 | std::uint32_t{unicode_tables::commonSecondary()} << 8 | kCommonTertiary);
  // The second element has zero secondary and tertiary weights, so it adds only to the primary
  // level.
  out.push_back(second << 16);
}

// Finds the second code point of a contraction starting at text[at]: right
// after it, or further on past combining marks that do not block it.
std::size_t findContractionPartner(const std::u32string& text, std::size_t at, char32_t second) {
  if (at + 1 >= text.size()) return std::u32string::npos;
  if (text[at + 1] == second) return at + 1;
  const std::uint8_t secondClass = unicode_tables::combiningClass(second);
  // A starter can only pair when it comes right next to the first code point.
  if (secondClass == 0) return std::u32string::npos;
  std::uint8_t highest = 0;
  // The scan runs over the marks that follow and stops at the next starter; a match counts only if
  // every mark before it has a lower class, so in c, cedilla, caron the caron is still found.
  for (std::size_t j = at + 1; j < text.size(); ++j) {
    const std::uint8_t cls = unicode_tables::combiningClass(text[j]);
    if (cls == 0) break;
    if (text[j] == second && highest < cls) return j;
    highest = std::max(highest, cls);
  }
  return std::u32string::npos;
}

std::vector<std::uint32_t> collationElementsOf(std::string_view text) {
  // Decomposing first makes precomposed and decomposed spellings give the same elements, and cps
  // stays mutable because matched partners are erased.
  std::u32string cps = nfd(decodeUtf8(text));
  std::vector<std::uint32_t> out;
  out.reserve(cps.size() + 4);
  const unicode_tables::Contraction* begin = unicode_tables::contractionsBegin();
  const unicode_tables::Contraction* end = unicode_tables::contractionsEnd();
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    bool contracted = false;
    // Contractions must be sorted by first code point for lower_bound; when several share one, the
    // first whose partner is found wins.
    const auto* it = std::lower_bound(begin, end, c, [](const unicode_tables::Contraction& k, char32_t v) {
      return k.first < v;
    });
    for (; it != end && it->first == c; ++it) {
      const std::size_t partner = findContractionPartner(cps, i, it->second);
      if (partner == std::u32string::npos) continue;
      appendElements(out, unicode_tables::elementsOf(*it));
      // The partner lies after i, so erasing it leaves i valid and keeps it from being weighted a
      // second time.
      cps.erase(partner, 1);
      contracted = true;
      break;
    }
    if (contracted) continue;
    if (const auto elements = unicode_tables::collationElements(c)) {
      appendElements(out, *elements);
    } else if (c >= 0xE0000 && c <= 0xE0FFF) {
      // Tags and variation selectors supplement: ignorable.
    } else {
      appendImplicit(out, c);
    }
  }
  return out;
}

}  // namespace

// Primaries take two bytes each, high byte first. A zero byte ends each level, and since it sorts
// below any weight byte, "a" comes before "ab", and a tie on base letters is settled by accents
// and only then by case.
std::string collationKey(std::string_view text) {
  const std::vector<std::uint32_t> elements = collationElementsOf(text);
  std::string key;
  key.reserve(elements.size() * 4 + 2);
  for (std::uint32_t e : elements) {
    const std::uint32_t primary = e >> 16;
    if (primary == 0) continue;
    key.push_back(static_cast<char>(primary >> 8));
    key.push_back(static_cast<char>(primary & 0xFF));
  }
  key.push_back('\0');
  for (std::uint32_t e : elements) {
    const std::uint32_t secondary = (e >> 8) & 0xFF;
    if (secondary != 0) key.push_back(static_cast<char>(secondary));
  }
  key.push_back('\0');
  for (std::uint32_t e : elements) {
    const std::uint32_t tertiary = e & 0xFF;
    if (tertiary != 0) key.push_back(static_cast<char>(tertiary));
  }
  return key;
}

int compareSl(std::string_view a, std::string_view b) {
  // The raw compare result can be any sign-carrying int, so it is narrowed to -1, 0 or 1.
  const int order = collationKey(a).compare(collationKey(b));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Each key is built once instead of on every comparison; sorting indices stably keeps equal-key
// texts in input order before the texts are moved out.
std::vector<std::string> sortSl(std::vector<std::string> texts) {
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (const std::string& t : texts) keys.push_back(collationKey(t));
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
  std::vector<std::string> sorted;
  sorted.reserve(texts.size());
  for (std::size_t i : order) sorted.push_back(std::move(texts[i]));
  return sorted;
}

}  // namespace nuvra::kernel
