// libFuzzer target: parseEnvelope on arbitrary bytes never crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kernel/op_error.h"
#include "core/vault/envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    nuvra::vault::parseEnvelope(text, "todo");
  } catch (const nuvra::ops::OpError&) {
  }
  return 0;
}
