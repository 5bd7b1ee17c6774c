// Raw lookups into the generated Unicode tables (unicode_tables.cpp). Callers
// use the functions of unicode.h and collate.h; this header is their backend.
#ifndef NUVRA_KERNEL_TEXT_UNICODE_TABLES_H_
#define NUVRA_KERNEL_TEXT_UNICODE_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace nuvra::kernel::unicode_tables {

// Canonical combining class (0 for starters).
std::uint8_t combiningClass(char32_t c);

// Full canonical decomposition of one code point (Hangul syllables excluded);
// empty when the code point does not decompose.
std::u32string_view canonicalDecomposition(char32_t c);

// Simple lower-case mapping (the code point itself when it has none).
char32_t simpleLower(char32_t c);
bool isCased(char32_t c);
bool isCaseIgnorable(char32_t c);

// Packed collation elements: primary << 16 | secondary << 8 | tertiary.
struct CollationElements {
  const std::uint32_t* data;
  std::uint32_t size;  // 0: the code point is completely ignorable
};

// Elements of a code point of the collation table; nullopt for code points
// that take implicit weights.
std::optional<CollationElements> collationElements(char32_t c);

// Two-code-point sequences that collate as one unit, sorted by (first, second).
struct Contraction {
  char32_t first;
  char32_t second;
  std::uint32_t elements;
};
const Contraction* contractionsBegin();
const Contraction* contractionsEnd();
CollationElements elementsOf(const Contraction& contraction);

// First primary of the implicit weights, above every primary of the table.
std::uint16_t implicitPrimaryBase();
// Secondary weight of a plain letter.
std::uint8_t commonSecondary();

}  // namespace nuvra::kernel::unicode_tables

#endif  // NUVRA_KERNEL_TEXT_UNICODE_TABLES_H_
