// Unicode primitives that behave exactly like the web platform's string
// functions, so text handled in the core and in the page never disagrees.
#ifndef NUVRA_KERNEL_TEXT_UNICODE_H_
#define NUVRA_KERNEL_TEXT_UNICODE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::kernel {

// Decodes UTF-8; every ill-formed sequence becomes one U+FFFD, as a
// TextDecoder does. When byteOffsets is given, it receives the byte offset
// where each code point starts.
std::u32string decodeUtf8(std::string_view text, std::vector<std::size_t>* byteOffsets = nullptr);
// Encodes code points as UTF-8; surrogates and values above U+10FFFF become
// U+FFFD.
std::string encodeUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t c);

// Length of a code point in UTF-16 code units (the unit of JavaScript string
// offsets).
inline std::size_t utf16Length(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// The JavaScript `\s` class: WhiteSpace and LineTerminator code points.
bool isJsWhiteSpace(char32_t c);

// The length of UTF-8 text in UTF-16 code units, as JavaScript counts a
// string's length (each ill-formed byte counts as one U+FFFD).
std::size_t utf16Length(std::string_view text);

// Whether the text is empty after JavaScript's trim().
bool isBlank(std::string_view text);

// Appends the full canonical decomposition of one code point (marks not yet
// in canonical order; nfd does that).
void appendDecomposition(std::u32string& out, char32_t c);

// Canonical decomposition with canonical ordering, like normalize('NFD').
std::u32string nfd(std::u32string_view text);
std::string nfd(std::string_view text);

// Full lower-casing like String.prototype.toLowerCase: simple mappings plus
// U+0130 to "i" + U+0307 and the final-sigma rule.
std::u32string toLowerJs(std::u32string_view text);
// The lower-case form of the one code point text[at] within its text
// (context matters only for the final sigma); U+0130 is not handled here.
char32_t lowerInContext(std::u32string_view text, std::size_t at);
std::string toLowerJs(std::string_view text);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_TEXT_UNICODE_H_
