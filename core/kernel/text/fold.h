// Search folding: titles and queries compare with accents and letter case
// folded away, and matches are mapped back onto the original title so the
// page can highlight them.
#ifndef NUVRA_KERNEL_TEXT_FOLD_H_
#define NUVRA_KERNEL_TEXT_FOLD_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::kernel {

// The folded form used by every search: exactly normalizeText, so a folded
// title matches what names are compared by (accents, đ ł ß ø and letter case
// folded, white space collapsed).
std::string foldText(std::string_view text);

// True when the folded text contains the folded query (an empty folded query
// is contained in everything).
bool foldedContains(std::string_view text, std::string_view query);

// A stretch of the original text, in UTF-8 bytes and in UTF-16 code units
// (JavaScript string offsets), end exclusive.
struct TextMatch {
  std::size_t byteBegin;
  std::size_t byteEnd;
  std::size_t utf16Begin;
  std::size_t utf16End;
};

// Every non-overlapping occurrence, left to right, of the folded query in the
// folded text, as stretches of the original text. A stretch covers whole code
// points and takes in the accents that folding dropped after its last letter.
// An empty folded query matches nothing.
std::vector<TextMatch> findFoldedMatches(std::string_view text, std::string_view query);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_TEXT_FOLD_H_
