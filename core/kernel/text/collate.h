// The Slovenian collation titles are sorted by: č, ć after c, đ after d, š
// after s, ž after z; accents and letter case only break ties.
#ifndef NUVRA_KERNEL_TEXT_COLLATE_H_
#define NUVRA_KERNEL_TEXT_COLLATE_H_

#include <string>
#include <string_view>
#include <vector>

namespace nuvra::kernel {

// A sort key whose byte order (memcmp, std::string::compare) is the collation
// order: base letters first, then accents, then letter case. Texts that differ
// only in ways the collation ignores get equal keys.
std::string collationKey(std::string_view text);

// -1, 0 or 1 as a sorts before, with or after b.
int compareSl(std::string_view a, std::string_view b);

// The texts in collation order; equal texts keep their order.
std::vector<std::string> sortSl(std::vector<std::string> texts);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_TEXT_COLLATE_H_
