// Methods of the record kernel: identifiers, body hashes and the identity
// number check, so the page can run the same cases as the core.
#include <cstdint>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/kernel/ids.h"
#include "core/kernel/sha1.h"
#include "core/ops/identity_check.h"
#include "core/kernel/op_error.h"

namespace nuvra::engine {

// Registers three kernel reads that check their params before handing them to the kernel, so bad
// input comes back as an invalid error naming the field.
void registerKernelMethods(MethodTable& table) {
  table.add("kernel.makeId", [](Engine&, const Json& params) {
    const Json& ms = requireParam(params, "ms");
    // ms may be any JSON number and is passed on as a double.
    if (!ms.is_number()) ops::invalid("Parameter ms must be a number", "ms");
    const Json& list = requireParam(params, "bytes");
    // Fewer than 10 bytes are accepted, including none.
    if (!list.is_array() || list.size() > 10) {
      ops::invalid("Parameter bytes must be an array of at most 10 bytes", "bytes");
    }
    std::vector<std::uint8_t> bytes;
    for (const Json& byte : list) {
      // Each byte is checked for being an integer and for its range before the narrowing cast, so
      // 256, -1 or 1.5 is refused.
      if (!byte.is_number_integer() || byte.get<std::int64_t>() < 0 ||
          byte.get<std::int64_t>() > 255) {
        ops::invalid("Parameter bytes must hold integers from 0 to 255", "bytes");
      }
      bytes.push_back(static_cast<std::uint8_t>(byte.get<std::int64_t>()));
    }
    return Json(kernel::makeId(ms.get<double>(), bytes));
  });
  table.add("kernel.blobHash", [](Engine&, const Json& params) {
    return Json(kernel::blobHash(requireString(params, "text")));
  });
  table.add("kernel.identityCheck", [](Engine&, const Json& params) {
    // The answer is the fixed kIdNumbersMessage text when the text holds an identity number,
    // otherwise null.
    if (ops::containsIdentityNumber(requireString(params, "text"))) {
      return Json(std::string(ops::kIdNumbersMessage));
    }
    return Json(nullptr);
  });
}

}  // namespace nuvra::engine
