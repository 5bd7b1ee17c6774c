// libFuzzer target: parseCsv on arbitrary bytes never crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kernel/op_error.h"
#include "core/vault/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (char separator : {',', ';', '\t'}) {
    try {
      nuvra::vault::parseCsv(text, separator);
    } catch (const nuvra::ops::OpError&) {
    }
  }
  return 0;
}
