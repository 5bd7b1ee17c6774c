// libFuzzer target: the text functions on arbitrary bytes never crash, and
// their results keep the properties callers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/kernel/text/collate.h"
#include "core/kernel/text/fold.h"
#include "core/kernel/text/normalize.h"
#include "core/kernel/text/unicode.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nuvra::kernel;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Split the input into a text and a query at the first NUL.
  const std::size_t cut = input.find('\0');
  const std::string_view text = input.substr(0, cut);
  const std::string_view query = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  const std::string normal = normalizeText(text);
  check(normal == encodeUtf8(normalizeCodePoints(decodeUtf8(text), nullptr)));
  check(normalizeText(normal) == normal);

  const std::string slug = slugify(text, 60);
  check(!slug.empty() && slug.size() <= 60 && slug.front() != '-' && slug.back() != '-');

  for (const TextMatch& m : findFoldedMatches(text, query)) {
    check(m.byteBegin < m.byteEnd && m.byteEnd <= text.size());
    check(m.utf16Begin < m.utf16End);
  }

  const std::string canonical = nfd(text);
  check(collationKey(canonical) == collationKey(text));
  check(compareSl(text, query) == -compareSl(query, text));
  return 0;
}
