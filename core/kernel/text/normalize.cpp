#include "core/kernel/text/normalize.h"

#include <algorithm>
#include <utility>

#include "core/kernel/text/unicode.h"
#include "core/kernel/text/unicode_tables.h"

namespace nuvra::kernel {
namespace {

bool isDroppedMark(char32_t c) { return c >= 0x300 && c <= 0x36F; }

bool isAsciiSlugChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A code point with the index of the input code point it came from.
struct Traced {
  char32_t c;
  std::uint32_t origin;
};

}  // namespace

std::u32string normalizeCodePoints(std::u32string_view text, std::vector<std::uint32_t>* origins) {
  // 1. Decompose, keeping each piece's origin, then put marks in canonical
  //    order (origins travel with their marks) and drop U+0300-U+036F.
  std::vector<Traced> traced;
  traced.reserve(text.size() + text.size() / 4);
  std::u32string pieces;
  for (std::uint32_t i = 0; i < text.size(); ++i) {
    pieces.clear();
    appendDecomposition(pieces, text[i]);
    for (char32_t c : pieces) traced.push_back({c, i});
  }
  for (std::size_t i = 0; i < traced.size();) {
    if (unicode_tables::combiningClass(traced[i].c) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < traced.size() && unicode_tables::combiningClass(traced[end].c) != 0) ++end;
    std::stable_sort(traced.begin() + i, traced.begin() + end, [](const Traced& a, const Traced& b) {
      return unicode_tables::combiningClass(a.c) < unicode_tables::combiningClass(b.c);
    });
    i = end;
  }
  // 2. Letters that do not decompose but read as plain Latin letters.
  std::vector<Traced> mapped;
  mapped.reserve(traced.size());
  for (const Traced& t : traced) {
    if (isDroppedMark(t.c)) continue;
    switch (t.c) {
      case 0x111: case 0x110: mapped.push_back({U'd', t.origin}); break;
      case 0x142: case 0x141: mapped.push_back({U'l', t.origin}); break;
      case 0xF8: case 0xD8: mapped.push_back({U'o', t.origin}); break;
      case 0xDF:
        mapped.push_back({U's', t.origin});
        mapped.push_back({U's', t.origin});
        break;
      default: mapped.push_back(t);
    }
  }
  // 3. Lower-case (whole text, for the final-sigma context); the only
  //    expansion, U+0130, cannot occur here since NFD has split it.
  std::u32string plain;
  plain.reserve(mapped.size());
  for (const Traced& t : mapped) plain.push_back(t.c);
  const std::u32string lower = toLowerJs(plain);
  // 4. White-space runs become one space; trim both ends.
  std::u32string out;
  out.reserve(lower.size());
  if (origins != nullptr) origins->clear();
  bool pendingSpace = false;
  std::uint32_t spaceOrigin = 0;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (isJsWhiteSpace(lower[i])) {
      if (!pendingSpace) spaceOrigin = mapped[i].origin;
      pendingSpace = true;
      continue;
    }
    if (pendingSpace && !out.empty()) {
      out.push_back(U' ');
      if (origins != nullptr) origins->push_back(spaceOrigin);
    }
    pendingSpace = false;
    out.push_back(lower[i]);
    if (origins != nullptr) origins->push_back(mapped[i].origin);
  }
  return out;
}

std::string normalizeText(std::string_view text) {
  return encodeUtf8(normalizeCodePoints(decodeUtf8(text), nullptr));
}

std::string slugify(std::string_view text, std::size_t maxLength) {
  const std::string normal = normalizeText(text);
  std::string slug;
  slug.reserve(normal.size());
  bool pendingDash = false;
  for (char c : normal) {
    if (isAsciiSlugChar(c)) {
      if (pendingDash && !slug.empty()) slug.push_back('-');
      pendingDash = false;
      slug.push_back(c);
    } else {
      pendingDash = true;
    }
  }
  if (slug.size() > maxLength) slug.resize(maxLength);
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  if (slug.empty()) return "untitled";
  return slug;
}

}  // namespace nuvra::kernel
