// Text normalisation for comparing names and searching, and slugs made from
// titles. The page runs the same steps, so both sides agree on every title.
#ifndef NUVRA_KERNEL_TEXT_NORMALIZE_H_
#define NUVRA_KERNEL_TEXT_NORMALIZE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::kernel {

// Decomposes (NFD) and drops the marks U+0300-U+036F; maps đ/Đ to d, ł/Ł to
// l, ß to ss, ø/Ø to o; lower-cases; collapses white-space runs to one space
// and trims.
std::string normalizeText(std::string_view text);

// normalizeText, '&' as a space, every run outside [a-z0-9] as one '-', no
// leading or trailing '-', at most maxLength characters; "untitled" when
// nothing is left.
std::string slugify(std::string_view text, std::size_t maxLength = 60);

// normalizeText on code points. When origins is given, it receives for each
// output code point the index of the input code point it came from.
std::u32string normalizeCodePoints(std::u32string_view text, std::vector<std::uint32_t>* origins);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_TEXT_NORMALIZE_H_
