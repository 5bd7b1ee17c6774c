// libFuzzer target: the vault document checks on arbitrary JSON never crash,
// hang or fail other than with an OpError refusal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kernel/json.h"
#include "core/kernel/json_parse.h"
#include "core/kernel/op_error.h"
#include "core/vault/document_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Read as every vault text is read, so nesting is limited as there.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nuvra::Json document = nuvra::kernel::parseJson(text, false);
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
