// Finds the inline references of a text: mentions (@handle) naming people and
// organisations, and tag references (#tag) naming projects and places. Code
// spans and fenced code blocks are skipped. Shared by todo and note text.
#ifndef NUVRA_TODOS_REF_SCANNER_H_
#define NUVRA_TODOS_REF_SCANNER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nuvra::todos {

enum class RefKind { kMention, kTag };

struct InlineRef {
  RefKind kind;
  std::string name;    // handle lower-cased without trailing hyphens, or tag lower-cased
  std::size_t start;   // byte offset of the @ or #
  std::size_t length;  // bytes, sign included
};

// Every reference in text order.
std::vector<InlineRef> scanReferences(std::string_view text);

}  // namespace nuvra::todos

#endif  // NUVRA_TODOS_REF_SCANNER_H_
