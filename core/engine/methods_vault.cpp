// Methods of the vault: envelopes and the CSV task import.
#include "core/engine/method_modules.h"
#include "core/engine/params.h"
#include "core/ops/op_error.h"
#include "core/vault/csv.h"
#include "core/vault/envelope.h"

namespace nuvra::engine {

void registerVaultMethods(MethodTable& table) {
  table.add("vault.parseEnvelope", [](Engine&, const Json& params) {
    return vault::parseEnvelope(requireString(params, "text"), requireString(params, "kind"));
  });
  table.add("csv.parse", [](Engine&, const Json& params) {
    std::string separator = optionalString(params, "separator").value_or(",");
    if (separator.size() != 1) ops::invalid("Invalid separator");
    return Json(vault::parseCsv(requireString(params, "text"), separator[0]));
  });
}

}  // namespace nuvra::engine
