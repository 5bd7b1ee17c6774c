// libFuzzer target: the vault document checks on arbitrary JSON never crash,
// hang or fail other than with an OpError refusal.
#include <cstddef>
#include <cstdint>

#include "core/kernel/json.h"
#include "core/ops/op_error.h"
#include "core/vault/document_check.h"

namespace {

// How deeply arrays and objects nest, strings skipped. Copying or freeing a
// value nested many thousands deep recurses that deep, which is the JSON
// library's limit rather than the checks'; such inputs are left out.
std::size_t nestingDepth(const std::uint8_t* data, std::size_t size) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = ++depth > deepest ? depth : deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (nestingDepth(data, size) > 256) return 0;
  const nuvra::Json document = nuvra::Json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  for (const char* kind : {"todo", "calendar"}) {
    try {
      nuvra::vault::validateDocument(document, kind);
    } catch (const nuvra::ops::OpError&) {
    }
    try {
      nuvra::vault::migrateDocument(document, kind, -90);
    } catch (const nuvra::ops::OpError&) {
    }
  }
  return 0;
}
